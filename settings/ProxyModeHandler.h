#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "settings/CTabbedComponent.h"
#include "settings/ProxyPageRules.h"
#include "settings/SettingsWindowHost.h"

class ProxySettingsPage;

namespace verbalynx
{
// What proxy mode does beyond the page: detection, the message loop, the
// pointer, the protected password, the restart and the end of the program.
// The program uses realProxyModeSystem; tests stand in for each part.
struct ProxyModeSystem
{
    juce::String testUrl; // the address the detection asks the proxy for
    std::function<bool (const juce::String& testUrl, juce::String& host, int& port, int& rank)> detectProxy;
    // Lets the message loop run (so that changes are painted).
    std::function<void (int milliseconds)> runEventLoop;
    // Blocks the message thread.
    std::function<void (int milliseconds)> pause;
    std::function<void (bool shown)> showWaitCursor;
    PasswordStorer storePassword;
    // Starts the updater for a plain restart; true when it started.
    std::function<bool()> restartProgram;
    std::function<void()> quit;
    // A warning the user must acknowledge.
    std::function<void (const juce::String& text)> warn;
};

// The real system: WinHTTP and browser detection, JUCE's message loop and
// wait cursor, DPAPI, the application's quit and a JUCE alert window.
ProxyModeSystem realProxyModeSystem (std::function<bool()> restartProgram);

// The settings window's handlers in proxy mode: every click and text change
// of the proxy page lands here.
class ProxyModeHandler : public CTabbedComponent::ProxyPageListener
{
public:
    ProxyModeHandler (SettingsWindowHost& mainWindow, ProxySettingsPage& page, ProxyModeSystem system);

    void proxyPageButtonClicked (juce::Button* button) override;
    void proxyPageTextChanged (juce::TextEditor& editor) override;

    // The detect button's caption when nothing was found: red for a paint,
    // a pause and a paint.
    static constexpr juce::uint32 flashColour = 0xffff0000;
    static constexpr int paintMilliseconds = 300;
    static constexpr int flashPauseMilliseconds = 600;

    // Shown when the password cannot be stored protected; nothing restarts.
    static juce::String passwordNotStoredText();

private:
    void detect();
    void flashDetectCaption (juce::Button& button);
    void restart();
    void enableApply();

    SettingsWindowHost& mainWindow;
    juce::Component::SafePointer<ProxySettingsPage> page;
    ProxyModeSystem system;

    JUCE_DECLARE_NON_COPYABLE (ProxyModeHandler)
};

// Proxy mode: the window's four tabs go, the main window's two buttons are
// disabled, and a new proxy page becomes the only tab, handled by the
// returned handler (which the caller keeps as long as the window).
std::unique_ptr<ProxyModeHandler> enterProxyMode (CTabbedComponent& window, SettingsWindowHost& mainWindow,
                                                  juce::Button* minimiseButton, juce::Button* closeButton,
                                                  ProxyModeSystem system);
} // namespace verbalynx
