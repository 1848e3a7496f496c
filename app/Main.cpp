// Program entry: constructs the application object, turns on the system's
// drop-shadow effect for the shaped windows, then runs JUCE's application
// main routine (which takes the single-instance lock).
#include <windows.h>

#include "VerbalynxApplication.h"

namespace
{
juce::JUCEApplicationBase* theApplication = nullptr;

juce::JUCEApplicationBase* createApplication()
{
    return theApplication;
}
} // namespace

int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    theApplication = new JUCEHelloWorldApplication();

    // Broadcast the change, but do not write it to the user's profile.
    SystemParametersInfoW (SPI_SETDROPSHADOW, 0, reinterpret_cast<void*> (static_cast<UINT_PTR> (TRUE)), SPIF_SENDCHANGE);

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main();
}
