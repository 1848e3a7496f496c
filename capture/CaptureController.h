#pragma once

#include <cstdint>

#include "capture/CaptureState.h"
#include "capture/ClipboardBackup.h"
#include "capture/HookLibrary.h"
#include "capture/KeyboardHook.h"

namespace verbalynx
{
// The clipboard-viewer chain and the windows, as the capture uses them.
// CapturePortWin32 is the real one; tests script a fake.
class CapturePort
{
public:
    virtual ~CapturePort() = default;

    virtual WindowHandle mainWindow() = 0;
    virtual WindowHandle clipboardViewer() = 0;                       // GetClipboardViewer
    virtual void leaveClipboardChain (WindowHandle next) = 0;         // ChangeClipboardChain (main, next)
    // SetClipboardViewer (main); lastErrorNegative: GetLastError afterwards
    // read as a signed 32-bit number is below zero.
    virtual WindowHandle joinClipboardChain (bool& lastErrorNegative) = 0;
    virtual void reportChainFailure() = 0;                            // the message box
    virtual WindowHandle foregroundWindow() = 0;
    virtual juce::String windowClassName (WindowHandle window) = 0;
    virtual WindowHandle findWindow (const juce::String& className, const juce::String& title) = 0;
    virtual bool haveSameWindowRect (WindowHandle a, WindowHandle b) = 0;
    // A message to another program's window, or to our own. It must never
    // hang this thread on a program that stopped answering: the real one gives
    // up on a hung or slow window (SendMessageTimeoutW, SMTO_ABORTIFHUNG).
    virtual std::intptr_t sendMessage (WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // The same without waiting for the answer (SendNotifyMessageW): the
    // message still comes before anything this thread sends that window later,
    // and it waits for a window that is busy or hung until it answers again.
    virtual void notifyWindow (WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // Sets or clears the "down" bit of a key in this (the GUI) thread's
    // key-state table.
    virtual void setKeyStateDown (std::uint16_t virtualKey, bool down) = 0;
};

// The two one-shot timers of a capture. CaptureTimersJuce is the real one.
class CaptureTimers
{
public:
    virtual ~CaptureTimers() = default;
    virtual void startCaptureTimeout (int milliseconds) = 0;
    virtual void stopCaptureTimeout() = 0;
    virtual bool captureTimeoutRunning() = 0;
    virtual void startCursorTimeout (int milliseconds) = 0;
    virtual void stopCursorTimeout() = 0;
};

// What the capture asks of the rest of the program (the main window).
class CaptureHost
{
public:
    virtual ~CaptureHost() = default;
    // Hands the selection to the translation workflow.
    virtual void translateCapturedText (const juce::String& text, WindowHandle foregroundWindowAtCapture) = 0;
    // "CopyTranslatedTextToClipboard" or "SubstituteSelectedTextWithTranslation":
    // the translation will end up on the clipboard, so it is not saved.
    virtual bool translationGoesToClipboard() = 0;
    virtual void showSettings() = 0;       // the hotkey with Space
    virtual void openSettingsFile() = 0;   // the hotkey with A
    virtual void hideMainWindow() = 0;
    virtual void hideBubble() = 0;
};

// How the window procedure answers a message.
struct MessageAnswer
{
    enum Action
    {
        answer,             // return result
        passOn,             // CallWindowProcW to the previous procedure
        removeAndAnswer     // put the previous procedure back, return result
    };

    Action action = passOn;
    std::intptr_t result = 0;

    static MessageAnswer value (std::intptr_t r) { return { answer, r }; }
    static MessageAnswer previous() { return { passOn, 0 }; }
};

inline constexpr int cursorTimeoutMilliseconds = 600;
inline constexpr const char* readerClassName = "EBOOK_FRAME";
inline constexpr const char* readerTitle = "Microsoft Reader";

// The monitor-power part of a WM_POWERBROADCAST (lParam: a
// POWERBROADCAST_SETTING). Anything else is "unrelated".
enum class MonitorPower
{
    unrelated,
    off,
    on
};

MonitorPower decodeMonitorPower (std::uintptr_t wParam, const void* setting);

// Obtains the selection of another application through the clipboard-viewer
// chain and a synthetic copy. The main window's replacement window procedure
// hands every message to handleMessage; the timers call the two timeouts.
//
// Several of its calls wait while this thread keeps handling what other
// threads send it (a busy clipboard, a message to another program, the
// copy keys, a delay-rendered format, the workflow's requests), so a
// clipboard notice can arrive in the middle of a capture step. Steps never
// run inside one another: such a notice is noted and looked at once the
// step is over, when the capture still waits for a selection, and dropped
// otherwise. One tap gives one capture.
class CaptureController
{
public:
    CaptureController (CaptureState& state, SupervisionFlags& supervision, KeyboardHook& keyboard,
                       HookLibrary& hookLibrary, CapturePort& port, Clipboard& clipboard, CaptureTimers& timers,
                       CaptureHost& host);

    MessageAnswer handleMessage (unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    void onCaptureTimeout();
    void onCursorTimeout();

    // Tells the window that shows the busy pointer to drop it.
    void restoreBusyPointer();

    // The capture is over, whichever way: the next hotkey press may start
    // one. A clipboard backup that could not be written back stays held.
    void finishCapture();

    // Joins the clipboard-viewer chain at start-up unless the main window is
    // its first viewer already. A failed registration is reported.
    void joinClipboardChain();
    // Leaves the chain whenever it was joined, at start-up or by a trigger.
    void leaveClipboardChain();

    // Writes the backup back at exit, unless the user has put something new
    // on the clipboard since the capture that kept it.
    void restoreBackupAtExit();

    CaptureState& state;

private:
    template <typename Step>
    void runStep (Step step);
    std::intptr_t trigger (std::intptr_t lParam);
    void abandonTrigger (bool forgetBackup);
    bool ensureFirstInChain();
    void registerAsViewer (WindowHandle viewerBefore);
    void clipboardChanged (std::uintptr_t wParam, std::intptr_t lParam);
    void captureNotice (std::uintptr_t wParam, std::intptr_t lParam);
    void dismiss (std::uintptr_t wParam, std::intptr_t lParam);
    void selectionCopied (WindowHandle windowUnderPointer);
    void chainChanged (WindowHandle removed, WindowHandle successor);
    void monitorPowerChanged (MonitorPower power);
    void endCapture();
    void send (WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    SupervisionFlags& supervision;
    KeyboardHook& keyboard;
    HookLibrary& hookLibrary;
    CapturePort& port;
    Clipboard& clipboard;
    CaptureTimers& timers;
    CaptureHost& host;

    bool stepRunning = false;
    bool noticeDuringStep = false;
    std::uintptr_t noticeWParam = 0;
    std::intptr_t noticeLParam = 0;
};
} // namespace verbalynx
