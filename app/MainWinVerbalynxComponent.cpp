#include "MainWinVerbalynxComponent.h"

#include <windows.h>

#include "TaskbarComponent.h"
#include "app/ResourceImage.h"
#include "app/WindowShape.h"
#include "capture/CapturePortWin32.h"
#include "capture/CaptureWindowProc.h"
#include "capture/CaptureWorkflowLink.h"
#include "capture/CheckHookThread.h"
#include "capture/ClipboardWin32.h"
#include "capture/Hotkeys.h"
#include "capture/InputThread.h"
#include "capture/CaptureTestSeams.h"
#include "capture/LowLevelHooks.h"
#include "capture/WindowsVersion.h"
#include "settings/CTabbedComponent.h"
#include "settings/DpapiProtector.h"
#include "settings/SettingsRules.h"
#include "settings/WidgetMap.h"
#include "engine/LibcurlModule.h"
#include "engine/SentMessageWait.h"
#include "engine/ReorderForDisplay.h"
#include "engine/TimingLog.h"
#include "ui/FontHeight.h"
#include "ui/InfoArrow.h"
#include "ui/TranslationBubbleComponent.h"
#include "update/EmbeddedModules.h"
#include "updater/UpdaterLaunch.h"

using namespace verbalynx;

namespace
{
constexpr int resourceBidiLibrary = 191;
constexpr int resourceCurlLibrary = 192;
constexpr int resourceHookLibrary = 130;
constexpr int resourceBusyCursor = 190;
constexpr int resourceSkin = 101;
constexpr int resourceBubbleFrame = 134;
constexpr int resourceUpdateSplash = 133;
// Longer than any download: only the update check closes its splash.
constexpr int updateSplashMinimumMilliseconds = 1000000;

struct ButtonImages
{
    int normal, over, down;
    const wchar_t* normalType;
    const wchar_t* overType;
    const wchar_t* downType;
};

constexpr int tooltipDelayMilliseconds = 700;
} // namespace

//==============================================================================
MainWinVerbalynxComponent::MainWinVerbalynxComponent()
{
    // 1. Tooltips and look-and-feel.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMilliseconds);
    setName ("VERBALYNX");

    // 2.-4. Data folder, the bidi library, libcurl.
    ensureDataFolder();
    writeAndLoadModules();

    // 5. The settings file and the load step.
    settingsFile = std::make_unique<SettingsStore> (settingsFileLocation());
    loadSettings (*settingsFile, settings, translation);
    capture.detectionTimeout = settings.detectionTimeout;

    // 6.-7. Our look-and-feel for every component, with the interface font.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    applyInterfaceFont();

    // 9. Tray icon, bubble with its frame, the arrow to the notification area
    // (its window is prepared now, hidden).
    trayIcon = std::make_unique<TaskbarComponent> (*this);
    bubble = std::make_unique<TranslationBubbleComponent> (static_cast<BubbleOwner&> (*this));
    bubbleBackground = loadImageResource (resourceBubbleFrame, resourceType::png, true);
    bubble->setFrameSource (bubbleBackground);
    infoArrow = std::make_unique<InfoArrow> (this, capture.infoArrowRunning);
}

MainWinVerbalynxComponent::~MainWinVerbalynxComponent()
{
    // The companions that the tear-down has not released yet, in reverse
    // order of creation; the catalogues go with the cached settings, before
    // the file that they refer to. The input thread goes before the keyboard
    // rules that its hook calls.
    if (keyboardPort != nullptr)
        keyboardPort->sendFromThread (0);
    inputThread.reset();
    workflow.reset();
    requests.reset();
    requestWait.reset();
    workflowLink.reset();
    captureController.reset();
    keyboardHook.reset();
    settings.uiLanguages.reset();
    settings.translationLanguages.reset();
    settingsFile.reset();
    captureTimers.attach (nullptr);
    trayIcon.reset();
    bubble.reset();
    bubbleBackground = {};
    setBidiOwner (nullptr);
    freeModule (fribidiModule);
    fribidiModule = nullptr;
    tooltipWindow.reset();
}

void MainWinVerbalynxComponent::writeAndLoadModules()
{
    // The bidi library is written and loaded at every start.
    setBidiOwner (&fribidiLog2Vis);
    const juce::File bidi = dataFolder().getChildFile ("bidi.dll");
    writeResourceToFile (resourceType::dll, resourceBidiLibrary, bidi);
    fribidiModule = loadModuleFromFile (bidi);

    if (fribidiModule == nullptr)
        reportMissingModule (bidi);

    fribidiLog2Vis = moduleEntryPoint (fribidiModule, "fribidi_log2vis");

    // libcurl is only written here; the transport loads it.
    ensureDataFolder();
    writeResourceToFile (resourceType::dll, resourceCurlLibrary, dataFolder().getChildFile ("libcurl.dll"));
}

void MainWinVerbalynxComponent::applyInterfaceFont()
{
    const juce::String fontName = settings.uiLanguages != nullptr ? settings.uiLanguages->interfaceFontName() : juce::String ("Arial");
    lookAndFeel.setDefaultSansSerifTypefaceName (fontName);
    lookAndFeel.defaultFontHeight = computeFontHeight (settings.interfaceLanguage, fontName, false, 1.0f);
    lookAndFeel.glyphHeightFactor = fontName.equalsIgnoreCase ("mangal") ? 0.85f : 1.0f;

    if (fontName.equalsIgnoreCase ("Angsana New"))
        lookAndFeel.glyphHeightFactor = 0.65f;

    lookAndFeel.text = {};
}

//==============================================================================
void MainWinVerbalynxComponent::createTransport()
{
    transport = std::make_unique<LibcurlModule> (LibcurlModule::defaultLibraryFile());

    // Modal: the update check that follows quits at once without libcurl,
    // and the warning must stay until the user has read it.
    if (transport->initFailed())
    {
        recordShownText ("warning", "libcurl.dll!");
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, "Verbalynx", "libcurl.dll!", TRANS ("Ok"));
    }

    applyProxySettings (settingsFile->properties(), transport->transport().proxy, readProtectedPassword);

    requestWait = std::make_unique<SentMessageRequestWait>();
    requests = std::make_unique<OffThreadHttpClient> (transport->transport(), *requestWait);
}

void MainWinVerbalynxComponent::createCaptureTimers()
{
    // The controller is attached once it exists (after subclassing).
    captureTimers.attach (nullptr);
}

void MainWinVerbalynxComponent::buildSkin()
{
    skinImage = loadImageResource (resourceSkin, resourceType::png, true);

    if (skinImage.isValid())
    {
        setSize (skinImage.getWidth(), skinImage.getHeight());
        skinShape.setImage (skinImage);
    }
    else
    {
        setSize (580, 590);
    }

    centreWithSize (getWidth(), getHeight());
}

void MainWinVerbalynxComponent::createButtons()
{
    auto makeButton = [this] (const ButtonImages& images)
    {
        auto button = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageRaw);
        auto normal = loadDrawableResource (images.normal, images.normalType);
        auto over = loadDrawableResource (images.over, images.overType);
        auto down = loadDrawableResource (images.down, images.downType);
        button->setImages (normal.get(), over.get(), down.get());
        button->addListener (this);
        addAndMakeVisible (*button);
        return button;
    };

    closeButton = makeButton ({ 105, 119, 120, resourceType::rcData, resourceType::png, resourceType::png });
    minimiseButton = makeButton ({ 102, 103, 118, resourceType::rcData, resourceType::rcData, resourceType::png });

    ResourceImage closeNormal;
    closeNormal.asDrawable = true;
    int w = 26, h = 25;

    if (loadResourceImage (105, nullptr, closeNormal, resourceType::rcData) && closeNormal.bounds != nullptr)
    {
        w = closeNormal.bounds->getWidth();
        h = closeNormal.bounds->getHeight();
    }

    closeButton->setBounds (getWidth() - w - 16, 12, w, h);
    minimiseButton->setBounds (closeButton->getX() - w, closeButton->getY(), w, h);
    minimiseButton->setTooltip (TRANS ("Minimieren in den Infobereich"));
    closeButton->setTooltip (TRANS (juce::String::fromUTF8 ("Schließen")));
}

void MainWinVerbalynxComponent::createSettingsWindow()
{
    const bool rightToLeft = settings.uiLanguages != nullptr && settings.uiLanguages->isInterfaceRightToLeft();
    settingsWindow = std::make_unique<CTabbedComponent> (static_cast<SettingsWindowHost&> (*this), getWidth() - 88,
                                                         getHeight() - 290,
                                                         rightToLeft ? CTabbedComponent::TabsAtTopRightToLeft : 0);
    addAndMakeVisible (*settingsWindow);
    settingsWindow->setBounds (44, 245, getWidth() - 88, getHeight() - 290);
    writeWidgetMapIfAsked (*settingsWindow);
}

bool MainWinVerbalynxComponent::subclassWindowProcedure()
{
    const auto window = static_cast<HWND> (getWindowHandle());
    capturePort = std::make_unique<CapturePortWin32> (window);
    clipboardPort = std::make_unique<ClipboardWin32> (window);
    clipboard = std::make_unique<Clipboard> (*clipboardPort);
    keyboardPort = std::make_unique<KeyboardPortWin32> (window);
    keyboardHook = std::make_unique<KeyboardHook> (keyboardState, capture, supervision, hookLibrary, *keyboardPort);
    captureController = std::make_unique<CaptureController> (capture, supervision, *keyboardHook, hookLibrary, *capturePort,
                                                              *clipboard, captureTimers, static_cast<CaptureHost&> (*this));
    captureTimers.attach (captureController.get());
    workflowLink = std::make_unique<CaptureWorkflowLink> (*captureController, *keyboardHook, *clipboard);

    if (requests != nullptr)
        workflow = std::make_unique<TranslationWorkflow> (*requests, *settings.translationLanguages, *workflowLink,
                                                          static_cast<ResultPresenter&> (*this), *workflowLink,
                                                          ServiceEndpoints::fromSettings (settingsFile->properties()));

    return installCaptureWindowProc (window, *captureController);
}

int MainWinVerbalynxComponent::checkForUpdate()
{
    return updateChecker().checkForUpdate();
}

int MainWinVerbalynxComponent::showBlockedDialog (const juce::String& message)
{
    return updateChecker().showBlockedDialog (message);
}

// One check object for the whole run: the blocked dialog's grace period
// starts with the first failure and is not restarted by the retries.
UpdateCheck& MainWinVerbalynxComponent::updateChecker()
{
    if (updateCheck == nullptr)
    {
        updateHost = std::make_unique<UpdateHostWin32> (static_cast<UpdateOwner&> (*this), transport->transport(),
                                                        settingsFile->properties(), settings.restartRequested);
        updateCheck = std::make_unique<UpdateCheck> (*updateHost, UpdateHostWin32::configuredServer (settingsFile->properties()));
    }

    return *updateCheck;
}

int MainWinVerbalynxComponent::installHooks()
{
    const auto window = static_cast<HWND> (getWindowHandle());

    // 1. First in the clipboard-viewer chain.
    captureController->joinClipboardChain();

    // 2.-5. The hook library, the busy cursor, SetHwnd.
    ensureDataFolder();
    const juce::File library = dataFolder().getChildFile ("Verbalynx_hook_x32.dll");
    writeResourceToFile (resourceType::dll, resourceHookLibrary, library);

    if (! hookLibrary.load (library))
    {
        reportMissingModule (library);
        return -1;
    }

    const juce::File cursor = dataFolder().getChildFile ("TWC.cur");
    writeResourceToFile (resourceType::rcData, resourceBusyCursor, cursor);
    hookLibrary.setHwnd (window, cursor);

    // 6.-8. The keyboard-hook state and the two low-level hooks, on the
    // input thread.
    keyboardState.hotkeyVirtualKey = keys::leftWin;
    capture.captureInProgress = false;
    supervision.heartbeatSeen = false;
    userActivity.reset (new UserActivity { supervision, hookLibrary });
    inputThread = std::make_unique<InputThread> (*keyboardHook, *userActivity, supervision);
    inputThread->start();
    keyboardPort->sendFromThread (inputThread->threadId());

    // 9. The library's message hook, in every GUI thread.
    messageHookHandle = SetWindowsHookExW (WH_CALLWNDPROC, hookLibrary.messageProc(), hookLibrary.handle(), 0);

    // 10. The watchdog.
    watchdog = std::make_unique<CCheckHookThread> (window, supervision, hookLibrary, settingsFile->properties(), isWow64,
                                                   [this] { return restartProgram(); },
                                                   [input = inputThread.get()] { input->probe(); });

    // 11. Monitor power: notifications on Vista and later, else the CBT hook.
    if (isVistaOrLater())
    {
        using RegisterFn = HPOWERNOTIFY (WINAPI*) (HANDLE, LPCGUID, DWORD);

        if (HMODULE user32 = LoadLibraryW (L"user32.dll"))
            if (auto reg = reinterpret_cast<RegisterFn> (reinterpret_cast<void*> (GetProcAddress (user32, "RegisterPowerSettingNotification"))))
                powerNotification = reg (window, &GUID_MONITOR_POWER_ON, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    else
    {
        cbtHookHandle = SetWindowsHookExW (WH_CBT, hookLibrary.cbtProc(), hookLibrary.handle(), 0);
    }

    hooksInstalled = true;

    if (const int delay = keyboardHookDropDelayForTests())
        inputThread->dropKeyboardHookAfter (delay);

    return 0;
}

void MainWinVerbalynxComponent::applyHotkey()
{
    keyboardState.hotkeyVirtualKey = hotkeyForIndex (settings.hotkeyIndex);
}

void MainWinVerbalynxComponent::showAtStart (bool justRestarted)
{
    if ((settings.showInfoAtStart && ! justRestarted) || settingsTabCount() < 2)
    {
        setVisible (true);
        BringWindowToTop (static_cast<HWND> (getWindowHandle()));

        if (settingsTabCount() > 2)
            settingsWindow->setCurrentTabIndex (settingsWindow->instructionsTabIndex());
    }
}

//==============================================================================
void MainWinVerbalynxComponent::removeHooks()
{
    if (hooksInstalled && settingsTabCount() > 2)
    {
        if (powerNotification != nullptr)
        {
            using UnregisterFn = BOOL (WINAPI*) (HPOWERNOTIFY);

            if (HMODULE user32 = LoadLibraryW (L"user32.dll"))
                if (auto unreg = reinterpret_cast<UnregisterFn> (reinterpret_cast<void*> (GetProcAddress (user32, "UnregisterPowerSettingNotification"))))
                    unreg (static_cast<HPOWERNOTIFY> (powerNotification));

            powerNotification = nullptr;
        }

        auto unhook = [] (void*& handle)
        {
            if (handle != nullptr)
                UnhookWindowsHookEx (static_cast<HHOOK> (handle));

            handle = nullptr;
        };

        unhook (cbtHookHandle);
        watchdog.reset();

        // A busy pointer still up would keep its window's subclass, whose
        // procedure goes with the library.
        if (capture.captureInProgress)
            captureController->restoreBusyPointer();

        keyboardPort->sendFromThread (0);
        inputThread.reset();
        unhook (messageHookHandle);

        hookLibrary.unload();
        hooksInstalled = false;
    }

    // Also when the hook library failed to load after the chain was joined.
    if (captureController != nullptr)
        captureController->leaveClipboardChain();

    // In every mode the bidi library goes.
    setBidiOwner (nullptr);
    freeModule (fribidiModule);
    fribidiModule = nullptr;
    fribidiLog2Vis = nullptr;
}

void MainWinVerbalynxComponent::releaseClipboardBackup()
{
    // A backup still held (a capture that could not write it back) goes back
    // to the clipboard, unless the user has put something new there since.
    if (captureController != nullptr)
        captureController->restoreBackupAtExit();

    capture.clipboardBackup = {};
}

void MainWinVerbalynxComponent::releaseInfoArrow()
{
    // Its window is marked for deletion; JUCE deletes it at the latest when
    // it shuts down.
    infoArrow.reset();
    capture.infoArrowRunning = false;
}

void MainWinVerbalynxComponent::releaseTransport()
{
    // Both refer to the transport.
    updateCheck.reset();
    updateHost.reset();
    workflow.reset();
    requests.reset();
    requestWait.reset();
    transport.reset();
}

void MainWinVerbalynxComponent::releaseSkin()
{
    skinImage = {};
}

bool MainWinVerbalynxComponent::restartProgram()
{
    settings.restartRequested = true;
    return verbalynx::restartProgram (settings.restartRequested);
}

//==============================================================================
int MainWinVerbalynxComponent::settingsTabCount() const
{
    return settingsWindow != nullptr ? settingsWindow->getNumTabs() : 4;
}

void MainWinVerbalynxComponent::paint (juce::Graphics& g)
{
    if (skinImage.isValid())
        g.drawImageAt (skinImage, 0, 0);
    else
        g.fillAll (juce::Colours::white);
}

void MainWinVerbalynxComponent::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
    {
        juce::JUCEApplication::quit();
    }
    else if (button == minimiseButton.get())
    {
        minimise();
    }
}

void MainWinVerbalynxComponent::minimise()
{
    // After an interface language change the program restarts in it; when
    // the updater cannot be started, the window still goes, and the new
    // language comes with the next start.
    // The request is shared with the watchdog thread; the rule works on a copy.
    bool restartRequested = settings.restartRequested;

    if (restartOrHide (restartRequested, [this] { return restartProgram(); }))
    {
        juce::JUCEApplication::quit();
        return;
    }

    settings.restartRequested = restartRequested;

    hideToTray();
}

void MainWinVerbalynxComponent::hideToTray()
{
    if (settingsWindow != nullptr)
        settingsWindow->setApplyButtonsEnabled (false);

    setVisible (false);
}

void MainWinVerbalynxComponent::showSettingsTab()
{
    if (settingsWindow != nullptr && settingsWindow->isNormalMode())
        settingsWindow->setCurrentTabIndex (settingsWindow->translationTabIndex());

    setVisible (true);

    // In front of every window without staying on top: a plain bring-to-front
    // can be refused by Windows' foreground lock.
    const auto window = static_cast<HWND> (getWindowHandle());
    SetWindowPos (window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos (window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

//==============================================================================
juce::PropertySet& MainWinVerbalynxComponent::bubbleSettings()
{
    return settingsFile->properties();
}

juce::String MainWinVerbalynxComponent::interfaceLanguageName() const
{
    return settings.interfaceLanguage;
}

juce::String MainWinVerbalynxComponent::interfaceFontName() const
{
    return settings.uiLanguages != nullptr ? settings.uiLanguages->interfaceFontName() : juce::String ("Arial");
}

bool MainWinVerbalynxComponent::isInterfaceRightToLeft() const
{
    return settings.uiLanguages != nullptr && settings.uiLanguages->isInterfaceRightToLeft();
}

juce::String MainWinVerbalynxComponent::targetFontName() const
{
    return settings.translationLanguages->targetFontName();
}

bool MainWinVerbalynxComponent::isTargetRightToLeft() const
{
    return settings.translationLanguages->isTargetRightToLeft();
}

int MainWinVerbalynxComponent::indexOfCode (const juce::String& code) const
{
    return settings.translationLanguages->indexOfCode (code);
}

juce::String MainWinVerbalynxComponent::languageDisplayName (int index) const
{
    auto entry = settings.translationLanguages->entryAt (index);
    return entry != nullptr ? entry->displayName : juce::String();
}

void MainWinVerbalynxComponent::setBubbleShown (bool shown)
{
    keyboardState.setBubbleShown (shown);
}

float MainWinVerbalynxComponent::glyphHeightFactor() const
{
    return lookAndFeel.glyphHeightFactor;
}

void MainWinVerbalynxComponent::setGlyphHeightFactor (float factor)
{
    lookAndFeel.glyphHeightFactor = factor;
}

//==============================================================================
void MainWinVerbalynxComponent::translateCapturedText (const juce::String& text, WindowHandle foregroundWindowAtCapture)
{
    if (workflow == nullptr)
    {
        workflowLink->restoreBackup();
        workflowLink->restoreBusyPointer();
        workflowLink->clearCaptureInProgress();
        return;
    }

    timing::mark ("text-captured");
    translation.capturedText = text;
    workflow->translateCapturedText (translation, settings.workflow, foregroundWindowAtCapture);
}

bool MainWinVerbalynxComponent::translationGoesToClipboard()
{
    return settings.workflow.copyToClipboard || settings.workflow.substitute;
}

void MainWinVerbalynxComponent::showSettings()
{
    showSettingsTab();
}

void MainWinVerbalynxComponent::openSettingsFile()
{
    // The shell opens the path with the application associated with ".txt";
    // a file: URL would go to the web browser instead.
    settingsFile->saveIfNeeded();
    settingsFile->getFile().startAsProcess();
}

void MainWinVerbalynxComponent::hideMainWindow()
{
    setVisible (false);
}

void MainWinVerbalynxComponent::hideBubble()
{
    if (bubble != nullptr)
        bubble->hideBubble();
}

//==============================================================================
juce::PropertySet& MainWinVerbalynxComponent::settingsStore()
{
    return settingsFile->properties();
}

CachedSettings& MainWinVerbalynxComponent::cachedSettings()
{
    return settings;
}

TranslationState& MainWinVerbalynxComponent::languageState()
{
    return translation;
}

void MainWinVerbalynxComponent::setHotkeyVirtualKey (std::uint16_t key)
{
    keyboardState.hotkeyVirtualKey = key;
}

InfoArrow* MainWinVerbalynxComponent::notificationAreaArrow()
{
    return infoArrow.get();
}

float MainWinVerbalynxComponent::interfaceFontHeight() const
{
    return lookAndFeel.defaultFontHeight;
}

//==============================================================================
juce::String MainWinVerbalynxComponent::reorderForDisplay (const juce::String& text)
{
    return verbalynx::reorderForDisplay (text);
}

ScreenPoint MainWinVerbalynxComponent::pointerPosition()
{
    const auto point = TranslationBubbleComponent::pointerPosition();
    return { point.x, point.y };
}

void MainWinVerbalynxComponent::showResult (int x, int y, const juce::String& text, const juce::String& detectedCode, bool translated)
{
    // The result on screen is being replaced: an Escape meant for it, taken
    // while the new one is being shown, must not hide the new one.
    keyboardState.setBubbleShown (false);
    bubble->showResult (x, y, text, detectedCode, translated);
}

//==============================================================================
void MainWinVerbalynxComponent::setDetectionTimeout (int milliseconds)
{
    settings.detectionTimeout = milliseconds;
    capture.detectionTimeout = milliseconds;
}

void MainWinVerbalynxComponent::showUpdateInfoWindow (const juce::String& text)
{
    closeUpdateInfoWindow();
    auto* splash = new CSplashScreen (this);
    updateInfoWindow = splash;
    splash->show ("Aktualisiere", loadImageResource (resourceUpdateSplash, resourceType::png, false),
                  updateSplashMinimumMilliseconds, true, true, text);
}

void MainWinVerbalynxComponent::closeUpdateInfoWindow()
{
    if (updateInfoWindow != nullptr)
        updateInfoWindow->requestDeletion();

    updateInfoWindow = nullptr;
}

// The blocked dialog's proxy button: the settings window loses its four
// tabs, both buttons are disabled and the proxy page becomes the only tab.
int MainWinVerbalynxComponent::enterProxyMode()
{
    if (settingsWindow == nullptr)
        return UpdateCheck::quit;

    proxyModeHandler = verbalynx::enterProxyMode (*settingsWindow, *this, minimiseButton.get(), closeButton.get(),
                                                  realProxyModeSystem ([this] { return restartProgram(); }));
    writeWidgetMapIfAsked (*settingsWindow, { { "minimiseButton", minimiseButton.get() }, { "closeButton", closeButton.get() } });
    return UpdateCheck::proxyMode;
}
