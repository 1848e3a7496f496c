// Test and benchmark helper for the capture, run under Wine:
//
// "copywindow X Y W H SECONDS TEXT..." shows a window there that stands in
// for an application that writes the clipboard twice for one copy (as some
// editors, clipboard managers and remote-desktop relays do): at each Ctrl+C
// it puts the next TEXT on the clipboard, then at once again, holding the
// clipboard open a moment during the second write. At each Ctrl+V it prints
// "paste TEXT" with what the clipboard holds (UTF-8). It prints "ready" once
// it is up and "copied TEXT" after each pair of writes.
//
// "floor RUNS" measures what a capture under Wine cannot go below, with the
// application in front (notepad) holding a selection: its copy round trip
// (Ctrl+C sent until the clipboard change is announced) and the time to show
// a bare, hidden popup window of the bubble's size (shown and painted). It
// prints "copy-round-trip MEDIAN WORST" and "popup-show MEDIAN WORST" in ms.
//
// "requests LIBCURL URL RUNS [REFERER [PAUSE]]" makes RUNS GET requests to URL
// through that libcurl DLL, PAUSE ms apart (20 by default), once over one
// handle (its connection kept between requests) and once with a new handle
// each time, and prints for each way the median
// of libcurl's own time marks (connected, request sent, first byte, done),
// the time around curl_easy_perform, and the connections it opened.
// "sockets PORT PATH RUNS" makes RUNS GET requests for PATH to 127.0.0.1:PORT
// over one kept connection with Winsock alone, waiting for each answer in
// turns in two ways: a blocking recv, and select() until the socket is
// readable (how libcurl waits); it prints the median and worst of each.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
double nowMilliseconds()
{
    static LARGE_INTEGER frequency {};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency (&frequency);
    LARGE_INTEGER now {};
    QueryPerformanceCounter (&now);
    return 1000.0 * static_cast<double> (now.QuadPart) / static_cast<double> (frequency.QuadPart);
}

bool writeClipboardText (HWND owner, const std::wstring& text, DWORD holdMilliseconds)
{
    const size_t bytes = (text.size() + 1) * sizeof (wchar_t);
    HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, bytes);

    if (memory == nullptr || ! OpenClipboard (owner))
        return false;

    std::memcpy (GlobalLock (memory), text.c_str(), bytes);
    GlobalUnlock (memory);
    EmptyClipboard();
    const bool ok = SetClipboardData (CF_UNICODETEXT, memory) != nullptr;

    if (holdMilliseconds > 0)
        Sleep (holdMilliseconds);

    CloseClipboard();
    return ok;
}

std::string clipboardTextUtf8 (HWND owner)
{
    std::string utf8;

    if (! OpenClipboard (owner))
        return utf8;

    if (HANDLE data = GetClipboardData (CF_UNICODETEXT))
    {
        if (const auto* text = static_cast<const wchar_t*> (GlobalLock (data)))
        {
            const int size = WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            utf8.assign (static_cast<size_t> (size > 0 ? size - 1 : 0), '\0');
            WideCharToMultiByte (CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
            GlobalUnlock (data);
        }
    }

    CloseClipboard();
    return utf8;
}

std::vector<std::wstring> copyTexts;
size_t nextCopy = 0;

LRESULT CALLBACK copyWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool control = (GetKeyState (VK_CONTROL) & 0x8000) != 0;

    if (message == WM_KEYDOWN && control && wParam == 'C' && ! copyTexts.empty())
    {
        const std::wstring& text = copyTexts[std::min (nextCopy++, copyTexts.size() - 1)];
        // The second write keeps the clipboard for a moment: whoever reads
        // after the first finds it busy and waits, while the second change
        // is announced.
        writeClipboardText (window, text, 0);
        writeClipboardText (window, text, 200);
        std::printf ("copied %ls\n", text.c_str());
        std::fflush (stdout);
        return 0;
    }

    if (message == WM_KEYDOWN && control && wParam == 'V')
    {
        std::printf ("paste %s\n", clipboardTextUtf8 (window).c_str());
        std::fflush (stdout);
        return 0;
    }

    return DefWindowProcW (window, message, wParam, lParam);
}

int showCopyWindow (int x, int y, int width, int height, int seconds, std::vector<std::wstring> texts)
{
    copyTexts = std::move (texts);
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = copyWindowProc;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.hCursor = LoadCursorW (nullptr, IDC_IBEAM);
    windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (WHITE_BRUSH));
    windowClass.lpszClassName = L"VerbalynxCopyTwice";
    RegisterClassW (&windowClass);
    const HWND window = CreateWindowExW (0, windowClass.lpszClassName, L"Copy twice", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                         x, y, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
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

    DestroyWindow (window);
    return 0;
}

//==============================================================================
bool clipboardUpdated = false;

LRESULT CALLBACK listenerProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLIPBOARDUPDATE)
    {
        clipboardUpdated = true;
        return 0;
    }

    if (message == WM_PAINT)
    {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint (window, &paint);
        RECT r {};
        GetClientRect (window, &r);
        FillRect (dc, &r, static_cast<HBRUSH> (GetStockObject (LTGRAY_BRUSH)));
        DrawTextW (dc, L"La casa es muy grande.", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint (window, &paint);
        return 0;
    }

    return DefWindowProcW (window, message, wParam, lParam);
}

// Handles messages until the clipboard has changed, at most `milliseconds`.
bool waitForClipboardUpdate (int milliseconds)
{
    const double end = nowMilliseconds() + milliseconds;

    while (! clipboardUpdated && nowMilliseconds() < end)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW (&message);
        if (! clipboardUpdated)
            MsgWaitForMultipleObjects (0, nullptr, FALSE, 5, QS_ALLINPUT);
    }

    return clipboardUpdated;
}

void sendCopyKeys()
{
    INPUT keys[4] {};
    const WORD order[4] = { VK_CONTROL, 'C', 'C', VK_CONTROL };

    for (int i = 0; i < 4; ++i)
    {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }

    SendInput (4, keys, sizeof (INPUT));
}

void printSummary (const char* name, std::vector<double> values)
{
    if (values.empty())
    {
        std::printf ("%s none\n", name);
        return;
    }

    std::sort (values.begin(), values.end());
    std::printf ("%s %.1f %.1f\n", name, values[(values.size() - 1) / 2], values.back());
}

int measureFloor (int runs)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = listenerProc;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"VerbalynxFloor";
    RegisterClassW (&windowClass);

    const HWND listener = CreateWindowExW (0, windowClass.lpszClassName, L"floor", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                           nullptr, windowClass.hInstance, nullptr);
    // Hidden, as the bubble is between results; about its size.
    const HWND popup = CreateWindowExW (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.lpszClassName,
                                        L"popup", WS_POPUP, 409, 321, 260, 110, nullptr, nullptr, windowClass.hInstance, nullptr);

    if (listener == nullptr || popup == nullptr || ! AddClipboardFormatListener (listener))
        return 1;

    std::vector<double> copies, shows;

    for (int run = 0; run < runs; ++run)
    {
        // Something else on the clipboard first, so the copy is a change.
        clipboardUpdated = false;
        writeClipboardText (listener, L"floor " + std::to_wstring (run), 0);
        waitForClipboardUpdate (2000);

        clipboardUpdated = false;
        const double sent = nowMilliseconds();
        sendCopyKeys();

        if (waitForClipboardUpdate (2000))
            copies.push_back (nowMilliseconds() - sent);

        const double showing = nowMilliseconds();
        ShowWindow (popup, SW_SHOWNOACTIVATE);
        UpdateWindow (popup);
        shows.push_back (nowMilliseconds() - showing);
        ShowWindow (popup, SW_HIDE);

        // Let both settle, as the benchmark's captures do between runs.
        const double rest = nowMilliseconds() + 300;
        while (nowMilliseconds() < rest)
        {
            MSG message;
            while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW (&message);
            MsgWaitForMultipleObjects (0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }

    RemoveClipboardFormatListener (listener);
    DestroyWindow (popup);
    DestroyWindow (listener);
    printSummary ("copy-round-trip", copies);
    printSummary ("popup-show", shows);
    return copies.size() == static_cast<size_t> (runs) ? 0 : 1;
}
//==============================================================================
using CurlInit = void* (*)();
using CurlSetopt = int (*) (void*, int, ...);
using CurlPerform = int (*) (void*);
using CurlCleanup = void (*) (void*);
using CurlGetinfo = int (*) (void*, int, ...);

size_t discard (char*, size_t size, size_t count, void*) { return size * count; }

int measureRequests (const wchar_t* library, const wchar_t* url, int runs, const wchar_t* referer, DWORD pause)
{
    const HMODULE curl = LoadLibraryW (library);
    if (curl == nullptr)
        return 1;

    const auto init = reinterpret_cast<CurlInit> (reinterpret_cast<void*> (GetProcAddress (curl, "curl_easy_init")));
    const auto setopt = reinterpret_cast<CurlSetopt> (reinterpret_cast<void*> (GetProcAddress (curl, "curl_easy_setopt")));
    const auto perform = reinterpret_cast<CurlPerform> (reinterpret_cast<void*> (GetProcAddress (curl, "curl_easy_perform")));
    const auto cleanup = reinterpret_cast<CurlCleanup> (reinterpret_cast<void*> (GetProcAddress (curl, "curl_easy_cleanup")));
    const auto getinfo = reinterpret_cast<CurlGetinfo> (reinterpret_cast<void*> (GetProcAddress (curl, "curl_easy_getinfo")));
    if (init == nullptr || setopt == nullptr || perform == nullptr || cleanup == nullptr || getinfo == nullptr)
        return 1;

    char utf8Url[2048] = {}, utf8Referer[1024] = {};
    WideCharToMultiByte (CP_UTF8, 0, url, -1, utf8Url, sizeof (utf8Url) - 1, nullptr, nullptr);
    WideCharToMultiByte (CP_UTF8, 0, referer, -1, utf8Referer, sizeof (utf8Referer) - 1, nullptr, nullptr);

    constexpr int optUrl = 10002, optWriteFunction = 20011, optReferer = 10016;
    constexpr int infoConnect = 0x600000 + 52, infoPretransfer = 0x600000 + 53, infoStart = 0x600000 + 54,
                  infoTotal = 0x600000 + 50, infoConnects = 0x200000 + 26;

    for (const bool kept : { true, false })
    {
        std::vector<double> connected, sent, firstByte, done, around;
        long connections = 0;
        void* handle = kept ? init() : nullptr;

        for (int run = 0; run < runs + 1; ++run)
        {
            if (! kept)
                handle = init();

            setopt (handle, optUrl, utf8Url);
            setopt (handle, optReferer, utf8Referer);
            setopt (handle, optWriteFunction, &discard);
            const double before = nowMilliseconds();
            const int result = perform (handle);
            const double after = nowMilliseconds();
            long long t[4] = {};
            long opened = 0;
            getinfo (handle, infoConnect, &t[0]);
            getinfo (handle, infoPretransfer, &t[1]);
            getinfo (handle, infoStart, &t[2]);
            getinfo (handle, infoTotal, &t[3]);
            getinfo (handle, infoConnects, &opened);

            if (! kept)
                cleanup (handle);

            if (result != 0)
                return 1;

            if (run == 0)
                continue; // the first opens the connection in both ways

            connected.push_back (t[0] / 1000.0);
            sent.push_back (t[1] / 1000.0);
            firstByte.push_back (t[2] / 1000.0);
            done.push_back (t[3] / 1000.0);
            around.push_back (after - before);
            connections += opened;
            Sleep (pause);
        }

        if (kept)
            cleanup (handle);

        const char* way = kept ? "kept" : "fresh";
        std::printf ("%s connections %ld of %d\n", way, connections, runs);
        const std::pair<const char*, std::vector<double>*> marks[] = {
            { "connected", &connected }, { "sent", &sent }, { "first-byte", &firstByte }, { "done", &done }, { "perform", &around }
        };
        for (const auto& [name, values] : marks)
            printSummary ((std::string (way) + " " + name).c_str(), *values);
    }

    return 0;
}
// Reads one answer with a Content-Length from the connection; false when the
// connection failed or closed first.
bool readAnswer (SOCKET connection, bool selectFirst)
{
    std::string received;

    for (;;)
    {
        if (selectFirst)
        {
            fd_set readable;
            FD_ZERO (&readable);
            FD_SET (connection, &readable);
            timeval limit { 10, 0 };
            if (select (0, &readable, nullptr, nullptr, &limit) != 1)
                return false;
        }

        char block[4096];
        const int count = recv (connection, block, sizeof (block), 0);
        if (count <= 0)
            return false;

        received.append (block, static_cast<size_t> (count));
        const auto headerEnd = received.find ("\r\n\r\n");
        if (headerEnd == std::string::npos)
            continue;

        auto lengthAt = received.find ("Content-Length:");
        if (lengthAt == std::string::npos || lengthAt > headerEnd)
            return false;

        const size_t length = std::strtoul (received.c_str() + lengthAt + 15, nullptr, 10);
        if (received.size() >= headerEnd + 4 + length)
            return true;
    }
}

int measureSockets (int port, const wchar_t* path, int runs)
{
    WSADATA data {};
    if (WSAStartup (MAKEWORD (2, 2), &data) != 0)
        return 1;

    SOCKET connection = socket (AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (static_cast<u_short> (port));
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (connection == INVALID_SOCKET || connect (connection, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        return 1;

    BOOL noDelay = TRUE;
    setsockopt (connection, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*> (&noDelay), sizeof (noDelay));

    char utf8Path[2048] = {};
    WideCharToMultiByte (CP_UTF8, 0, path, -1, utf8Path, sizeof (utf8Path) - 1, nullptr, nullptr);
    const std::string request = std::string ("GET ") + utf8Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";

    std::vector<double> byRecv, bySelect;

    // The first of each way only warms up; then the two ways take turns.
    for (int run = 0; run < 2 * (runs + 1); ++run)
    {
        const bool selectFirst = (run % 2) == 1;
        const double before = nowMilliseconds();
        if (send (connection, request.data(), static_cast<int> (request.size()), 0) != static_cast<int> (request.size())
            || ! readAnswer (connection, selectFirst))
            return 1;

        if (run >= 2)
            (selectFirst ? bySelect : byRecv).push_back (nowMilliseconds() - before);
        Sleep (20);
    }

    closesocket (connection);
    printSummary ("sockets recv", byRecv);
    printSummary ("sockets select", bySelect);
    return 0;
}
} // namespace

int wmain (int argc, wchar_t** argv)
{
    if (argc > 6 && std::wcscmp (argv[1], L"copywindow") == 0)
        return showCopyWindow (_wtoi (argv[2]), _wtoi (argv[3]), _wtoi (argv[4]), _wtoi (argv[5]), _wtoi (argv[6]),
                               std::vector<std::wstring> (argv + 7, argv + argc));

    if (argc > 2 && std::wcscmp (argv[1], L"floor") == 0)
        return measureFloor (_wtoi (argv[2]));

    if (argc > 4 && std::wcscmp (argv[1], L"requests") == 0)
        return measureRequests (argv[2], argv[3], _wtoi (argv[4]), argc > 5 ? argv[5] : L"",
                                argc > 6 ? static_cast<DWORD> (_wtoi (argv[6])) : 20);

    if (argc > 4 && std::wcscmp (argv[1], L"sockets") == 0)
        return measureSockets (_wtoi (argv[2]), argv[3], _wtoi (argv[4]));

    std::fprintf (stderr, "usage: capture_helper copywindow X Y W H SECONDS TEXT... | floor RUNS"
                          " | requests LIBCURL URL RUNS [REFERER [PAUSE]] | sockets PORT PATH RUNS\n");
    return 2;
}
