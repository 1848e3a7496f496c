/*
 * Connects the keyboard rules and the activity record to Win32. The hook procedures get no user
 * pointer from the system, so they reach their objects through file-level pointers, set by a first
 * call with code -1. Events flow in through them, and the port's methods carry the resulting keys
 * and messages out. Keys sent from another thread travel as a heap array through the sending
 * thread's queue, and sendHandedOverKeys sends and frees them there.
 */
#include "capture/LowLevelHooks.h"


#include "hooklib/HookProtocol.h"

namespace verbalynx
{
namespace
{
// Windows calls the procedures on the thread that installed them (the input
// thread); these are set before the hooks are installed there.
KeyboardHook* keyboardHookTarget = nullptr;
UserActivity* mouseHookTarget = nullptr;
SupervisionFlags* timedInto = nullptr;

// Runs one event's own work, timed when asked.
template <typename Work>
auto timed (Work work)
{
    if (timedInto == nullptr)
        return work();

    // GetTickCount64 moves in steps of roughly 10 to 16 ms, so shorter work often gives equal
    // start and end times.
    const ULONGLONG started = GetTickCount64();
    const auto result = work();
    noteInputThreadWork (*timedInto, started, GetTickCount64());
    return result;
}
} // namespace

KeyboardPortWin32::KeyboardPortWin32 (HWND window) : mainWindow (window) {}

void KeyboardPortWin32::sendFromThread (DWORD threadId)
{
    sendingThread = threadId;
}

void KeyboardPortWin32::sendKeys (const SyntheticKey* keys, int count)
{
    if (count <= 0)
        return;

    auto* inputs = new INPUT[static_cast<size_t> (count)];

    for (int i = 0; i < count; ++i)
    {
        INPUT& input = inputs[i];
        input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = keys[i].virtualKey;
        input.ki.dwFlags = keys[i].up ? KEYEVENTF_KEYUP : 0;
    }

    // Read once, so the checks and the post below use the same thread id even if it is changed
    // meanwhile.
    const DWORD thread = sendingThread;

    // A successful post hands the array to the receiving thread, so it must not be touched or
    // freed here afterwards. If the post fails, ownership stays here and the keys go out below.
    if (thread != 0 && thread != GetCurrentThreadId()
        && PostThreadMessageW (thread, sendKeysThreadMessage, static_cast<WPARAM> (count), reinterpret_cast<LPARAM> (inputs)))
        return;

    SendInput (static_cast<UINT> (count), inputs, sizeof (INPUT));
    delete[] inputs;
}

void sendHandedOverKeys (const MSG& message)
{
    auto* inputs = reinterpret_cast<INPUT*> (message.lParam);
    SendInput (static_cast<UINT> (message.wParam), inputs, sizeof (INPUT));
    delete[] inputs;
}

void KeyboardPortWin32::setKeyStateDown (std::uint16_t virtualKey, bool down)
{
    PostMessageW (mainWindow, hook::MSG_KEY_STATE, virtualKey | (down ? hook::keyStateDown : 0u),
                  static_cast<LPARAM> (hook::MESSAGE_TAG));
}

void setThreadKeyStateDown (std::uint16_t virtualKey, bool down)
{
    BYTE state[256] = {};

    // The whole table is written back below; going on after a failed read would mark every other
    // key as up.
    if (! GetKeyboardState (state))
        return;

    // Only the high bit changes. The low bit holds the toggle state, as for Caps Lock: 0x81
    // becomes 0x01 on release.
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

void KeyboardPortWin32::notifyMainWindow (unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    SendNotifyMessageW (mainWindow, message, static_cast<WPARAM> (wParam), static_cast<LPARAM> (lParam));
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
        const KeyVerdict verdict = timed ([&] { return keyboardHookTarget->onKeyEvent (static_cast<unsigned> (wParam), event->vkCode); });

        if (verdict == KeyVerdict::swallow)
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

    // The lambda returns a dummy 0 because timed keeps the result in a variable, which void does
    // not allow.
    if (code == HC_ACTION && mouseHookTarget != nullptr)
        timed ([] { recordUserActivity (mouseHookTarget->flags, mouseHookTarget->hookLibrary); return 0; });

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

void timeLowLevelHooksInto (SupervisionFlags* flags)
{
    timedInto = flags;
}

HHOOK installLowLevelHook (int hookType, HOOKPROC procedure)
{
    HHOOK hook = SetWindowsHookExW (hookType, procedure, nullptr, 0);

    // The error code is read straight after the failed call, before another API call can replace
    // it.
    if (hook == nullptr && GetLastError() == ERROR_HOOK_NEEDS_HMOD)
        hook = SetWindowsHookExW (hookType, procedure, GetModuleHandleW (nullptr), 0);

    return hook;
}
} // namespace verbalynx
