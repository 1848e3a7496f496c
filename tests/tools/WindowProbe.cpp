// Test tool for the end-to-end tests: lists the top-level windows of the
// Wine desktop with what the tests check (class, title, visibility, bounds,
// region), one line each:
//   hwnd pid visible regionType left top right bottom class|title
// regionType is GetWindowRgn's answer: 0 none, 1 empty, 2 rectangle, 3 shaped.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace
{
BOOL CALLBACK printWindow (HWND window, LPARAM)
{
    wchar_t className[256] = {};
    wchar_t title[256] = {};
    GetClassNameW (window, className, 256);
    GetWindowTextW (window, title, 256);

    DWORD process = 0;
    GetWindowThreadProcessId (window, &process);

    RECT r {};
    GetWindowRect (window, &r);

    HRGN region = CreateRectRgn (0, 0, 0, 0);
    const int regionType = GetWindowRgn (window, region);
    DeleteObject (region);

    std::wprintf (L"%llu %lu %d %d %ld %ld %ld %ld %ls|%ls\n",
                  static_cast<unsigned long long> (reinterpret_cast<UINT_PTR> (window)), process,
                  IsWindowVisible (window) ? 1 : 0, regionType, r.left, r.top, r.right, r.bottom, className, title);
    return TRUE;
}
} // namespace

int wmain (int, wchar_t**)
{
    EnumWindows (printWindow, 0);
    return 0;
}
