// The hook library: mapped into every GUI process through the program's
// system-wide WH_CALLWNDPROC hook. It announces the first clipboard change
// after a copy request, shows the busy pointer inside the application under
// the mouse pointer while a translation runs, and keeps the few flags that
// the program and its watchdog share across processes.
#include <windows.h>
#include <commctrl.h>

#include "HookExports.h"
#include "HookProtocol.h"
#include "HookSharedData.h"

using namespace verbalynx::hook;

static_assert (sizeof (wchar_t) == sizeof (char16_t), "Windows wide characters are UTF-16 units");

// One instance for every process that maps this file. It must be initialised
// data: GNU ld only honours the shared flag of a section that holds data.
__attribute__ ((section (".shared"), shared)) HookSharedData sharedData = { { 0 }, 0, 0, 0, 0 };

namespace
{
// Per-process busy-pointer state; only the thread of the window under the
// pointer touches it.
HCURSOR busyCursor = nullptr;
HCURSOR previousCursor = nullptr;
HWND cursorWindow = nullptr;

HWND ownerWindow()
{
    // Window handles have 32 significant bits; widen them the way the system does.
    return reinterpret_cast<HWND> (static_cast<INT_PTR> (static_cast<LONG> (sharedData.ownerWindow)));
}

void setClassCursor (HWND window, HCURSOR cursor)
{
    SetClassLongPtrW (window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR> (cursor));
}

bool showBusyPointer (HWND window)
{
    if (busyCursor == nullptr)
        busyCursor = static_cast<HCURSOR> (LoadImageW (nullptr, reinterpret_cast<const wchar_t*> (sharedData.cursorFile),
                                                       IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));

    if (busyCursor == nullptr || GetCursor() == busyCursor)
        return false;

    const HCURSOR prev = SetCursor (busyCursor);

    if (prev == nullptr)
        return false;

    setClassCursor (window, busyCursor);

    // Another window still shows the busy pointer: give it its cursor back.
    if (previousCursor != nullptr && previousCursor != prev && cursorWindow != nullptr)
        setClassCursor (cursorWindow, previousCursor);

    cursorWindow = window;
    previousCursor = prev;
    return true;
}

bool restorePointer (HWND window)
{
    if (previousCursor == nullptr)
        return false;

    // SetCursor answers null while the application hides the pointer (as
    // editors do while one types); the window gets its cursor back anyway.
    SetCursor (previousCursor);
    setClassCursor (window, previousCursor);
    cursorWindow = nullptr;
    previousCursor = nullptr;

    // The busy cursor stays loaded for the next capture: loading it from its
    // file costs this application's thread several milliseconds every time.
    return true;
}

bool setPointer (HWND window, bool restore)
{
    if (window == nullptr)
        return false;

    const DWORD current = GetCurrentThreadId();
    const DWORD windowThread = GetWindowThreadProcessId (window, nullptr);
    const bool attach = windowThread != current;

    // The cursor belongs to the input state of a thread; share it with the
    // window's thread for the duration of the change.
    if (attach && ! AttachThreadInput (current, windowThread, TRUE))
        return false;

    const bool result = restore ? restorePointer (window) : showBusyPointer (window);

    if (attach)
        AttachThreadInput (current, windowThread, FALSE);

    return result;
}

LRESULT CALLBACK busySubclassProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR)
{
    switch (message)
    {
        case WM_SETCURSOR:
        case WM_NCHITTEST:
            // Keep the busy pointer and answer every hit test with HTNOWHERE.
            setPointer (cursorWindow, false);
            return 0;

        case WM_NCDESTROY:
            if (previousCursor != nullptr)
                setClassCursor (window, previousCursor);

            // The window is gone; its state must not outlive it.
            if (window == cursorWindow)
            {
                cursorWindow = nullptr;
                previousCursor = nullptr;
            }

            RemoveWindowSubclass (window, busySubclassProc, id);
            break;

        default:
            break;
    }

    return DefSubclassProc (window, message, wParam, lParam);
}
} // namespace

extern "C"
{
__declspec (dllexport) void SetHwnd (HWND window, const wchar_t* cursorFile)
{
    sharedData.ownerWindow = static_cast<std::uint32_t> (reinterpret_cast<UINT_PTR> (window));
    storeCursorPath (sharedData, reinterpret_cast<const char16_t*> (cursorFile));
}

__declspec (dllexport) void SetClipboardCopyImportant (BYTE important)
{
    sharedData.copyImportant = important != 0 ? 1 : 0;
}

__declspec (dllexport) void IsMonitorPoweredOff (bool* result, bool set, bool value)
{
    if (set)
        sharedData.monitorPoweredOff = value ? 1 : 0;
    else if (result != nullptr)
        *result = sharedData.monitorPoweredOff != 0;
}

__declspec (dllexport) void IsHookAlive (bool* result)
{
    const bool alive = takeHookAlive (sharedData);

    if (result != nullptr)
        *result = alive;
}

__declspec (dllexport) LRESULT CALLBACK GetMessageProc (int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION)
        return CallNextHookEx (nullptr, code, wParam, lParam);

    const auto* message = reinterpret_cast<const CWPSTRUCT*> (lParam);

    if (message->message == WM_DRAWCLIPBOARD)
    {
        if (sharedData.copyImportant != 0)
        {
            sharedData.copyImportant = 0;
            POINT pointer {};
            GetCursorPos (&pointer);
            // This runs in whichever application copied; it must not hang
            // on the program should the program ever stop answering.
            DWORD_PTR result = 0;
            SendMessageTimeoutA (ownerWindow(), MSG_SELECTION_COPIED, reinterpret_cast<WPARAM> (WindowFromPoint (pointer)), 0,
                                 SMTO_NORMAL | SMTO_ABORTIFHUNG, 2000, &result);
        }
    }
    else if (message->message == MSG_BUSY_CURSOR && static_cast<std::uint32_t> (message->lParam) == MESSAGE_TAG)
    {
        const bool restore = message->wParam == 0;
        const HWND target = message->hwnd;
        const bool changed = setPointer (target, restore);

        DWORD process = 0;
        const DWORD thread = GetWindowThreadProcessId (target, &process);

        if (process == GetCurrentProcessId() && thread == GetCurrentThreadId())
        {
            // The subclass goes on every restore, whatever became of the
            // pointer: left behind it would keep the window from every click.
            if (restore)
                RemoveWindowSubclass (target, busySubclassProc, 0);
            else if (changed)
                SetWindowSubclass (target, busySubclassProc, 0, 0);
        }

        return 1;
    }
    else if (message->message == MSG_HEARTBEAT && static_cast<std::uint32_t> (message->lParam) == MESSAGE_TAG)
    {
        sharedData.hookAlive = 1;
    }

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

__declspec (dllexport) LRESULT CALLBACK HookCBTProc (int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SYSCOMMAND && (wParam & 0xFFF0) == SC_MONITORPOWER)
    {
        if ((lParam & 0xFFFF) == 2)
            sharedData.monitorPoweredOff = 1;
        else if (lParam == -1)
            sharedData.monitorPoweredOff = 0;
    }

    return CallNextHookEx (nullptr, code, wParam, lParam);
}
} // extern "C"

BOOL WINAPI DllMain (HINSTANCE, DWORD reason, LPVOID reserved)
{
    // Unloaded from a live process (the program removed its hooks): nothing
    // of ours may stay behind in its windows. The restore message normally
    // came first; this covers a program that ended without sending it. The
    // subclass can only be removed on the window's own thread, which is
    // where the system unloads a hook library as a rule.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr)
    {
        if (cursorWindow != nullptr && GetWindowThreadProcessId (cursorWindow, nullptr) == GetCurrentThreadId())
        {
            if (previousCursor != nullptr)
                setClassCursor (cursorWindow, previousCursor);

            RemoveWindowSubclass (cursorWindow, busySubclassProc, 0);
        }

        if (busyCursor != nullptr)
            DestroyCursor (busyCursor);
    }

    return TRUE;
}
