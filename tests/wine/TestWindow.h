#pragma once

#include <windows.h>

// A small window of its own class for the Win32 tests: top-level, or
// message-only with HWND_MESSAGE as the parent. The class is registered on
// first use; a second call with the same name reuses it.
inline HWND createTestWindow (const wchar_t* className, WNDPROC procedure, HWND parent = nullptr)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW (&windowClass);
    return CreateWindowExW (0, className, className, 0, 0, 0, 10, 10, parent, nullptr, windowClass.hInstance, nullptr);
}
