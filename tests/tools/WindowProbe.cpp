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
// "inputwindow X Y W H SECONDS" shows a window of its own there and prints,
// with the time in milliseconds since 1970, every key press it receives
// ("key VK TIME") and every pointer move that passes its low-level mouse hook
// ("move X Y TIME"), after "ready".
// "setclipboardrich TEXT" puts TEXT, an "HTML Format" of it and a small DIB
// on the clipboard; "dumpclipboard" prints those three formats in hex, one
// line each. "holdclipboard MS" opens the clipboard, prints "held", keeps it
// open for MS milliseconds, then closes it. "terminate PID" ends the Windows
// process PID. "countprocesses NAME" prints how many processes of this Wine
// prefix run the program file NAME. "notepadtext" prints, as UTF-8, the text
// in the edit field of the first notepad window, read with WM_GETTEXT, so a
// test can watch it without touching the clipboard or the keyboard.
// "screen" prints the system DPI, the main monitor's work area and the
// taskbar the shell reports: "dpi N", "work L T R B", "taskbar EDGE L T R B"
// (EDGE 0 left, 1 top, 2 right, 3 bottom). "regionbox HWND" prints the box
// of the window's region in its own coordinates and the window's size,
// "L T R B W H" ("none W H" without a region); "waitvisible HWND MS" prints
// "ready", waits until the window is visible and prints "visible" (exit code
// 1 when it was not within MS milliseconds). "watchwindows PID MS" prints
// "ready", then "windows N" whenever the number of visible desktop windows
// (class "VERBALYNX_...") of the Windows process PID changes, for MS
// milliseconds: it sees a drop-down that is open for a moment only. All in
// physical pixels: Wine's processes are aware of the screen's scale.
// "hooked" answers 0 once the program's message hook (installed after its
// low-level hooks) has reached this process.
// "spreadsheetowner SECONDS" owns the clipboard as a spreadsheet does, for
// that long: a 300 MB format of its own ("Native Workbook"), the text
// "Cells copied from a workbook", an "HTML Format" of it and a small DIB,
// all ready, then 20 formats it renders only on request, taking a second
// for each. It prints "ready", then "render NAME" as each one is asked for.
// "formatlog SECONDS" prints, after "ready", one line for each clipboard
// change it hears of as a format listener: "SEQUENCE|TEXT|NAME,NAME,...",
// with the first 60 characters of the text and the formats present.
#include <windows.h>
#include <shellapi.h>
#include <objbase.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <cwchar>
#include <string>

#include "SmallDib.h"

namespace
{
unsigned long long millisecondsSince1970()
{
    FILETIME now {};
    GetSystemTimeAsFileTime (&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG> (now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return (ticks - 116444736000000000ULL) / 10000ULL;
}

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

int printNotepadText()
{
    const HWND notepad = FindWindowW (L"Notepad", nullptr);
    const HWND edit = notepad != nullptr ? FindWindowExW (notepad, nullptr, L"Edit", nullptr) : nullptr;

    if (edit == nullptr)
        return 1;

    DWORD_PTR length = 0;

    if (! SendMessageTimeoutW (edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return 1;

    std::wstring text (static_cast<size_t> (length) + 1, L'\0');
    DWORD_PTR copied = 0;

    if (! SendMessageTimeoutW (edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM> (text.data()),
                               SMTO_ABORTIFHUNG, 5000, &copied))
        return 1;

    text.resize (static_cast<size_t> (copied));
    const int bytes = WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8 (static_cast<size_t> (bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    std::fwrite (utf8.data(), 1, utf8.size(), stdout);
    return 0;
}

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
            std::printf ("%llu\n", millisecondsSince1970());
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

LRESULT CALLBACK logPointerMove (int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == WM_MOUSEMOVE)
    {
        const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*> (lParam);
        std::printf ("move %ld %ld %llu\n", event->pt.x, event->pt.y, millisecondsSince1970());
        std::fflush (stdout);
    }

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

LRESULT CALLBACK inputWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
    {
        std::printf ("key %02lx %llu\n", static_cast<unsigned long> (wParam), millisecondsSince1970());
        std::fflush (stdout);
        return 0;
    }

    return DefWindowProcW (window, message, wParam, lParam);
}

int showInputWindow (int x, int y, int width, int height, int seconds)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = inputWindowProc;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.hCursor = LoadCursorW (nullptr, IDC_IBEAM);
    windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (WHITE_BRUSH));
    windowClass.lpszClassName = L"VerbalynxProbeInput";
    RegisterClassW (&windowClass);
    const HWND window = CreateWindowExW (0, windowClass.lpszClassName, L"Probe input", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                         x, y, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    HHOOK hook = SetWindowsHookExW (WH_MOUSE_LL, logPointerMove, GetModuleHandleW (nullptr), 0);

    if (window == nullptr || hook == nullptr)
        return 1;

    std::printf ("ready\n");
    std::fflush (stdout);
    SetTimer (nullptr, 0, static_cast<UINT> (seconds) * 1000, nullptr);
    MSG message;

    while (GetMessageW (&message, nullptr, 0, 0) > 0 && ! (message.message == WM_TIMER && message.hwnd == nullptr))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }

    UnhookWindowsHookEx (hook);
    DestroyWindow (window);
    return 0;
}

// Three formats a browser leaves after a copy: the text, its HTML and an image.
UINT htmlFormat() { return RegisterClipboardFormatW (L"HTML Format"); }
const UINT richFormats[] = { CF_UNICODETEXT, 0 /* HTML */, CF_DIB };

int setRichClipboard (const wchar_t* text)
{
    std::string utf8 (static_cast<size_t> (WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, -1, utf8.data(), static_cast<int> (utf8.size()), nullptr, nullptr);
    utf8.pop_back();
    const std::string html = "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\n<html><body><b>" + utf8 + "</b></body></html>";

    const std::string dib = smallDib();
    const std::string unicode (reinterpret_cast<const char*> (text), (std::wcslen (text) + 1) * sizeof (wchar_t));

    if (! OpenClipboard (nullptr))
        return 1;

    EmptyClipboard();
    bool ok = true;

    for (const auto& [format, data] : { std::make_pair (static_cast<UINT> (CF_UNICODETEXT), unicode),
                                        std::make_pair (htmlFormat(), html), std::make_pair (static_cast<UINT> (CF_DIB), dib) })
    {
        HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, data.size());
        std::memcpy (GlobalLock (memory), data.data(), data.size());
        GlobalUnlock (memory);
        ok = SetClipboardData (format, memory) != nullptr && ok;
    }

    CloseClipboard();
    return ok ? 0 : 1;
}

int dumpRichClipboard()
{
    if (! OpenClipboard (nullptr))
        return 1;

    for (UINT format : richFormats)
    {
        if (format == 0)
            format = htmlFormat();

        std::printf ("%u ", format);

        if (HANDLE data = GetClipboardData (format))
        {
            const auto* bytes = static_cast<const unsigned char*> (GlobalLock (data));
            size_t size = GlobalSize (data);

            // Trailing zeros may be allocation padding; they are left out on
            // both sides of a comparison alike.
            while (size > 0 && bytes[size - 1] == 0)
                --size;

            for (size_t i = 0; i < size; ++i)
                std::printf ("%02x", bytes[i]);

            GlobalUnlock (data);
        }
        else
        {
            std::printf ("missing");
        }

        std::printf ("\n");
    }

    CloseClipboard();
    return 0;
}

int holdClipboard (int milliseconds)
{
    // With a window, as programs open it (under Wine two openers without a
    // window are not told apart).
    const HWND window = CreateWindowExW (0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

    if (! OpenClipboard (window))
        return 1;

    std::printf ("held\n");
    std::fflush (stdout);
    Sleep (static_cast<DWORD> (milliseconds));
    CloseClipboard();
    std::printf ("released\n");
    std::fflush (stdout);
    return 0;
}

int terminateProcess (DWORD processId)
{
    HANDLE process = OpenProcess (PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);

    if (process == nullptr)
        return 1;

    const bool ended = TerminateProcess (process, 1) && WaitForSingleObject (process, 10000) == WAIT_OBJECT_0;
    CloseHandle (process);
    return ended ? 0 : 1;
}

int countProcesses (const wchar_t* exeName)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPPROCESS, 0);

    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;

    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof (entry);
    int count = 0;

    for (BOOL more = Process32FirstW (snapshot, &entry); more; more = Process32NextW (snapshot, &entry))
        if (_wcsicmp (entry.szExeFile, exeName) == 0)
            ++count;

    CloseHandle (snapshot);
    std::printf ("%d\n", count);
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

int hookLibraryReachedThisProcess()
{
    // A message sent to a window of this process passes every global
    // WH_CALLWNDPROC hook, and the system maps the hook's library here for it.
    const HWND window = CreateWindowExW (0, L"STATIC", L"hooked", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SendMessageW (window, WM_NULL, 0, 0);
    DestroyWindow (window);
    return GetModuleHandleW (L"Verbalynx_hook_x32.dll") != nullptr ? 0 : 1;
}

std::string utf8Of (const wchar_t* text, int length = -1)
{
    const int bytes = WideCharToMultiByte (CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8 (static_cast<size_t> (bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
    if (length < 0 && ! utf8.empty())
        utf8.pop_back();
    return utf8;
}

HGLOBAL memoryWith (const void* bytes, size_t size)
{
    HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, size);
    if (memory != nullptr)
    {
        std::memcpy (GlobalLock (memory), bytes, size);
        GlobalUnlock (memory);
    }
    return memory;
}

HWND messageWindow (const wchar_t* className, WNDPROC procedure)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW (&windowClass);
    return CreateWindowExW (0, className, className, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

void runMessageLoop (int seconds)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG> (seconds) * 1000;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64())
    {
        MsgWaitForMultipleObjects (0, nullptr, FALSE, static_cast<DWORD> (end - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW (&message);
    }
}

const wchar_t* const renderedOnRequest[20] = {
    L"Rich Text Format", L"PNG", L"Rich Text Format Without Objects", L"JFIF", L"GIF", L"UniformResourceLocatorW",
    L"Biff12", L"Biff8", L"Biff5", L"XML Spreadsheet", L"Csv", L"Link", L"Hyperlink", L"Embed Source",
    L"Object Descriptor", L"Link Source", L"Link Source Descriptor", L"DataObject", L"Ole Private Data", L"Wk1",
};

LRESULT CALLBACK spreadsheetProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENDERFORMAT)
    {
        wchar_t name[128] = {};
        GetClipboardFormatNameW (static_cast<UINT> (wParam), name, 127);
        std::printf ("render %s\n", utf8Of (name).c_str());
        std::fflush (stdout);
        Sleep (1000);
        const std::string data = "rendered " + utf8Of (name);
        SetClipboardData (static_cast<UINT> (wParam), memoryWith (data.c_str(), data.size() + 1));
        return 0;
    }
    if (message == WM_RENDERALLFORMATS)
        return 0; // gone with this program
    return DefWindowProcW (window, message, wParam, lParam);
}

int ownLikeASpreadsheet (int seconds)
{
    const HWND window = messageWindow (L"VerbalynxProbeSpreadsheet", spreadsheetProcedure);
    if (window == nullptr || ! OpenClipboard (window))
        return 1;
    EmptyClipboard();

    const size_t workbookSize = 300u * 1024u * 1024u;
    HGLOBAL workbook = GlobalAlloc (GMEM_MOVEABLE, workbookSize);
    if (workbook == nullptr)
        return 1;
    std::memset (GlobalLock (workbook), 'w', workbookSize);
    GlobalUnlock (workbook);
    bool ok = SetClipboardData (RegisterClipboardFormatW (L"Native Workbook"), workbook) != nullptr;

    const wchar_t text[] = L"Cells copied from a workbook";
    const std::string html = "Version:0.9\r\n<table><tr><td>Cells copied from a workbook</td></tr></table>";
    const std::string dib = smallDib();
    ok = SetClipboardData (CF_UNICODETEXT, memoryWith (text, sizeof (text))) != nullptr && ok;
    ok = SetClipboardData (htmlFormat(), memoryWith (html.c_str(), html.size() + 1)) != nullptr && ok;
    ok = SetClipboardData (CF_DIB, memoryWith (dib.data(), dib.size())) != nullptr && ok;

    for (const wchar_t* name : renderedOnRequest)
        SetClipboardData (RegisterClipboardFormatW (name), nullptr);

    CloseClipboard();
    if (! ok)
        return 1;

    std::printf ("ready\n");
    std::fflush (stdout);
    runMessageLoop (seconds);
    return 0;
}

LRESULT CALLBACK formatLogProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CLIPBOARDUPDATE)
        return DefWindowProcW (window, message, wParam, lParam);

    // The program may hold it a moment; a monitor retries as Windows' own do.
    bool open = false;
    for (int attempt = 0; attempt < 100 && ! (open = OpenClipboard (window) != FALSE); ++attempt)
        Sleep (10);
    if (! open)
    {
        std::printf ("%lu|(busy)|\n", GetClipboardSequenceNumber());
        std::fflush (stdout);
        return 0;
    }

    std::string text, names;
    if (HANDLE data = GetClipboardData (CF_UNICODETEXT))
    {
        if (const auto* chars = static_cast<const wchar_t*> (GlobalLock (data)))
        {
            text = utf8Of (chars, static_cast<int> (std::min<size_t> (wcsnlen (chars, GlobalSize (data) / 2), 60)));
            GlobalUnlock (data);
        }
    }
    for (UINT format = EnumClipboardFormats (0); format != 0; format = EnumClipboardFormats (format))
    {
        wchar_t name[128] = {};
        const int length = GetClipboardFormatNameW (format, name, 127);
        names += (names.empty() ? "" : ",") + (length > 0 ? utf8Of (name) : "#" + std::to_string (format));
    }
    const DWORD sequence = GetClipboardSequenceNumber();
    CloseClipboard();

    std::printf ("%lu|%s|%s\n", sequence, text.c_str(), names.c_str());
    std::fflush (stdout);
    return 0;
}

int logFormats (int seconds)
{
    const HWND window = messageWindow (L"VerbalynxProbeFormatLog", formatLogProcedure);
    if (window == nullptr || ! AddClipboardFormatListener (window))
        return 1;
    std::printf ("ready\n");
    std::fflush (stdout);
    runMessageLoop (seconds);
    RemoveClipboardFormatListener (window);
    return 0;
}

int printScreen()
{
    using GetDpiForSystemFunction = UINT (WINAPI*) ();
    const auto getDpiForSystem = reinterpret_cast<GetDpiForSystemFunction> (
        reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"user32.dll"), "GetDpiForSystem")));
    RECT work {};
    SystemParametersInfoW (SPI_GETWORKAREA, 0, &work, 0);
    APPBARDATA taskbar {};
    taskbar.cbSize = sizeof (taskbar);
    const bool reported = SHAppBarMessage (ABM_GETTASKBARPOS, &taskbar) != 0;
    std::printf ("dpi %u\nwork %ld %ld %ld %ld\n", getDpiForSystem != nullptr ? getDpiForSystem() : 96u,
                 work.left, work.top, work.right, work.bottom);

    if (reported)
        std::printf ("taskbar %u %ld %ld %ld %ld\n", taskbar.uEdge, taskbar.rc.left, taskbar.rc.top, taskbar.rc.right, taskbar.rc.bottom);

    return 0;
}

HWND windowFromArgument (const wchar_t* text)
{
    return reinterpret_cast<HWND> (static_cast<UINT_PTR> (_wcstoui64 (text, nullptr, 10)));
}

int printRegionBox (HWND window)
{
    RECT r {}, box {};

    if (! GetWindowRect (window, &r))
        return 1;

    HRGN region = CreateRectRgn (0, 0, 0, 0);

    if (GetWindowRgn (window, region) == ERROR)
        std::printf ("none %ld %ld\n", r.right - r.left, r.bottom - r.top);
    else
    {
        GetRgnBox (region, &box);
        std::printf ("%ld %ld %ld %ld %ld %ld\n", box.left, box.top, box.right, box.bottom, r.right - r.left, r.bottom - r.top);
    }

    DeleteObject (region);
    return 0;
}

int waitVisible (HWND window, int milliseconds)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG> (milliseconds);
    std::printf ("ready\n");
    std::fflush (stdout);

    while (GetTickCount64() < end)
    {
        if (IsWindowVisible (window))
        {
            std::printf ("visible\n");
            return 0;
        }

        Sleep (2);
    }

    return 1;
}

struct VisibleCount
{
    DWORD process;
    int count = 0;
};

BOOL CALLBACK countVisibleProgramWindow (HWND window, LPARAM parameter)
{
    auto& visible = *reinterpret_cast<VisibleCount*> (parameter);
    DWORD process = 0;
    GetWindowThreadProcessId (window, &process);
    wchar_t className[256] = {};
    GetClassNameW (window, className, 256);

    if (process == visible.process && IsWindowVisible (window) && std::wcsncmp (className, L"VERBALYNX_", 10) == 0)
        ++visible.count;

    return TRUE;
}

int watchWindows (DWORD process, int milliseconds)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG> (milliseconds);
    std::printf ("ready\n");
    std::fflush (stdout);
    int last = -1;

    while (GetTickCount64() < end)
    {
        VisibleCount visible { process };
        EnumWindows (countVisibleProgramWindow, reinterpret_cast<LPARAM> (&visible));

        if (visible.count != last)
        {
            std::printf ("windows %d\n", visible.count);
            std::fflush (stdout);
            last = visible.count;
        }

        Sleep (2);
    }

    return 0;
}

int wmain (int argc, wchar_t** argv)
{
    if (argc > 3 && std::wcscmp (argv[1], L"watchwindows") == 0)
        return watchWindows (static_cast<DWORD> (_wtoi (argv[2])), _wtoi (argv[3]));

    if (argc > 1 && std::wcscmp (argv[1], L"screen") == 0)
        return printScreen();

    if (argc > 2 && std::wcscmp (argv[1], L"regionbox") == 0)
        return printRegionBox (windowFromArgument (argv[2]));

    if (argc > 3 && std::wcscmp (argv[1], L"waitvisible") == 0)
        return waitVisible (windowFromArgument (argv[2]), _wtoi (argv[3]));

    if (argc > 1 && std::wcscmp (argv[1], L"hooked") == 0)
        return hookLibraryReachedThisProcess();

    if (argc > 2 && std::wcscmp (argv[1], L"version") == 0)
        return printFileVersion (argv[2]);

    if (argc > 2 && std::wcscmp (argv[1], L"processversion") == 0)
        return printProcessVersion (static_cast<DWORD> (_wtoi (argv[2])));

    if (argc > 2 && std::wcscmp (argv[1], L"shortcut") == 0)
        return printShortcut (argv[2]);

    if (argc > 2 && std::wcscmp (argv[1], L"countprocesses") == 0)
        return countProcesses (argv[2]);

    if (argc > 6 && std::wcscmp (argv[1], L"inputwindow") == 0)
        return showInputWindow (_wtoi (argv[2]), _wtoi (argv[3]), _wtoi (argv[4]), _wtoi (argv[5]), _wtoi (argv[6]));

    if (argc > 2 && std::wcscmp (argv[1], L"setclipboardrich") == 0)
        return setRichClipboard (argv[2]);

    if (argc > 1 && std::wcscmp (argv[1], L"dumpclipboard") == 0)
        return dumpRichClipboard();

    if (argc > 2 && std::wcscmp (argv[1], L"spreadsheetowner") == 0)
        return ownLikeASpreadsheet (_wtoi (argv[2]));

    if (argc > 2 && std::wcscmp (argv[1], L"formatlog") == 0)
        return logFormats (_wtoi (argv[2]));

    if (argc > 2 && std::wcscmp (argv[1], L"holdclipboard") == 0)
        return holdClipboard (_wtoi (argv[2]));

    if (argc > 2 && std::wcscmp (argv[1], L"terminate") == 0)
        return terminateProcess (static_cast<DWORD> (_wtoi (argv[2])));

    if (argc > 2 && std::wcscmp (argv[1], L"keylog") == 0)
        return logKeys (_wtoi (argv[2]));

    if (argc > 3 && std::wcscmp (argv[1], L"waitwindow") == 0)
        return waitForWindow (argv[2], argv[3]);

    if (argc > 1 && std::wcscmp (argv[1], L"clipboard") == 0)
        return printClipboardText();

    if (argc > 1 && std::wcscmp (argv[1], L"notepadtext") == 0)
        return printNotepadText();

    if (argc > 2 && std::wcscmp (argv[1], L"setclipboard") == 0)
        return setClipboardText (argv[2]);

    EnumWindows (printWindow, 0);
    return 0;
}
