/*
 * Fills the system clipboard with plain Win32 calls, lets the port, Clipboard and ClipboardBackup
 * work on it, and reads most results back with plain calls, so the code under test does not vouch
 * for itself. The tests share the one clipboard of the session, and each starts by emptying it.
 * The port's writes go through one window kept for the whole run, because clipboard ownership is
 * tied to a window. The busy case uses a second thread and two events to fix the order: held,
 * tried, released, tried again.
 */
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
// The bytes are raw memory and may contain zeros; the string is only a container with a length.
struct Format
{
    UINT format;
    std::string bytes;
};

// Replaces the whole clipboard. A drawing passed in belongs to the system afterwards, so the
// caller must read what it needs from the handle first.
void putOnClipboard (const std::vector<Format>& formats, HENHMETAFILE drawing = nullptr)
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
    if (drawing != nullptr)
        SetClipboardData (CF_ENHMETAFILE, drawing);
    CloseClipboard();
}

std::string readFormat (UINT format)
{
    std::string result;
    if (OpenClipboard (nullptr))
    {
        if (HANDLE data = GetClipboardData (format))
        {
            // GlobalSize may be larger than the size that was asked for, so the result can have
            // extra bytes at the end. Callers therefore compare only the leading part.
            result.assign (static_cast<const char*> (GlobalLock (data)), GlobalSize (data));
            GlobalUnlock (data);
        }
        CloseClipboard();
    }
    return result;
}

// Includes the terminating null, as the clipboard format requires: "Hello" gives (5 + 1) * 2 = 12
// bytes.
std::string utf16 (const wchar_t* text)
{
    return std::string (reinterpret_cast<const char*> (text), (std::wcslen (text) + 1) * sizeof (wchar_t));
}

// Another program holding the clipboard open, as it would: with a window of
// its own (under Wine two openers without a window are not told apart).
DWORD WINAPI holdClipboard (void* parameter)
{
    // The first event reports that the clipboard is held, the second asks for its release. If
    // opening fails the first is never set, and the test's own wait runs out.
    auto* events = static_cast<HANDLE*> (parameter);
    const HWND window = CreateWindowExW (0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (OpenClipboard (window))
    {
        SetEvent (events[0]);
        // The limit frees the clipboard even if the test ends early and never sets the event.
        WaitForSingleObject (events[1], 20000);
        CloseClipboard();
    }
    DestroyWindow (window);
    return 0;
}

// Created on first use and then shared by the tests, so the owner stays the same window
// throughout. It belongs to the thread that calls first.
HWND ownWindow()
{
    static const HWND window = CreateWindowExW (0, L"STATIC", L"clipboard owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                nullptr, nullptr);
    return window;
}

// A small enhanced metafile (a rectangle), as drawing programs offer.
HENHMETAFILE smallMetafile()
{
    // Without a file name the metafile is kept in memory.
    const HDC dc = CreateEnhMetaFileW (nullptr, nullptr, nullptr, nullptr);
    Rectangle (dc, 1, 1, 20, 10);
    return CloseEnhMetaFile (dc);
}

// The first call, without a buffer, only returns the size; the second fills a string of that
// length.
std::string metafileBits (HENHMETAFILE metafile)
{
    std::string bits (GetEnhMetaFileBits (metafile, 0, nullptr), '\0');
    GetEnhMetaFileBits (metafile, static_cast<UINT> (bits.size()), reinterpret_cast<BYTE*> (bits.data()));
    return bits;
}

bool formatPresent (const wchar_t* name)
{
    // Registering a name that already exists returns its existing number, so this finds a format
    // another module registered. The query does not need the clipboard to be open.
    return IsClipboardFormatAvailable (RegisterClipboardFormatW (name)) != FALSE;
}
} // namespace

TEST (ClipboardWin32, EveryKeptFormatComesBackByteForByte)
{
    const UINT html = RegisterClipboardFormatW (L"HTML Format");
    const std::string text = utf16 (L"Hello"), markup = "Version:0.9\r\n<b>Hello</b>", dib = smallDib();
    const HENHMETAFILE drawing = smallMetafile();
    // Copied before putOnClipboard, which gives the handle away.
    const std::string drawingBits = metafileBits (drawing);
    putOnClipboard ({ { CF_UNICODETEXT, text }, { html, markup }, { CF_DIB, dib } }, drawing);

    ClipboardWin32 port (ownWindow());
    Clipboard clipboard (port);
    ClipboardBackup backup;
    ASSERT_EQ (backup.save (clipboard), ClipboardBackup::Save::saved);
    EXPECT_FALSE (backup.formats.empty());

    ASSERT_EQ (clipboard.writeText ("5F0C2A1E-9B3D-4C7A-8E61-2D4B9A7C3F05", ClipboardHistory::hidden), ClipboardWrite::written);
    // An ASSERT, because if the old text were still there the comparisons after the restore would
    // prove nothing.
    ASSERT_NE (readFormat (CF_UNICODETEXT), text);
    // Written with the program's own window, as its owner.
    EXPECT_EQ (GetClipboardOwner(), ownWindow());
    EXPECT_TRUE (formatPresent (L"ExcludeClipboardContentFromMonitorProcessing"));

    ASSERT_TRUE (backup.restore (clipboard));
    // Cut to the original length, since the memory block read back may be longer than the data.
    EXPECT_EQ (readFormat (CF_UNICODETEXT).substr (0, text.size()), text);
    EXPECT_EQ (readFormat (html).substr (0, markup.size()), markup);
    EXPECT_EQ (readFormat (CF_DIB).substr (0, dib.size()), dib);
    // The saved clipboard had no such mark; the restore adds it, so the clipboard history does not
    // record the user's old content again.
    EXPECT_TRUE (formatPresent (L"ExcludeClipboardContentFromMonitorProcessing"));
    ASSERT_TRUE (OpenClipboard (nullptr));
    // The handle still belongs to the clipboard: its bits are read before the close, and it is not
    // deleted.
    const auto restoredDrawing = static_cast<HENHMETAFILE> (GetClipboardData (CF_ENHMETAFILE));
    EXPECT_EQ (restoredDrawing != nullptr ? metafileBits (restoredDrawing) : std::string(), drawingBits);
    CloseClipboard();

    // The user's result stays visible to the history.
    ASSERT_EQ (clipboard.writeText ("Good morning", ClipboardHistory::shown), ClipboardWrite::written);
    EXPECT_FALSE (formatPresent (L"ExcludeClipboardContentFromMonitorProcessing"));
}

TEST (ClipboardWin32, AFormatLargerThanTheLimitIsNotCopied)
{
    const std::string big (100000, 'x');
    const UINT rtf = RegisterClipboardFormatW (L"Rich Text Format");
    putOnClipboard ({ { rtf, big } });

    ClipboardWin32 port (ownWindow());
    // The port's read works on an open clipboard, and opening is left to the caller here;
    // Clipboard does that itself in the other tests.
    ASSERT_TRUE (port.open());
    juce::MemoryBlock data;
    // One byte below the size, 99999 against 100000, is refused and leaves the block empty. The
    // limit is inclusive: exactly 100000 is read in full below.
    EXPECT_EQ (port.read (rtf, data, big.size() - 1), ClipboardRead::tooLarge);
    EXPECT_EQ (data.getSize(), 0u);
    EXPECT_EQ (port.read (rtf, data, big.size()), ClipboardRead::read);
    EXPECT_EQ (data.getSize(), big.size());
    EXPECT_EQ (port.read (CF_DIB, data, big.size()), ClipboardRead::absent);
    EXPECT_EQ (port.formatName (rtf), "Rich Text Format");
    port.close();
}

TEST (ClipboardWin32, ABusyClipboardIsReportedAndAWriteLeavesItAlone)
{
    putOnClipboard ({ { CF_UNICODETEXT, utf16 (L"user text") } });

    // Manual-reset events, initially unset. The array lives on this stack and the thread uses it
    // by pointer, so the thread must have finished before the test returns.
    HANDLE events[2] = { CreateEventW (nullptr, TRUE, FALSE, nullptr), CreateEventW (nullptr, TRUE, FALSE, nullptr) };
    HANDLE holder = CreateThread (nullptr, 0, holdClipboard, events, 0, nullptr);
    ASSERT_EQ (WaitForSingleObject (events[0], 20000), WAIT_OBJECT_0) << "the other thread could not open the clipboard";

    ClipboardWin32 port (ownWindow());
    Clipboard clipboard (port, { 3, 10 });
    juce::String text = "untouched";
    EXPECT_FALSE (clipboard.readText (text));
    // A failed read leaves the caller's string as it was, so busy cannot be mistaken for empty
    // text.
    EXPECT_EQ (text, "untouched");
    EXPECT_EQ (clipboard.writeText ("new", ClipboardHistory::hidden), ClipboardWrite::busy);

    SetEvent (events[1]);
    // Waiting for the thread to end, not just signalling it, makes sure the clipboard is closed
    // before the next read and the events are no longer in use when they are closed.
    WaitForSingleObject (holder, 20000);
    CloseHandle (holder);
    CloseHandle (events[0]);
    CloseHandle (events[1]);

    // The same Clipboard object works again once the holder is gone, and the old text shows that
    // the busy write changed nothing.
    EXPECT_TRUE (clipboard.readText (text));
    EXPECT_EQ (text, "user text");
}

// A GDI bitmap alone is kept through the DIB the system makes of it, and
// comes back as a bitmap; data private to its owner alone is left alone.
TEST (ClipboardWin32, GdiAndPrivateClipboards)
{
    ClipboardWin32 port (ownWindow());
    Clipboard clipboard (port);

    // Two pixels in one row at 32 bits each: 2 * 4 = 8 bytes.
    const unsigned char pixels[8] = { 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88 };
    ASSERT_TRUE (OpenClipboard (nullptr));
    EmptyClipboard();
    ASSERT_NE (SetClipboardData (CF_BITMAP, CreateBitmap (2, 1, 1, 32, pixels)), nullptr);
    CloseClipboard();

    ClipboardBackup backup;
    ASSERT_EQ (backup.save (clipboard), ClipboardBackup::Save::saved);
    ASSERT_EQ (clipboard.writeText ("5F0C2A1E-9B3D-4C7A-8E61-2D4B9A7C3F05", ClipboardHistory::hidden), ClipboardWrite::written);
    ASSERT_TRUE (backup.restore (clipboard));
    EXPECT_TRUE (IsClipboardFormatAvailable (CF_BITMAP));
    EXPECT_FALSE (IsClipboardFormatAvailable (CF_UNICODETEXT));

    // A private format alone: its handle means something to its owner only.
    ASSERT_TRUE (OpenClipboard (nullptr));
    EmptyClipboard();
    ASSERT_NE (SetClipboardData (CF_PRIVATEFIRST, GlobalAlloc (GMEM_MOVEABLE, 16)), nullptr);
    CloseClipboard();
    // The system raises this number whenever the clipboard content changes, so an equal value
    // afterwards shows that the refused save wrote and emptied nothing.
    const DWORD sequence = GetClipboardSequenceNumber();
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::cannotKeep);
    EXPECT_EQ (GetClipboardSequenceNumber(), sequence);
    EXPECT_TRUE (IsClipboardFormatAvailable (CF_PRIVATEFIRST));
}
