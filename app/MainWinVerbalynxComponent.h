#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "app/VerbalynxLookAndFeel.h"
#include "app/WindowShape.h"
#include "capture/CaptureController.h"
#include "capture/CaptureState.h"
#include "capture/CaptureTimers.h"
#include "capture/HookLibraryModule.h"
#include "engine/TranslationWorkflow.h"
#include "settings/CTabbedComponent.h"
#include "settings/CachedSettings.h"
#include "settings/ProxyModeHandler.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsWindowHost.h"
#include "ui/BubbleOwner.h"
#include "ui/CSplashScreen.h"
#include "ui/InfoArrow.h"
#include "update/UpdateCheck.h"
#include "update/UpdateHostWin32.h"

class TaskbarComponent;
class TranslationBubbleComponent;
class CCheckHookThread;

namespace verbalynx
{
class LibcurlModule;
class OffThreadHttpClient;
class SentMessageRequestWait;
class ClipboardWin32;
class Clipboard;
class CapturePortWin32;
class KeyboardPortWin32;
class CaptureWorkflowLink;
class InputThread;
struct UserActivity;
} // namespace verbalynx

// The hub: the program's main window, and the owner of every companion for
// the whole run. Its fields are grouped by the subsystem that owns them; the
// other parts reach each other through them, on the message thread.
class MainWinVerbalynxComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  private verbalynx::BubbleOwner,
                                  private verbalynx::CaptureHost,
                                  private verbalynx::ResultPresenter,
                                  private verbalynx::SettingsWindowHost,
                                  private verbalynx::UpdateOwner
{
public:
    MainWinVerbalynxComponent();
    ~MainWinVerbalynxComponent() override;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    // Tabs of the settings window: four in normal mode, one in proxy mode.
    int settingsTabCount() const;

    // --- Start-up steps of the application (in the order it calls them) ---
    void createTransport();               // 6: the HTTP transport, with the libcurl warning
    void createCaptureTimers();           // 8
    void buildSkin();                     // 9
    void createButtons();                 // 10
    void createSettingsWindow();          // 11
    bool subclassWindowProcedure();       // 12
    int checkForUpdate();                 // 13: 1 again, negative quit, else go on
    int installHooks();                   // 15
    void applyHotkey();                   // 16
    void showAtStart (bool justRestarted); // 17

    // --- Tear-down steps ---
    void removeHooks();
    void releaseInfoArrow();
    void releaseClipboardBackup();
    void releaseTransport();
    void releaseSkin();

    // Starts the updater for a plain restart of the program.
    bool restartProgram();

    // The blocked-connection dialog of the update check: 1 retry, -1 quit,
    // 2 proxy mode set up.
    int showBlockedDialog (const juce::String& message);

    // --- Main window and tray icon ---------------------------------------
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    VerbalynxLookAndFeel lookAndFeel;
    juce::Image skinImage;
    WindowShape skinShape { *this }; // the window's region, cut from the skin at the window's real size
    std::unique_ptr<juce::DrawableButton> closeButton, minimiseButton;
    // Proxy mode's handlers; declared before the window, which calls them.
    std::unique_ptr<verbalynx::ProxyModeHandler> proxyModeHandler;
    std::unique_ptr<CTabbedComponent> settingsWindow;
    std::unique_ptr<TaskbarComponent> trayIcon;
    std::unique_ptr<InfoArrow> infoArrow;

    // --- Settings ---------------------------------------------------------
    std::unique_ptr<verbalynx::SettingsStore> settingsFile;
    verbalynx::CachedSettings settings;

    // --- Translation workflow ---------------------------------------------
    verbalynx::TranslationState translation;
    std::unique_ptr<verbalynx::LibcurlModule> transport;
    // The workflow's requests run on a worker; the GUI thread waits for them
    // serving only what other threads send it (the hooks, the heartbeat).
    std::unique_ptr<verbalynx::SentMessageRequestWait> requestWait;
    std::unique_ptr<verbalynx::OffThreadHttpClient> requests;
    std::unique_ptr<verbalynx::TranslationWorkflow> workflow;

    // --- Translation bubble and bidi reordering ---------------------------
    std::unique_ptr<TranslationBubbleComponent> bubble;
    juce::Image bubbleBackground;
    void* fribidiModule = nullptr;
    void* fribidiLog2Vis = nullptr;

    // --- Capture and keyboard hook -----------------------------------------
    verbalynx::CaptureState capture;
    verbalynx::KeyboardHookState keyboardState;
    verbalynx::SupervisionFlags supervision;
    verbalynx::CaptureTimersJuce captureTimers;
    std::unique_ptr<verbalynx::CapturePortWin32> capturePort;
    std::unique_ptr<verbalynx::ClipboardWin32> clipboardPort;
    std::unique_ptr<verbalynx::Clipboard> clipboard;
    std::unique_ptr<verbalynx::KeyboardPortWin32> keyboardPort;
    std::unique_ptr<verbalynx::KeyboardHook> keyboardHook;
    std::unique_ptr<verbalynx::CaptureController> captureController;
    std::unique_ptr<verbalynx::CaptureWorkflowLink> workflowLink;

    // --- Update check --------------------------------------------------------
    std::unique_ptr<verbalynx::UpdateHostWin32> updateHost;
    std::unique_ptr<verbalynx::UpdateCheck> updateCheck;
    // Shown while an update downloads; it deletes itself once told to close.
    juce::Component::SafePointer<CSplashScreen> updateInfoWindow;

    // --- Hook supervision --------------------------------------------------
    verbalynx::HookLibraryModule hookLibrary;
    std::unique_ptr<verbalynx::UserActivity> userActivity;
    std::unique_ptr<verbalynx::InputThread> inputThread; // the two low-level hooks
    void* messageHookHandle = nullptr;
    void* cbtHookHandle = nullptr;
    void* powerNotification = nullptr;
    std::unique_ptr<CCheckHookThread> watchdog;
    bool isWow64 = false;
    bool hooksInstalled = false;

private:
    void writeAndLoadModules();
    verbalynx::UpdateCheck& updateChecker();
    void applyInterfaceFont();
    void hideToTray();
    void showSettingsTab();

    // BubbleOwner
    juce::PropertySet& bubbleSettings() override;
    juce::String interfaceLanguageName() const override;
    juce::String interfaceFontName() const override;
    bool isInterfaceRightToLeft() const override;
    juce::String targetFontName() const override;
    bool isTargetRightToLeft() const override;
    int indexOfCode (const juce::String& code) const override;
    juce::String languageDisplayName (int index) const override;
    void setBubbleShown (bool shown) override;
    float glyphHeightFactor() const override;
    void setGlyphHeightFactor (float factor) override;

    // CaptureHost
    void translateCapturedText (const juce::String& text, verbalynx::WindowHandle foregroundWindowAtCapture) override;
    bool translationGoesToClipboard() override;
    void showSettings() override;
    void openSettingsFile() override;
    void hideMainWindow() override;
    void hideBubble() override;

    // ResultPresenter (and SettingsWindowHost)
    juce::String reorderForDisplay (const juce::String& text) override;
    verbalynx::ScreenPoint pointerPosition() override;
    void showResult (int x, int y, const juce::String& text, const juce::String& detectedCode, bool translated) override;

    // SettingsWindowHost
    juce::PropertySet& settingsStore() override;
    verbalynx::CachedSettings& cachedSettings() override;
    verbalynx::TranslationState& languageState() override;
    void setHotkeyVirtualKey (std::uint16_t key) override;
    InfoArrow* notificationAreaArrow() override;
    void minimise() override;
    float interfaceFontHeight() const override;

    // UpdateOwner
    void setDetectionTimeout (int milliseconds) override;
    void showUpdateInfoWindow (const juce::String& text) override;
    void closeUpdateInfoWindow() override;
    int enterProxyMode() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWinVerbalynxComponent)
};
