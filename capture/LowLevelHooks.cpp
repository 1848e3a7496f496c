#include "capture/LowLevelHooks.h"

#include <vector>

namespace verbalynx
{
namespace
{
// Windows calls the procedures on the thread that installed them, so these
// are only touched by the GUI thread.
KeyboardHook* keyboardHookTarget = nullptr;
UserActivity* mouseHookTarget = nullptr;
} // namespace

KeyboardPortWin32::KeyboardPortWin32 (HWND window) : mainWindow (window) {}

void KeyboardPortWin32::sendKeys (const SyntheticKey* keys, int count)
{
    std::vector<INPUT> inputs (static_cast<size_t> (count));

    for (int i = 0; i < count; ++i)
    {
        INPUT& input = inputs[static_cast<size_t> (i)];
        input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = keys[i].virtualKey;
        input.ki.dwFlags = keys[i].up ? KEYEVENTF_KEYUP : 0;
    }

    SendInput (static_cast<UINT> (count), inputs.data(), sizeof (INPUT));
}

void KeyboardPortWin32::setKeyStateDown (std::uint16_t virtualKey, bool down)
{
    BYTE state[256] = {};

    if (! GetKeyboardState (state))
        return;

    if (down)
        state[virtualKey & 0xFF] |= 0x80;
    else
        state[virtualKey & 0xFF] &= static_cast<BYTE> (~0x80);

    SetKeyboardState (state);
}

void KeyboardPortWin32::postToMainWindow (unsigned message, std::uintptr_t wParam)
{
    PostMessageW (mainWindow, message, static_cast<WPARAM> (wParam), 0);
}

bool KeyboardPortWin32::mainWindowIsForeground()
{
    return GetForegroundWindow() == mainWindow;
}

LRESULT CALLBACK keyboardHookProcedure (int code, WPARAM wParam, LPARAM lParam)
{
    if (code == -1)
    {
        keyboardHookTarget = reinterpret_cast<KeyboardHook*> (lParam);
        return 1;
    }

    if (code == HC_ACTION && keyboardHookTarget != nullptr)
    {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*> (lParam);

        if (keyboardHookTarget->onKeyEvent (static_cast<unsigned> (wParam), event->vkCode) == KeyVerdict::swallow)
            return 1;
    }

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

LRESULT CALLBACK mouseHookProcedure (int code, WPARAM wParam, LPARAM lParam)
{
    if (code == -1)
    {
        mouseHookTarget = reinterpret_cast<UserActivity*> (lParam);
        return 1;
    }

    if (code == HC_ACTION && mouseHookTarget != nullptr)
        recordUserActivity (mouseHookTarget->flags, mouseHookTarget->hookLibrary);

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

HHOOK installLowLevelHook (int hookType, HOOKPROC procedure)
{
    HHOOK hook = SetWindowsHookExW (hookType, procedure, nullptr, 0);

    if (hook == nullptr && GetLastError() == ERROR_HOOK_NEEDS_HMOD)
        hook = SetWindowsHookExW (hookType, procedure, GetModuleHandleW (nullptr), 0);

    return hook;
}
} // namespace verbalynx
