/*
 * Runs the proxy page's clicks and text changes: detecting a proxy, storing the entered values and
 * restarting the program. Entering proxy mode builds the page with the window as its listener, and
 * the window passes the events on to the handler. Everything outside the page goes through the
 * functions in ProxyModeSystem. Detection runs the message loop while it is still working, so the
 * page or its button can disappear in between; both are held by safe pointers and tested again
 * after such steps.
 */
#include "ProxyModeHandler.h"

#include "BuildConfiguration.h"
#include "net/ProxyDetectionPortWin32.h"
#include "settings/DpapiProtector.h"
#include "settings/PageCommon.h"
#include "settings/ProxySettingsPage.h"
#include "settings/SettingKeys.h"

namespace verbalynx
{
ProxyModeSystem realProxyModeSystem (std::function<bool()> restartProgram)
{
    ProxyModeSystem s;
    s.testUrl = build::productHomePage;
    s.detectProxy = [] (const juce::String& url, juce::String& host, int& port, int& rank)
    { return verbalynx::detectProxy (url, host, port, rank); };
    s.runEventLoop = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };
    s.pause = [] (int ms) { juce::Thread::sleep (ms); };
    s.showWaitCursor = [] (bool shown)
    {
        if (shown)
            juce::MouseCursor::showWaitCursor();
        else
            juce::MouseCursor::hideWaitCursor();
    };
    s.storePassword = [] (juce::PropertySet& settings, const juce::String& password)
    { return storeProtectedPassword (settings, password); };
    s.restartProgram = std::move (restartProgram);
    s.quit = [] { juce::JUCEApplicationBase::quit(); };
    s.warn = [] (const juce::String& text)
    { juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, "Verbalynx", text, TRANS ("Ok")); };
    return s;
}

// The main window is held by reference and must outlive the handler. The page is held by a safe
// pointer, which turns null when the page is deleted.
ProxyModeHandler::ProxyModeHandler (SettingsWindowHost& mainWindow_, ProxySettingsPage& page_, ProxyModeSystem system_)
    : mainWindow (mainWindow_), page (&page_), system (std::move (system_))
{
}

juce::String ProxyModeHandler::passwordNotStoredText()
{
    return translated ("Das Passwort konnte nicht sicher gespeichert werden!");
}

void ProxyModeHandler::proxyPageButtonClicked (juce::Button* button)
{
    if (page == nullptr || button == nullptr)
        return;

    // 1. Detect.
    if (button == page->detectButton.get())
    {
        detect();
        return;
    }

    // 2. Cancel: a restart that stores no proxy value.
    if (button == page->cancelButton.get())
    {
        restart();
        return;
    }

    // 3. Apply: the six values, then the restart. A password that cannot be
    // stored protected is never written in clear; the user is told and the
    // page stays, so that nothing entered is lost.
    if (button == page->applyButton.get())
    {
        // The storing function is passed along, so protection of the password is tried before the
        // first value is written; on false the settings are as they were.
        if (! storeProxySettings (mainWindow.settingsStore(), page->enteredSettings(), system.storePassword))
        {
            if (system.warn != nullptr)
                system.warn (passwordNotStoredText());

            return;
        }

        restart();
        return;
    }

    // 4.-5. Either switch: the widgets that depend on it.
    if (button == page->useProxyToggle.get() || button == page->authenticationToggle.get())
    {
        // The switch has already changed its state when the click arrives, so the rules read the
        // new state.
        page->applyEnablingRules();
        enableApply();
    }
}

void ProxyModeHandler::proxyPageTextChanged (juce::TextEditor&)
{
    enableApply();
}

void ProxyModeHandler::enableApply()
{
    if (page != nullptr)
        page->applyButton->setEnabled (true);
}

void ProxyModeHandler::restart()
{
    // Both marks are set before the new program is started and the quit is requested, so they are
    // in place when either acts on them.
    setSetting (mainWindow.settingsStore(), settingKeys::justRestartedMyself.name, true);
    mainWindow.cachedSettings().restartRequested = true;

    if (system.restartProgram != nullptr)
        system.restartProgram();

    if (system.quit != nullptr)
        system.quit();
}

void ProxyModeHandler::detect()
{
    // The message loop below can delete the page and with it the button; this pointer then turns
    // null instead of dangling.
    juce::Component::SafePointer<juce::Button> button (page->detectButton.get());

    // 1. The disabled button is painted before the wait.
    button->setEnabled (false);
    system.runEventLoop (paintMilliseconds);

    // 2.-3. The detection blocks this thread; the wait cursor shows meanwhile.
    system.showWaitCursor (true);
    juce::String host;
    int port = 0, rank = 0;
    system.detectProxy (system.testUrl, host, port, rank);

    // A rank of 0 means that no proxy was found; any other value means that host and port were
    // filled in.
    if (page != nullptr && button != nullptr)
    {
        if (rank != 0)
        {
            // 4. Found: the switch's own branch enables the fields; the
            // editors' change notifications enable apply.
            page->useProxyToggle->setToggleState (true, juce::sendNotification);

            // The notification above runs listener code, so the page is tested again before its
            // editors are used.
            if (page != nullptr)
            {
                page->hostEditor->setText (host, true);
                page->portEditor->setText (juce::String (port), true);
            }
        }
        else
        {
            // 5. Nothing found: only the caption says so.
            flashDetectCaption (*button);
        }
    }

    // 6.
    system.showWaitCursor (false);

    // The caption flash runs the message loop as well, so the button may be gone by now even if it
    // was there after the detection.
    if (button != nullptr)
        button->setEnabled (true);
}

// Takes about 1.2 seconds: 300 ms of message loop to paint the colour, 600 ms with the thread
// blocked, and 300 ms to paint the old colour.
void ProxyModeHandler::flashDetectCaption (juce::Button& button)
{
    juce::Component::SafePointer<juce::Button> safe (&button);
    const auto colourId = juce::TextButton::textColourOffId;
    const bool hadOwnColour = button.isColourSpecified (colourId);
    // Without a colour of its own, the button reports the one from its look and feel. Setting that
    // value afterwards would pin it to the button, so in that case the override is removed
    // instead.
    const auto previous = button.findColour (colourId);

    button.setColour (colourId, juce::Colour (flashColour));
    system.runEventLoop (paintMilliseconds);
    system.pause (flashPauseMilliseconds);

    if (safe == nullptr)
        return;

    if (hadOwnColour)
        safe->setColour (colourId, previous);
    else
        safe->removeColour (colourId);

    system.runEventLoop (paintMilliseconds);
}

std::unique_ptr<ProxyModeHandler> enterProxyMode (CTabbedComponent& window, SettingsWindowHost& mainWindow,
                                                  juce::Button* minimiseButton, juce::Button* closeButton,
                                                  ProxyModeSystem system)
{
    auto* page = new ProxySettingsPage (mainWindow, &window, &window);
    // The handler has to exist before the switch, because the window receives a pointer to it. The
    // window does not own it: the caller holds the returned object.
    auto handler = std::make_unique<ProxyModeHandler> (mainWindow, *page, std::move (system));
    window.switchToProxyMode (page, minimiseButton, closeButton, handler.get());
    return handler;
}
} // namespace verbalynx
