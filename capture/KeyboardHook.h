#pragma once

#include <cstdint>

#include "capture/CaptureState.h"
#include "capture/HookLibrary.h"

namespace verbalynx
{
// One synthetic keyboard event: only the virtual key and the direction.
struct SyntheticKey
{
    std::uint16_t virtualKey = 0;
    bool up = false;

    bool operator== (const SyntheticKey& other) const { return virtualKey == other.virtualKey && up == other.up; }
};

// Everything the keyboard rules do to the system. KeyboardPortWin32 is the
// real one; tests record the calls.
class KeyboardPort
{
public:
    virtual ~KeyboardPort() = default;

    // All events in one SendInput call, in order. The system may run them
    // through the program's own low-level hook before this returns.
    virtual void sendKeys (const SyntheticKey* keys, int count) = 0;
    // Sets or clears the "down" bit of a key in the GUI thread's key-state
    // table (the real one asks the GUI thread to do it).
    virtual void setKeyStateDown (std::uint16_t virtualKey, bool down) = 0;
    // PostMessageW to the main window with lParam 0: behind what is queued.
    virtual void postToMainWindow (unsigned message, std::uintptr_t wParam) = 0;
    // SendNotifyMessageW to the main window: the GUI thread handles it at its
    // next look at sent messages, also while it waits for a request.
    virtual void notifyMainWindow (unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual bool mainWindowIsForeground() = 0;
};

// The answer for one low-level keyboard event.
enum class KeyVerdict
{
    passOn,  // CallNextHookEx and return its result
    swallow  // return 1: no application sees the event
};

// The hotkey rules of the low-level keyboard hook and the program's synthetic
// key sequences. The hook procedure hands every HC_ACTION event to
// onKeyEvent, on the input thread; the capture controller calls the send
// functions on the GUI thread.
class KeyboardHook
{
public:
    KeyboardHook (KeyboardHookState& state, CaptureState& capture, SupervisionFlags& supervision,
                  HookLibrary& hookLibrary, KeyboardPort& port);

    // message: WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP.
    KeyVerdict onKeyEvent (unsigned message, std::uint32_t virtualKey);

    // Ctrl+C, after Escape (twice when the bubble is up) for the Reader.
    // Announces the copy to the hook library first.
    void sendCopyKeystroke (bool readerFlag);
    void sendPasteKeystroke();
    // Lets the hotkey do its ordinary job after a capture that found nothing.
    void resendHotkey();

    KeyboardHookState& state;

private:
    void markKey (std::uint16_t virtualKey, bool down);

    CaptureState& capture;
    SupervisionFlags& supervision;
    HookLibrary& hookLibrary;
    KeyboardPort& port;
};
} // namespace verbalynx
