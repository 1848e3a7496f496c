#include "capture/CaptureController.h"

#include <cstring>

#include "hooklib/HookProtocol.h"

namespace verbalynx
{
namespace
{
WindowHandle asWindow (std::uintptr_t value) { return reinterpret_cast<WindowHandle> (value); }
WindowHandle asWindow (std::intptr_t value) { return reinterpret_cast<WindowHandle> (value); }

bool isTagged (std::intptr_t lParam)
{
    return static_cast<std::uintptr_t> (lParam) == hook::MESSAGE_TAG;
}

// GUID_MONITOR_POWER_ON {02731015-4510-4526-99E6-E5A17EBD1AEA} as it lies in memory.
const unsigned char monitorPowerGuid[16] = { 0x15, 0x10, 0x73, 0x02, 0x10, 0x45, 0x26, 0x45,
                                             0x99, 0xE6, 0xE5, 0xA1, 0x7E, 0xBD, 0x1A, 0xEA };
constexpr std::uintptr_t powerSettingChange = 0x8013; // PBT_POWERSETTINGCHANGE
} // namespace

MonitorPower decodeMonitorPower (std::uintptr_t wParam, const void* setting)
{
    if (wParam != powerSettingChange || setting == nullptr)
        return MonitorPower::unrelated;

    // POWERBROADCAST_SETTING: the GUID, a 32-bit data length, then the data.
    const auto* bytes = static_cast<const unsigned char*> (setting);
    std::uint32_t length = 0;
    std::memcpy (&length, bytes + 16, sizeof (length));

    if (std::memcmp (bytes, monitorPowerGuid, sizeof (monitorPowerGuid)) != 0 || length == 0)
        return MonitorPower::unrelated;

    return bytes[20] == 0 ? MonitorPower::off : MonitorPower::on;
}

CaptureController::CaptureController (CaptureState& s, SupervisionFlags& f, KeyboardHook& k, HookLibrary& h,
                                      CapturePort& p, Clipboard& c, CaptureTimers& t, CaptureHost& o)
    : state (s), supervision (f), keyboard (k), hookLibrary (h), port (p), clipboard (c), timers (t), host (o)
{
}

void CaptureController::send (WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (window != nullptr)
        port.sendMessage (window, message, wParam, lParam);
}

MessageAnswer CaptureController::handleMessage (unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message)
    {
        case messages::destroy:
            return { MessageAnswer::removeAndAnswer, 0 };

        case messages::command:
            switch (wParam & 0xFFFF)
            {
                case hook::CMD_CAPTURE:
                {
                    std::intptr_t result = 0;
                    runStep ([&] { result = trigger (lParam); });
                    return MessageAnswer::value (result);
                }
                case hook::CMD_SHOW_SETTINGS:      host.showSettings(); return MessageAnswer::value (1);
                case hook::CMD_OPEN_SETTINGS_FILE: host.openSettingsFile(); return MessageAnswer::value (0);
                default:                           return MessageAnswer::value (0);
            }

        case messages::leftButtonDown:
        case messages::leftButtonDouble:
        case messages::rightButtonDown:
            // The arrow to the notification area must not be clicked away.
            return state.infoArrowRunning ? MessageAnswer::value (1) : MessageAnswer::previous();

        case messages::powerBroadcast:
            monitorPowerChanged (decodeMonitorPower (wParam, reinterpret_cast<const void*> (lParam)));
            return MessageAnswer::value (0);

        case messages::destroyClipboard:
            return MessageAnswer::value (1);

        case messages::drawClipboard:
            clipboardChanged (wParam, lParam);
            return MessageAnswer::value (1);

        case messages::changeCbChain:
            chainChanged (asWindow (wParam), asWindow (lParam));
            return MessageAnswer::value (1);

        case hook::MSG_SELECTION_COPIED:
            selectionCopied (asWindow (wParam));
            return MessageAnswer::value (1);

        case hook::MSG_DISMISS:
            dismiss (wParam, lParam);
            return MessageAnswer::value (1);

        case hook::MSG_HEARTBEAT:
            // The hook library saw it on its way here, which is what the
            // watchdog asked; the keyboard's side is the input thread's.
            return MessageAnswer::value (isTagged (lParam) ? 1 : 0);

        case hook::MSG_KEY_STATE:
            if (! isTagged (lParam))
                return MessageAnswer::previous();
            port.setKeyStateDown (static_cast<std::uint16_t> (wParam & 0xFFFF), (wParam & hook::keyStateDown) != 0);
            return MessageAnswer::value (1);

        case hook::MSG_COMPANION_ALIVE_A:
        case hook::MSG_COMPANION_ALIVE_B:
        case hook::MSG_COMPANION_WINDOW:
            if (! isTagged (lParam))
                return MessageAnswer::value (0);
            if (message == hook::MSG_COMPANION_ALIVE_A)
                supervision.companionAliveA = true;
            else if (message == hook::MSG_COMPANION_ALIVE_B)
                supervision.companionAliveB = true;
            else
                supervision.companionWindow = asWindow (wParam);
            return MessageAnswer::value (1);

        default:
            return MessageAnswer::previous();
    }
}

bool CaptureController::ensureFirstInChain()
{
    const WindowHandle main = port.mainWindow();

    if (port.clipboardViewer() == main)
        return true;

    // Someone joined in front of us: leave and rejoin at the front, so every
    // clipboard change reaches this window first.
    port.leaveClipboardChain (state.nextClipboardViewer);
    state.nextClipboardViewer = nullptr;

    const WindowHandle viewer = port.clipboardViewer();

    if (viewer == main)
        return false;

    registerAsViewer (viewer);
    return true;
}

void CaptureController::registerAsViewer (WindowHandle viewerBefore)
{
    bool lastErrorNegative = false;
    const WindowHandle successor = port.joinClipboardChain (lastErrorNegative);
    state.inClipboardChain = true;

    if (successor == viewerBefore && ! lastErrorNegative)
        state.nextClipboardViewer = successor;
    else
        port.reportChainFailure();
}

void CaptureController::joinClipboardChain()
{
    const WindowHandle viewer = port.clipboardViewer();

    if (viewer != port.mainWindow())
        registerAsViewer (viewer);

    state.inClipboardChain = true;
}

void CaptureController::leaveClipboardChain()
{
    // A window that leaves without a word breaks the chain for every viewer
    // behind it.
    if (! state.inClipboardChain)
        return;

    port.leaveClipboardChain (state.nextClipboardViewer);
    state.nextClipboardViewer = nullptr;
    state.inClipboardChain = false;
}

std::intptr_t CaptureController::trigger (std::intptr_t lParam)
{
    if (! ensureFirstInChain())
    {
        // Nothing will end this capture: let the next hotkey press start one.
        state.captureInProgress = false;
        return 0;
    }

    // A pointer still busy from an earlier capture goes back now; this
    // capture's copy may show it in another window.
    restoreBusyPointer();

    state.reinjectHotkeyOnTimeout = (lParam & 0xFFFF) == 0;
    state.awaitingSentinel = true;
    state.expectingSelection = true;

    bool savedNow = false;

    // A capture is still running: the clipboard holds the sentinel or the
    // last selection, not the user's text.
    if (timers.captureTimeoutRunning())
    {
        timers.stopCaptureTimeout();
    }
    else if (! host.translationGoesToClipboard())
    {
        const auto saved = state.clipboardBackup.save (clipboard);

        // Another program holds the clipboard, or it holds only data that
        // makes sense to its owner alone: what it holds cannot be kept, so it
        // must not be overwritten either.
        if (saved == ClipboardBackup::Save::busy || saved == ClipboardBackup::Save::cannotKeep)
        {
            abandonTrigger (false);
            return 0;
        }

        savedNow = saved == ClipboardBackup::Save::saved;
    }

    timers.startCaptureTimeout (state.detectionTimeout);

    // Notifies this window synchronously; that notification asks for the copy.
    const ClipboardWrite written = clipboard.writeText (hook::CLIPBOARD_SENTINEL, ClipboardHistory::hidden);

    if (written == ClipboardWrite::written)
        return 1;

    if (written == ClipboardWrite::failed && ! host.translationGoesToClipboard())
    {
        // Emptied but not written: give the user's clipboard back at once.
        state.expectingSelection = false;
        state.clipboardBackup.restore (clipboard);
    }

    // Busy, the clipboard is as it was: a backup taken just now is that very
    // content, and kept it could later overwrite something newer.
    abandonTrigger (written == ClipboardWrite::busy && savedNow);
    return 0;
}

void CaptureController::abandonTrigger (bool forgetBackup)
{
    timers.stopCaptureTimeout();
    state.awaitingSentinel = false;
    state.expectingSelection = false;

    if (forgetBackup)
        state.clipboardBackup.forget();

    finishCapture();
}

void CaptureController::finishCapture()
{
    state.captureInProgress = false;
    state.clipboardBackup.keepPastCapture (clipboard.sequenceNumber());
}

void CaptureController::restoreBackupAtExit()
{
    endCapture();

    if (state.clipboardBackup.isOutOfDate (clipboard))
        state.clipboardBackup.forget();
    else
        state.clipboardBackup.restore (clipboard);
}

template <typename Step>
void CaptureController::runStep (Step step)
{
    // Reached from inside a step (a modal loop of it): part of that step.
    if (stepRunning)
    {
        step();
        return;
    }

    // Cleared on every way out, so a step cut short never blocks the next.
    struct StepRunning
    {
        bool& flag;
        explicit StepRunning (bool& f) : flag (f) { flag = true; }
        ~StepRunning() { flag = false; }
    } running (stepRunning);

    step();

    // Notices that came while the step waited. The clipboard is read afresh,
    // so one look covers all of them: the latest state is what counts.
    while (noticeDuringStep)
    {
        noticeDuringStep = false;

        if (state.expectingSelection)
            captureNotice (noticeWParam, noticeLParam);
    }
}

void CaptureController::clipboardChanged (std::uintptr_t wParam, std::intptr_t lParam)
{
    if (wParam == hook::FORWARD_MARK)
        return;

    if (! state.expectingSelection)
    {
        send (state.nextClipboardViewer, messages::drawClipboard, wParam, lParam);
        return;
    }

    if (stepRunning)
    {
        noticeDuringStep = true;
        noticeWParam = wParam;
        noticeLParam = lParam;
        return;
    }

    runStep ([&] { captureNotice (wParam, lParam); });
}

void CaptureController::captureNotice (std::uintptr_t wParam, std::intptr_t lParam)
{
    const WindowHandle main = port.mainWindow();
    const WindowHandle foreground = port.foregroundWindow();
    state.foregroundWindowAtCapture = foreground;
    WindowHandle target = foreground;
    bool reader = false;

    if (foreground != nullptr && port.windowClassName (foreground) == readerClassName)
    {
        const WindowHandle page = port.findWindow (readerClassName, readerTitle);

        if (page != nullptr && port.haveSameWindowRect (page, foreground))
        {
            target = page;
            reader = true;
        }
    }

    // The application in front still gets its notification, marked so that
    // it never comes back to us as a new one.
    if (target != main)
    {
        send (target, messages::drawClipboard, hook::FORWARD_MARK, lParam);

        if (! state.expectingSelection)
            return; // ended while we waited for that window
    }

    juce::String text;
    const bool read = clipboard.readText (text);

    if (! state.expectingSelection)
        return; // ended while the read waited

    if (! read)
    {
        // Another program held the clipboard past the wait. While the
        // sentinel's own notification is due this may be it or someone
        // else's change; the capture timeout ends the capture if no copy
        // follows. Later it held the selection: the capture ends without
        // it, and the user's backup stays for the next capture to restore.
        if (state.awaitingSentinel)
            return;

        endCapture();
        finishCapture();
        restoreBusyPointer();
        return;
    }

    if (text.equalsIgnoreCase (hook::CLIPBOARD_SENTINEL))
    {
        // Once per capture: a notice of the sentinel that comes again (a
        // second notification of the same write) must not copy twice.
        if (state.awaitingSentinel)
            keyboard.sendCopyKeystroke (reader);
        return;
    }

    if (state.awaitingSentinel)
    {
        // Another program wrote first; its change belongs to the chain.
        if (target != state.nextClipboardViewer)
            send (state.nextClipboardViewer, messages::drawClipboard, wParam, lParam);
        return;
    }

    endCapture();

    if (text.isEmpty())
    {
        finishCapture();
        restoreBusyPointer();
        return;
    }

    host.translateCapturedText (text, foreground);
}

void CaptureController::endCapture()
{
    // Both timers belong to the capture that just ended; left running they
    // would end the next capture or re-send the hotkey after a translation.
    timers.stopCaptureTimeout();
    timers.stopCursorTimeout();
    state.expectingSelection = false;
}

void CaptureController::selectionCopied (WindowHandle windowUnderPointer)
{
    // Only the copy this capture asked for is announced. A notice at any other
    // time (a second one, or one that comes while a translation waits) must
    // not move the busy pointer: the window that shows it now would keep it.
    if (! state.expectingSelection || state.awaitingSentinel || state.busyCursorWindow != nullptr)
        return;

    timers.stopCaptureTimeout();
    state.busyCursorWindow = windowUnderPointer;

    // Not waited for: the application's thread would otherwise hold up the
    // capture. The restore goes the same way, so it comes after it.
    if (state.busyCursorWindow != nullptr)
        port.notifyWindow (state.busyCursorWindow, hook::MSG_BUSY_CURSOR, 1, static_cast<std::intptr_t> (hook::MESSAGE_TAG));
    timers.startCursorTimeout (cursorTimeoutMilliseconds);
}

void CaptureController::restoreBusyPointer()
{
    // Queued, never sent with a time-out: a window that is busy or hung right
    // now gets it once it answers again, instead of keeping the busy pointer
    // (and its hit tests answered with "nowhere") until the next capture.
    if (state.busyCursorWindow != nullptr)
        port.notifyWindow (state.busyCursorWindow, hook::MSG_BUSY_CURSOR, 0, static_cast<std::intptr_t> (hook::MESSAGE_TAG));

    state.busyCursorWindow = nullptr;
}

void CaptureController::dismiss (std::uintptr_t wParam, std::intptr_t lParam)
{
    if (wParam != 0)
    {
        host.hideMainWindow();
        return;
    }

    // An Escape names the result that was on screen when it was pressed; a
    // newer result shown since then stays.
    const auto meant = static_cast<std::uint32_t> (lParam);

    if (meant == 0 || meant == keyboard.state.bubbleOnScreen)
        host.hideBubble();
}

void CaptureController::onCaptureTimeout()
{
    timers.stopCaptureTimeout();
    hookLibrary.setClipboardCopyImportant (false);
    state.expectingSelection = false;
    state.captureInProgress = false;

    if (! host.translationGoesToClipboard())
        state.clipboardBackup.restore (clipboard);

    finishCapture();

    if (state.reinjectHotkeyOnTimeout)
        keyboard.resendHotkey();
}

void CaptureController::onCursorTimeout()
{
    timers.stopCursorTimeout();
    state.expectingSelection = false;
    finishCapture();
    restoreBusyPointer();
}

void CaptureController::chainChanged (WindowHandle removed, WindowHandle successor)
{
    if (removed == state.nextClipboardViewer)
    {
        state.nextClipboardViewer = successor == port.mainWindow() ? nullptr : successor;
        return;
    }

    send (state.nextClipboardViewer, messages::changeCbChain, reinterpret_cast<std::uintptr_t> (removed),
          reinterpret_cast<std::intptr_t> (successor));
}

void CaptureController::monitorPowerChanged (MonitorPower power)
{
    if (power == MonitorPower::off)
    {
        supervision.monitorOff = true;
    }
    else if (power == MonitorPower::on)
    {
        hookLibrary.setMonitorPoweredOff (false);
        supervision.monitorOff = false;
        supervision.skipNextHookCheck = true;
    }
}
} // namespace verbalynx
