#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/ClipboardBackup.h"
#include "capture/ClipboardWin32.h"
#include "tests/tools/SmallDib.h"

using namespace verbalynx;

// The real clipboard under the capture's backup: every memory format comes
// back byte for byte, and a clipboard held open by another thread is
// reported as busy instead of being taken for an empty one.
namespace
{
struct Format
{
    UINT format;
    std::string bytes;
};

void putOnClipboard (const std::vector<Format>& formats)
{
    ASSERT_TRUE (OpenClipboard (nullptr));
    EmptyClipboard();
    for (const auto& f : formats)
    {
        HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, f.bytes.size());
        std::memcpy (GlobalLock (memory), f.bytes.data(), f.bytes.size());
        GlobalUnlock (memory);
        SetClipboardData (f.format, memory);
    }
    CloseClipboard();
}

std::string readFormat (UINT format)
{
    std::string result;
    if (OpenClipboard (nullptr))
    {
        if (HANDLE data = GetClipboardData (format))
        {
            result.assign (static_cast<const char*> (GlobalLock (data)), GlobalSize (data));
            GlobalUnlock (data);
        }
        CloseClipboard();
    }
    return result;
}

std::string utf16 (const wchar_t* text)
{
    return std::string (reinterpret_cast<const char*> (text), (std::wcslen (text) + 1) * sizeof (wchar_t));
}

// Another program holding the clipboard open, as it would: with a window of
// its own (under Wine two openers without a window are not told apart).
DWORD WINAPI holdClipboard (void* parameter)
{
    auto* events = static_cast<HANDLE*> (parameter);
    const HWND window = CreateWindowExW (0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (OpenClipboard (window))
    {
        SetEvent (events[0]);
        WaitForSingleObject (events[1], 20000);
        CloseClipboard();
    }
    DestroyWindow (window);
    return 0;
}
} // namespace

TEST (ClipboardWin32, EveryMemoryFormatComesBackByteForByte)
{
    const UINT html = RegisterClipboardFormatW (L"HTML Format");
    const std::string text = utf16 (L"Hello"), markup = "Version:0.9\r\n<b>Hello</b>", dib = smallDib();
    putOnClipboard ({ { CF_UNICODETEXT, text }, { html, markup }, { CF_DIB, dib } });

    ClipboardWin32 port;
    Clipboard clipboard (port);
    ClipboardBackup backup;
    ASSERT_EQ (backup.save (clipboard), ClipboardBackup::Save::saved);
    EXPECT_FALSE (backup.formats.empty());

    ASSERT_EQ (clipboard.writeText ("5F0C2A1E-9B3D-4C7A-8E61-2D4B9A7C3F05"), ClipboardWrite::written);
    ASSERT_NE (readFormat (CF_UNICODETEXT), text);

    ASSERT_TRUE (backup.restore (clipboard));
    EXPECT_EQ (readFormat (CF_UNICODETEXT).substr (0, text.size()), text);
    EXPECT_EQ (readFormat (html).substr (0, markup.size()), markup);
    EXPECT_EQ (readFormat (CF_DIB).substr (0, dib.size()), dib);
}

TEST (ClipboardWin32, ABusyClipboardIsReportedAndAWriteLeavesItAlone)
{
    putOnClipboard ({ { CF_UNICODETEXT, utf16 (L"user text") } });

    HANDLE events[2] = { CreateEventW (nullptr, TRUE, FALSE, nullptr), CreateEventW (nullptr, TRUE, FALSE, nullptr) };
    HANDLE holder = CreateThread (nullptr, 0, holdClipboard, events, 0, nullptr);
    ASSERT_EQ (WaitForSingleObject (events[0], 20000), WAIT_OBJECT_0) << "the other thread could not open the clipboard";

    ClipboardWin32 port;
    Clipboard clipboard (port, { 3, 10 });
    juce::String text = "untouched";
    EXPECT_FALSE (clipboard.readText (text));
    EXPECT_EQ (text, "untouched");
    EXPECT_EQ (clipboard.writeText ("new"), ClipboardWrite::busy);

    SetEvent (events[1]);
    WaitForSingleObject (holder, 20000);
    CloseHandle (holder);
    CloseHandle (events[0]);
    CloseHandle (events[1]);

    EXPECT_TRUE (clipboard.readText (text));
    EXPECT_EQ (text, "user text");
}
