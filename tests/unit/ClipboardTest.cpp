#include <gtest/gtest.h>

#include "CaptureFakes.h"
#include "capture/ClipboardBackup.h"

using namespace verbalynx;
using namespace verbalynx::testing;

namespace
{
constexpr unsigned html = 0xC0A5, rtf = 0xC0B1;

juce::MemoryBlock units (std::initializer_list<std::uint16_t> values)
{
    juce::MemoryBlock data;
    for (auto v : values)
    {
        const unsigned char pair[2] = { static_cast<unsigned char> (v & 0xFF), static_cast<unsigned char> (v >> 8) };
        data.append (pair, 2);
    }
    return data;
}

juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> points)
{
    std::vector<juce::juce_wchar> text (points);
    text.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (text.data()));
}
} // namespace

TEST (Clipboard, MemoryAndTextFormats)
{
    const struct { unsigned format; bool memory, text; } table[] = {
        { 1, true, true },        // CF_TEXT
        { 2, false, false },      // CF_BITMAP: a GDI handle
        { 3, false, false },      // CF_METAFILEPICT: holds a metafile handle
        { 7, true, true },        // CF_OEMTEXT
        { 8, true, false },       // CF_DIB
        { 9, false, false },      // CF_PALETTE
        { 13, true, true },       // CF_UNICODETEXT
        { 14, false, false },     // CF_ENHMETAFILE
        { 15, true, false },      // CF_HDROP: a file list
        { 16, true, true },       // CF_LOCALE
        { 17, true, false },      // CF_DIBV5
        { 0x80, false, false },   // CF_OWNERDISPLAY
        { 0x81, true, false },    // CF_DSPTEXT
        { 0x82, false, false },   // CF_DSPBITMAP
        { 0x200, false, false },  // private: meaningful to its owner only
        { 0x3FF, false, false },  // GDI object range
        { 0xC000, true, false },  // registered formats
        { 0xFFFF, true, false },
        { 0, false, false },
        { 99, false, false },     // not a standard format
    };

    for (const auto& row : table)
    {
        EXPECT_EQ (isMemoryFormat (row.format), row.memory) << row.format;
        EXPECT_EQ (isTextFormat (row.format), row.text) << row.format;
    }
}

TEST (Clipboard, TextDataIsUtf16WithATerminator)
{
    const juce::String emoji = fromCodePoints ({ 'a', 0x1F600, 0xE9 });
    EXPECT_EQ (clipboardDataFromText (emoji), units ({ 'a', 0xD83D, 0xDE00, 0xE9, 0 }));
    EXPECT_EQ (textFromClipboardData (clipboardDataFromText (emoji)), emoji);

    const struct { const char* name; juce::MemoryBlock data; juce::String text; } table[] = {
        { "stops at the terminator", units ({ 'a', 'b', 0, 'c' }), "ab" },
        { "no terminator", units ({ 'a', 'b' }), "ab" },
        { "odd byte at the end", [] { auto d = units ({ 'a' }); d.append ("x", 1); return d; }(), "a" },
        { "lone high surrogate at the end", units ({ 'a', 0xD83D }), fromCodePoints ({ 'a', 0xFFFD }) },
        { "lone high surrogate before a letter", units ({ 0xD83D, 'b', 0 }), fromCodePoints ({ 0xFFFD, 'b' }) },
        { "lone low surrogate", units ({ 0xDE00, 'b', 0 }), fromCodePoints ({ 0xFFFD, 'b' }) },
        { "empty", juce::MemoryBlock(), "" },
    };

    for (const auto& row : table)
        EXPECT_EQ (textFromClipboardData (row.data), row.text) << row.name;
}

TEST (Clipboard, ABusyClipboardIsWaitedForABoundedTime)
{
    const struct { int heldFor; bool gotThrough; size_t pauses; } table[] = {
        { 0, true, 0 }, { 1, true, 1 }, { 24, true, 24 }, { 25, false, 24 }, { 1000, false, 24 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.heldFor);
        FakeClipboardPort port;
        port.heldByAnotherProgram = row.heldFor;
        Clipboard clipboard (port);

        juce::String text = "untouched";
        EXPECT_EQ (clipboard.readText (text), row.gotThrough);
        EXPECT_EQ (text, row.gotThrough ? "user text" : "untouched");
        EXPECT_EQ (port.pauses, std::vector<int> (row.pauses, 20));
        EXPECT_FALSE (port.isOpen);
    }

    // A write to a clipboard held for good leaves it as it was.
    FakeClipboardPort port;
    port.heldByAnotherProgram = 1000;
    Clipboard clipboard (port);
    EXPECT_EQ (clipboard.writeText ("new"), ClipboardWrite::busy);
    EXPECT_EQ (port.text(), "user text");
    EXPECT_EQ (port.writes, 0);
}

TEST (Clipboard, WritesReportWhatHappened)
{
    const ClipboardContents three { { 13, clipboardDataFromText ("a") }, { html, bytes ("<b>a</b>") }, { 8, bytes ("dib") } };
    const struct { const char* name; bool refuseClear; int refuseWrites; ClipboardWrite result; size_t written; } table[] = {
        { "all written, in order", false, 0, ClipboardWrite::written, 3 },
        { "emptying refused: untouched", true, 0, ClipboardWrite::busy, 1 },
        { "one format refused: the others are written", false, 1, ClipboardWrite::failed, 2 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        FakeClipboardPort port;
        port.refuseClear = row.refuseClear;
        port.refuseWrites = row.refuseWrites;
        Clipboard clipboard (port);

        EXPECT_EQ (clipboard.writeContents (three), row.result);
        EXPECT_EQ (port.contents.size(), row.written);
        EXPECT_FALSE (port.isOpen);
        if (row.result == ClipboardWrite::written)
        {
            for (size_t i = 0; i < three.size(); ++i)
            {
                EXPECT_EQ (port.contents[i].format, three[i].format);
                EXPECT_EQ (port.contents[i].data, three[i].data);
            }
        }
    }
}

TEST (Clipboard, SnapshotKeepsTextAloneAsTextAndAnythingElseAsItsMemoryFormats)
{
    FakeClipboardPort port;
    Clipboard clipboard (port);

    // Text with the formats the system adds to it.
    port.contents = { { 13, clipboardDataFromText ("Hallo") }, { 16, bytes ("locale") }, { 1, bytes ("Hallo") }, { 7, bytes ("Hallo") } };
    ClipboardSnapshot snapshot;
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    EXPECT_TRUE (snapshot.textOnly);
    EXPECT_EQ (snapshot.text, "Hallo");
    EXPECT_TRUE (snapshot.formats.empty());

    // Formatted text, an image as memory and as GDI handles, a private format.
    port.contents = { { rtf, bytes ("{\\rtf1 Hallo}") }, { 13, clipboardDataFromText ("Hallo") }, { 2, bytes ("hbitmap") },
                      { 8, bytes ("dib") }, { 14, bytes ("hemf") }, { 0x200, bytes ("private") } };
    port.reads.clear();
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    EXPECT_FALSE (snapshot.textOnly);
    ASSERT_EQ (snapshot.formats.size(), 3u);
    EXPECT_EQ (snapshot.formats[0].format, rtf);
    EXPECT_EQ (snapshot.formats[0].data, bytes ("{\\rtf1 Hallo}"));
    EXPECT_EQ (snapshot.formats[1].format, 13u);
    EXPECT_EQ (snapshot.formats[2].format, 8u);
    // GDI and private handles are never even asked for.
    EXPECT_EQ (port.reads, (std::vector<unsigned> { rtf, 13, 8 }));

    // An empty clipboard counts as text: nothing.
    port.contents.clear();
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    EXPECT_TRUE (snapshot.textOnly);
    EXPECT_TRUE (snapshot.text.isEmpty());
}

TEST (ClipboardBackup, SaveAndRestore)
{
    using Save = ClipboardBackup::Save;
    const ClipboardContents image { { 8, bytes ("dib") }, { 17, bytes ("dibv5") } };

    const struct
    {
        const char* name;
        ClipboardContents before;
        Save saved;
        ClipboardContents after; // what the restore leaves on the clipboard
    } table[] = {
        { "text alone goes back as Unicode text", { { 13, clipboardDataFromText ("Hallo") }, { 1, bytes ("Hallo") } },
          Save::saved, { { 13, clipboardDataFromText ("Hallo") } } },
        { "an image goes back byte for byte, in order", image, Save::saved, image },
        { "an empty clipboard saves nothing", {}, Save::nothingToSave, {} },
        { "an empty text saves nothing", { { 13, clipboardDataFromText ("") } }, Save::nothingToSave, {} },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        FakeClipboardPort port;
        port.contents = row.before;
        Clipboard clipboard (port);
        ClipboardBackup backup;

        EXPECT_EQ (backup.save (clipboard), row.saved);
        port.holds ("the sentinel");

        EXPECT_EQ (backup.restore (clipboard), row.saved == Save::saved);
        EXPECT_FALSE (backup.saved);
        if (row.saved == Save::saved)
        {
            ASSERT_EQ (port.contents.size(), row.after.size());
            for (size_t i = 0; i < row.after.size(); ++i)
            {
                EXPECT_EQ (port.contents[i].format, row.after[i].format);
                EXPECT_EQ (port.contents[i].data, row.after[i].data);
            }
        }
        else
        {
            EXPECT_EQ (port.text(), "the sentinel");
        }
    }
}

TEST (ClipboardBackup, IsKeptUntilAWriteIsConfirmed)
{
    FakeClipboardPort port;
    Clipboard clipboard (port);
    ClipboardBackup backup;
    ASSERT_EQ (backup.save (clipboard), ClipboardBackup::Save::saved);
    port.holds ("the sentinel");

    port.heldByAnotherProgram = 1000;
    EXPECT_FALSE (backup.restore (clipboard));
    EXPECT_TRUE (backup.saved);

    port.heldByAnotherProgram = 0;
    port.refuseWrites = 1;
    EXPECT_FALSE (backup.restore (clipboard));
    EXPECT_TRUE (backup.saved);

    EXPECT_TRUE (backup.restore (clipboard));
    EXPECT_FALSE (backup.saved);
    EXPECT_EQ (port.text(), "user text");
    EXPECT_FALSE (backup.restore (clipboard)); // once only
}

TEST (ClipboardBackup, AnEarlierBackupWinsUntilTheUserChangesTheClipboard)
{
    FakeClipboardPort port;
    Clipboard clipboard (port);
    ClipboardBackup backup;

    ASSERT_EQ (backup.save (clipboard), ClipboardBackup::Save::saved);
    port.holds ("the selection");

    // Held by a running capture: the clipboard holds the capture's text.
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::alreadyHeld);

    // The capture ended with it held; the clipboard is still as it left it.
    backup.keepPastCapture (clipboard.sequenceNumber());
    EXPECT_FALSE (backup.isOutOfDate (clipboard));
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::alreadyHeld);
    EXPECT_EQ (backup.text, "user text");

    // The user copies something new: that is what a capture must keep now.
    port.holds ("copied later");
    EXPECT_TRUE (backup.isOutOfDate (clipboard));
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::saved);
    EXPECT_EQ (backup.text, "copied later");

    // A busy clipboard saves nothing and says so.
    backup.forget();
    port.heldByAnotherProgram = 1000;
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::busy);
    EXPECT_FALSE (backup.saved);
}
