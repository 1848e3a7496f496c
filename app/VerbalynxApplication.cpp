#include "VerbalynxApplication.h"

#include "MainWinVerbalynxComponent.h"
#include "capture/CheckHookThread.h"
#include "engine/TimingLog.h"

MainWinVerbalynxComponent* mainWindow = nullptr;

namespace
{
// ComponentPeer style flags for the main window: none of the taskbar,
// title-bar, resize or window-button bits, only the layered (semi-transparent)
// window that its shaped skin needs.
constexpr int mainWindowStyleFlags = 0x800;

// The end-to-end tests wait for this state (hooks in place, hotkey set)
// instead of for a time: when VERBALYNX_TEST_READY_FILE names a file, the
// start-up writes "started" to it once it is complete.
void signalStartedForTests()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VERBALYNX_TEST_READY_FILE", {});

    if (path.isNotEmpty())
        juce::File (path).replaceWithText ("started\n");
}
} // namespace

void JUCEHelloWorldApplication::initialise (const juce::String&)
{
    // 1. A previous main window would be torn down first (never on a normal start).
    shutdown();
    verbalynx::timing::enableFromEnvironment();

    // 2.-3. The hub, and the global pointer to it.
    mainWindow = new MainWinVerbalynxComponent();

    // 4. Borderless top-level window without a taskbar button.
    mainWindow->setOpaque (true);
    mainWindow->addToDesktop (mainWindowStyleFlags);

    // 5.-6. The clipboard backup lives in the capture state; the transport.
    mainWindow->capture.clipboardBackup = {};
    mainWindow->createTransport();

    // 7. Whether we run as a 32-bit program on 64-bit Windows.
    mainWindow->isWow64 = verbalynx::isRunningUnderWow64();

    // 8.-11. Timers, skin, buttons, settings window.
    mainWindow->createCaptureTimers();
    mainWindow->buildSkin();
    mainWindow->createButtons();
    mainWindow->createSettingsWindow();

    // 12. The capture controller takes over the window procedure.
    mainWindow->subclassWindowProcedure();

    // 13. Update check: 1 asks again, a negative answer quits at once.
    int answer;

    while ((answer = mainWindow->checkForUpdate()) == 1)
    {
    }

    if (answer < 0)
    {
        quit();
        return;
    }

    // 14.-17. Hooks (not in proxy mode), hotkey, the window if wanted.
    const bool justRestarted = mainWindow->settingsFile->properties().getBoolValue ("Internal_JustRestartedMyself", false);

    if (mainWindow->settingsTabCount() > 2)
        mainWindow->installHooks();

    mainWindow->applyHotkey();
    mainWindow->showAtStart (justRestarted);
    signalStartedForTests();
}

void JUCEHelloWorldApplication::shutdown()
{
    if (mainWindow == nullptr)
        return;

    // 1. Our look-and-feel is a member of the main window and is about to go.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // 2.-5. Clipboard backup, hooks, the arrow, the transport.
    mainWindow->releaseClipboardBackup();
    mainWindow->removeHooks();
    mainWindow->releaseInfoArrow();
    mainWindow->releaseTransport();

    // 6.-7. Children and images.
    mainWindow->removeAllChildren();
    mainWindow->settingsWindow.reset();
    mainWindow->closeButton.reset();
    mainWindow->minimiseButton.reset();
    mainWindow->releaseSkin();

    // 8.-9. The desktop window, then the hub itself.
    mainWindow->removeFromDesktop();
    delete mainWindow;
    mainWindow = nullptr;
}
