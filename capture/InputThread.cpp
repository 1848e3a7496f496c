#include "capture/InputThread.h"

namespace verbalynx
{
namespace
{
// Thread messages of the input thread (no window receives them).
constexpr UINT probeMessage = WM_APP + 1;          // lParam: GetTickCount() when sent
constexpr UINT dropKeyboardHookMessage = WM_APP + 2;
// Longer than the hook time-out Windows allows, so the watchdog sees what
// Windows would have seen before it removed the hook.
constexpr DWORD dropStallMilliseconds = 1500;
} // namespace

InputThread::InputThread (KeyboardHook& k, UserActivity& m, SupervisionFlags& f)
    : keyboard (k), mouse (m), flags (f), ready (CreateEventW (nullptr, TRUE, FALSE, nullptr))
{
}

InputThread::~InputThread()
{
    if (thread.joinable())
    {
        // The thread ends its loop at WM_QUIT and removes the hooks itself:
        // a hook can only be removed reliably on the thread that set it.
        while (! PostThreadMessageW (id, WM_QUIT, 0, 0) && GetLastError() == ERROR_NOT_ENOUGH_QUOTA)
            Sleep (1);

        thread.join();
    }

    if (ready != nullptr)
        CloseHandle (ready);
}

bool InputThread::start()
{
    if (thread.joinable() || ready == nullptr)
        return false;

    thread = std::thread ([this] { run(); });
    WaitForSingleObject (ready, INFINITE);
    return keyboardHook != nullptr && mouseHook != nullptr;
}

void InputThread::run()
{
    id = GetCurrentThreadId();

    // The thread's message queue exists before anyone posts to it.
    MSG message;
    PeekMessageW (&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);

    keyboardHookProcedure (-1, 0, reinterpret_cast<LPARAM> (&keyboard));
    mouseHookProcedure (-1, 0, reinterpret_cast<LPARAM> (&mouse));
    timeLowLevelHooksInto (&flags);
    keyboardHook = installLowLevelHook (WH_KEYBOARD_LL, keyboardHookProcedure);
    mouseHook = installLowLevelHook (WH_MOUSE_LL, mouseHookProcedure);
    SetEvent (ready);

    // The hooks are called from inside GetMessageW.
    while (GetMessageW (&message, nullptr, 0, 0) > 0)
    {
        if (message.hwnd != nullptr)
        {
            DispatchMessageW (&message);
            continue;
        }

        const ULONGLONG started = GetTickCount64();
        handleCommand (message);
        noteInputThreadWork (flags, started, GetTickCount64());
    }

    // Keys handed over but not sent: freed, not sent after the hooks are gone.
    while (PeekMessageW (&message, nullptr, sendKeysThreadMessage, sendKeysThreadMessage, PM_REMOVE))
        delete[] reinterpret_cast<INPUT*> (message.lParam);

    for (HHOOK* hook : { &keyboardHook, &mouseHook })
    {
        if (*hook != nullptr)
            UnhookWindowsHookEx (*hook);
        *hook = nullptr;
    }

    timeLowLevelHooksInto (nullptr);
    keyboardHookProcedure (-1, 0, 0);
    mouseHookProcedure (-1, 0, 0);
}

void InputThread::handleCommand (const MSG& message)
{
    switch (message.message)
    {
        case probeMessage:
        {
            // Tick counts of one clock; the difference survives the wrap.
            const DWORD waited = GetTickCount() - static_cast<DWORD> (message.lParam);
            answerWatchdogProbe (flags, 0, waited);
            break;
        }

        case sendKeysThreadMessage:
            sendHandedOverKeys (message);
            break;

        case dropKeyboardHookMessage:
            // A thread timer: it fires here, whatever the GUI thread does.
            dropTimer = SetTimer (nullptr, 0, static_cast<UINT> (message.wParam), nullptr);
            break;

        case WM_TIMER:
            if (dropTimer == 0 || message.wParam != dropTimer)
                break;

            KillTimer (nullptr, dropTimer);
            dropTimer = 0;
            Sleep (dropStallMilliseconds);

            if (keyboardHook != nullptr)
                UnhookWindowsHookEx (keyboardHook);

            keyboardHook = nullptr;
            break;

        default:
            break;
    }
}

void InputThread::probe()
{
    PostThreadMessageW (id, probeMessage, 0, static_cast<LPARAM> (GetTickCount()));
}

void InputThread::dropKeyboardHookAfter (int delayMilliseconds)
{
    PostThreadMessageW (id, dropKeyboardHookMessage, static_cast<WPARAM> (delayMilliseconds), 0);
}
} // namespace verbalynx
