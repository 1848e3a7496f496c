#pragma once

#include <windows.h>

// Signatures of the hook library's exports, as the program resolves them
// with GetProcAddress by these names.
namespace verbalynx::hook
{
using SetHwndFn                   = void (*) (HWND ownerWindow, const wchar_t* cursorFile);
using SetClipboardCopyImportantFn = void (*) (BYTE important);
using IsMonitorPoweredOffFn       = void (*) (bool* result, bool set, bool value);
using IsHookAliveFn               = void (*) (bool* result);

inline constexpr const char* exportSetHwnd                   = "SetHwnd";
inline constexpr const char* exportSetClipboardCopyImportant = "SetClipboardCopyImportant";
inline constexpr const char* exportIsMonitorPoweredOff       = "IsMonitorPoweredOff";
inline constexpr const char* exportIsHookAlive               = "IsHookAlive";
inline constexpr const char* exportGetMessageProc            = "GetMessageProc";
inline constexpr const char* exportHookCBTProc               = "HookCBTProc";
} // namespace verbalynx::hook
