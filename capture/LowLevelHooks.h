#pragma once

#include <windows.h>

#include <atomic>

#include "capture/HookWatchdog.h"
#include "capture/KeyboardHook.h"

namespace verbalynx
{
// The real keyboard port: SendInput, and messages to the main window. The
// hook uses it on the input thread, the capture's key sequences on the GUI
// thread; the GUI thread's key-state table is marked by a message to it.
class KeyboardPortWin32 : public KeyboardPort
{
public:
    explicit KeyboardPortWin32 (HWND mainWindow);

    // Synthetic keys go out from this thread (the input thread) once named:
    // a call from any other thread hands them over and returns at once. The
    // system runs them through the hook of that thread, so no other thread
    // waits for the hook (under Wine SendInput waits for every low-level hook
    // of its events). Without a thread, or when it is gone, they go out here.
    void sendFromThread (DWORD threadId);

    void sendKeys (const SyntheticKey* keys, int count) override;
    void setKeyStateDown (std::uint16_t virtualKey, bool down) override;
    void postToMainWindow (unsigned message, std::uintptr_t wParam) override;
    void notifyMainWindow (unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool mainWindowIsForeground() override;

    HWND mainWindow;
    std::atomic<DWORD> sendingThread { 0 };
};

// The input thread's message that carries keys handed over by
// KeyboardPortWin32 (wParam: their number, lParam: an INPUT array of new[]).
inline constexpr UINT sendKeysThreadMessage = WM_APP + 3;

// Sends the keys of that message and frees them.
void sendHandedOverKeys (const MSG& message);

// What the mouse hook needs: every mouse event is user activity.
struct UserActivity
{
    SupervisionFlags& flags;
    HookLibrary& hookLibrary;
};

// Sets or clears the "down" bit of a key in the calling thread's key-state table.
void setThreadKeyStateDown (std::uint16_t virtualKey, bool down);

// The WH_KEYBOARD_LL procedure. Initialise it once before installing:
// keyboardHookProcedure (-1, 0, (LPARAM) &keyboardHook) returns 1 and keeps
// the object; every HC_ACTION event then goes to KeyboardHook::onKeyEvent.
LRESULT CALLBACK keyboardHookProcedure (int code, WPARAM wParam, LPARAM lParam);

// The WH_MOUSE_LL procedure; initialised the same way with a UserActivity*.
// It never stops an event.
LRESULT CALLBACK mouseHookProcedure (int code, WPARAM wParam, LPARAM lParam);

// With flags, both procedures time their own work on every event (not the
// rest of the hook chain) into them, for the watchdog (noteInputThreadWork).
void timeLowLevelHooksInto (SupervisionFlags* flags);

// SetWindowsHookExW for a low-level hook of this program, thread 0. When the
// system insists on a module (ERROR_HOOK_NEEDS_HMOD) it is retried once
// with the program's own. Returns null when the hook could not be set.
HHOOK installLowLevelHook (int hookType, HOOKPROC procedure);
} // namespace verbalynx
