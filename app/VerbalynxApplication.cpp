#include "VerbalynxApplication.h"

#include "MainWinVerbalynxComponent.h"

MainWinVerbalynxComponent* mainWindow = nullptr;

namespace
{
// ComponentPeer style flags for the main window: none of the taskbar,
// title-bar, resize or window-button bits, only the layered (semi-transparent)
// window that its shaped skin needs.
constexpr int mainWindowStyleFlags = 0x800;
} // namespace

void JUCEHelloWorldApplication::initialise (const juce::String&)
{
    // 1. A previous main window would be torn down first (never on a normal start).
    shutdown();

    // 2.-3. The hub, and the global pointer to it.
    mainWindow = new MainWinVerbalynxComponent();

    // 4. Borderless top-level window without a taskbar button.
    mainWindow->setOpaque (true);
    mainWindow->addToDesktop (mainWindowStyleFlags);
}

void JUCEHelloWorldApplication::shutdown()
{
    if (mainWindow == nullptr)
        return;

    // 1. Our look-and-feel is a member of the main window and is about to go.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // 6.-9. Children, the desktop window, then the hub itself.
    mainWindow->deleteAllChildren();
    mainWindow->removeFromDesktop();
    delete mainWindow;
    mainWindow = nullptr;
}
