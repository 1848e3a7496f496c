// The Wine tests show the program's windows without its application object.
// JUCE makes a process aware of each monitor's scale only when it is a
// standalone application (one that names a function creating its
// application object), so without this the tests would see every window
// unscaled, also on a screen scaled to 150 %. Nothing here calls the
// function: JUCE only asks whether there is one.
#include <juce_events/juce_events.h>

namespace
{
juce::JUCEApplicationBase* noApplicationObject()
{
    return nullptr;
}

const bool standalone = (juce::JUCEApplicationBase::createInstance = &noApplicationObject, true);
} // namespace
