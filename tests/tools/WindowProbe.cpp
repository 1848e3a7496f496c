// Test tool for the end-to-end tests: lists the top-level windows of the
// Wine desktop with what the tests check (class, title, visibility, bounds,
// region), one line each:
//   hwnd pid visible regionType left top right bottom class|title
// regionType is GetWindowRgn's answer: 0 none, 1 empty, 2 rectangle, 3 shaped.
// With the argument "clipboard" it prints the clipboard's text as UTF-8
// instead; "setclipboard TEXT" puts TEXT on the clipboard; "waitwindow
// PREFIX EXE" waits until a program EXE has a window whose class starts with
// PREFIX and prints that moment as milliseconds since 1970 (the same clock
// as the Linux side's `date +%s%3N`). "keylog SECONDS" installs a low-level
// keyboard hook for that long and prints every key event that reaches it,
// "down|up VK injected|physical" in hex, after the line "ready". Started
// before the program, it is called after the program's own hook, so it
// sees what the program lets through to the application. "version FILE"
// prints the FileVersion of FILE's VERSIONINFO; "processversion PID" prints
// the image path of the process with that Windows id, a "|", and the
// FileVersion of that image.
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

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

int printClipboardText()
{
    if (! OpenClipboard (nullptr))
        return 1;

    if (HANDLE data = GetClipboardData (CF_UNICODETEXT))
    {
        if (const auto* text = static_cast<const wchar_t*> (GlobalLock (data)))
        {
            const int bytes = WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            std::string utf8 (static_cast<size_t> (bytes > 0 ? bytes - 1 : 0), '\0');
            WideCharToMultiByte (CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
            std::fwrite (utf8.data(), 1, utf8.size(), stdout);
            GlobalUnlock (data);
        }
    }

    CloseClipboard();
    return 0;
}

int setClipboardText (const wchar_t* text)
{
    const size_t bytes = (std::wcslen (text) + 1) * sizeof (wchar_t);
    HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, bytes);

    if (memory == nullptr || ! OpenClipboard (nullptr))
        return 1;

    std::memcpy (GlobalLock (memory), text, bytes);
    GlobalUnlock (memory);
    EmptyClipboard();
    const bool ok = SetClipboardData (CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return ok ? 0 : 1;
}

struct WindowSearch
{
    const wchar_t* classPrefix;
    const wchar_t* exeName;
    bool found = false;
};

BOOL CALLBACK findProgramWindow (HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<WindowSearch*> (parameter);
    wchar_t className[256] = {};
    GetClassNameW (window, className, 256);

    if (std::wcsncmp (className, search.classPrefix, std::wcslen (search.classPrefix)) != 0)
        return TRUE;

    DWORD process = 0;
    GetWindowThreadProcessId (window, &process);
    HANDLE handle = OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;

    if (handle != nullptr)
    {
        QueryFullProcessImageNameW (handle, 0, path, &size);
        CloseHandle (handle);
    }

    const size_t length = std::wcslen (path), nameLength = std::wcslen (search.exeName);

    if (length >= nameLength && _wcsicmp (path + length - nameLength, search.exeName) == 0)
    {
        search.found = true;
        return FALSE;
    }

    return TRUE;
}

int waitForWindow (const wchar_t* classPrefix, const wchar_t* exeName)
{
    const ULONGLONG start = GetTickCount64();
    WindowSearch search { classPrefix, exeName };

    while (GetTickCount64() - start < 60000)
    {
        EnumWindows (findProgramWindow, reinterpret_cast<LPARAM> (&search));

        if (search.found)
        {
            FILETIME now {};
            GetSystemTimeAsFileTime (&now);
            const ULONGLONG ticks = (static_cast<ULONGLONG> (now.dwHighDateTime) << 32) | now.dwLowDateTime;
            std::printf ("%llu\n", (ticks - 116444736000000000ULL) / 10000ULL);
            return 0;
        }

        Sleep (2);
    }

    return 1;
}

LRESULT CALLBACK logKeyEvent (int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION)
    {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*> (lParam);
        const bool up = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
        std::printf ("%s %02lx %s\n", up ? "up" : "down", static_cast<unsigned long> (event->vkCode),
                     (event->flags & LLKHF_INJECTED) != 0 ? "injected" : "physical");
        std::fflush (stdout);
    }

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

int logKeys (int seconds)
{
    HHOOK hook = SetWindowsHookExW (WH_KEYBOARD_LL, logKeyEvent, GetModuleHandleW (nullptr), 0);

    if (hook == nullptr)
        return 1;

    std::printf ("ready\n");
    std::fflush (stdout);
    SetTimer (nullptr, 0, static_cast<UINT> (seconds) * 1000, nullptr);
    MSG message;

    while (GetMessageW (&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER)
        DispatchMessageW (&message);

    UnhookWindowsHookEx (hook);
    return 0;
}

// The "FileVersion" string of a file's VERSIONINFO, as UTF-8; empty without one.
std::string fileVersion (const wchar_t* path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW (path, &ignored);

    if (size == 0)
        return {};

    std::string block (size, '\0');
    wchar_t* text = nullptr;
    UINT length = 0;

    if (! GetFileVersionInfoW (path, 0, size, block.data())
        || ! VerQueryValueW (block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", reinterpret_cast<void**> (&text), &length)
        || text == nullptr)
        return {};

    char utf8[256] = {};
    WideCharToMultiByte (CP_UTF8, 0, text, -1, utf8, sizeof (utf8) - 1, nullptr, nullptr);
    return utf8;
}

int printFileVersion (const wchar_t* path)
{
    const std::string version = fileVersion (path);
    std::printf ("%s\n", version.c_str());
    return version.empty() ? 1 : 0;
}

int printProcessVersion (DWORD processId)
{
    HANDLE process = OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;

    if (process == nullptr)
        return 1;

    const bool named = QueryFullProcessImageNameW (process, 0, path, &size) != 0;
    CloseHandle (process);

    if (! named)
        return 1;

    char utf8Path[MAX_PATH * 3] = {};
    WideCharToMultiByte (CP_UTF8, 0, path, -1, utf8Path, sizeof (utf8Path) - 1, nullptr, nullptr);
    std::printf ("%s|%s\n", utf8Path, fileVersion (path).c_str());
    return 0;
}

// Prints a shell link's target and description, one per line.
int printShortcut (const wchar_t* path)
{
    CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;

    if (FAILED (CoCreateInstance (CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**> (&link))))
        return 1;

    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = {}, description[MAX_PATH] = {};
    const bool ok = SUCCEEDED (link->QueryInterface (IID_IPersistFile, reinterpret_cast<void**> (&file)))
                    && SUCCEEDED (file->Load (path, STGM_READ))
                    && SUCCEEDED (link->GetPath (target, MAX_PATH, nullptr, 0))
                    && SUCCEEDED (link->GetDescription (description, MAX_PATH));

    if (ok)
        std::wprintf (L"%ls\n%ls\n", target, description);

    if (file != nullptr)
        file->Release();

    link->Release();
    return ok ? 0 : 1;
}

int wmain (int argc, wchar_t** argv)
{
    if (argc > 2 && std::wcscmp (argv[1], L"version") == 0)
        return printFileVersion (argv[2]);

    if (argc > 2 && std::wcscmp (argv[1], L"processversion") == 0)
        return printProcessVersion (static_cast<DWORD> (_wtoi (argv[2])));

    if (argc > 2 && std::wcscmp (argv[1], L"shortcut") == 0)
        return printShortcut (argv[2]);

    if (argc > 2 && std::wcscmp (argv[1], L"keylog") == 0)
        return logKeys (_wtoi (argv[2]));

    if (argc > 3 && std::wcscmp (argv[1], L"waitwindow") == 0)
        return waitForWindow (argv[2], argv[3]);

    if (argc > 1 && std::wcscmp (argv[1], L"clipboard") == 0)
        return printClipboardText();

    if (argc > 2 && std::wcscmp (argv[1], L"setclipboard") == 0)
        return setClipboardText (argv[2]);

    EnumWindows (printWindow, 0);
    return 0;
}
