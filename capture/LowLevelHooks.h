#pragma once

#include <windows.h>

#include "capture/HookWatchdog.h"
#include "capture/KeyboardHook.h"

namespace verbalynx
{
// The real keyboard port: SendInput, the GUI thread's key-state table and
// PostMessageW to the main window.
class KeyboardPortWin32 : public KeyboardPort
{
public:
    explicit KeyboardPortWin32 (HWND mainWindow);

    void sendKeys (const SyntheticKey* keys, int count) override;
    void setKeyStateDown (std::uint16_t virtualKey, bool down) override;
    void postToMainWindow (unsigned message, std::uintptr_t wParam) override;
    bool mainWindowIsForeground() override;

    HWND mainWindow;
};

// What the mouse hook needs: every mouse event is user activity.
struct UserActivity
{
    SupervisionFlags& flags;
    HookLibrary& hookLibrary;
};

// The WH_KEYBOARD_LL procedure. Initialise it once before installing:
// keyboardHookProcedure (-1, 0, (LPARAM) &keyboardHook) returns 1 and keeps
// the object; every HC_ACTION event then goes to KeyboardHook::onKeyEvent.
LRESULT CALLBACK keyboardHookProcedure (int code, WPARAM wParam, LPARAM lParam);

// The WH_MOUSE_LL procedure; initialised the same way with a UserActivity*.
// It never stops an event.
LRESULT CALLBACK mouseHookProcedure (int code, WPARAM wParam, LPARAM lParam);

// SetWindowsHookExW for a low-level hook of this program, thread 0. When the
// system insists on a module (ERROR_HOOK_NEEDS_HMOD) it is retried once
// with the program's own. Returns null when the hook could not be set.
HHOOK installLowLevelHook (int hookType, HOOKPROC procedure);
} // namespace verbalynx
