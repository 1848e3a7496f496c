#include <gtest/gtest.h>

#include "CaptureFakes.h"
#include "capture/ClipboardBackup.h"

using namespace verbalynx;
using namespace verbalynx::testing;

namespace
{
// Ids from the registered range, which starts at 0xC000. The snapshot tests expect both to be kept
// without registering a name for them, and a registered format without a name is left out, so the
// fake port has to know their names already.
constexpr unsigned html = 0xC0A5, rtf = 0xC0B1;

// Builds clipboard bytes by hand, so that the expected data does not come from the conversion
// under test. Each unit goes in low byte first whatever the host's byte order: 0xD83D becomes 3D
// D8. No terminator is added; a case that needs one lists a 0.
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
    // CharPointer_UTF32 carries no length and is read up to a zero, so without this the string
    // would run past the vector's end.
    text.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (text.data()));
}
} // namespace

TEST (Clipboard, MemoryAndTextFormats)
{
    // The two answers are independent columns, but each text format here is also a memory format.
    // CF_LOCALE counts as text because it travels with text, and the snapshot test needs that to
    // see text alone. CF_DSPTEXT is memory but not text, despite its name.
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
        // The message prints the format in decimal, so a failure for 0x81 shows as 129.
        EXPECT_EQ (isMemoryFormat (row.format), row.memory) << row.format;
        EXPECT_EQ (isTextFormat (row.format), row.text) << row.format;
    }
}

TEST (Clipboard, TextDataIsUtf16WithATerminator)
{
    // U+1F600 lies beyond 16 bits and needs a surrogate pair: less 0x10000 it is 0xF600, whose
    // upper ten bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00. U+00E9 stays a
    // single unit.
    const juce::String emoji = fromCodePoints ({ 'a', 0x1F600, 0xE9 });
    EXPECT_EQ (clipboardDataFromText (emoji), units ({ 'a', 0xD83D, 0xDE00, 0xE9, 0 }));
    EXPECT_EQ (textFromClipboardData (clipboardDataFromText (emoji)), emoji);

    // Another program may put anything on the clipboard, so reading has to cope with malformed
    // data. The text ends at a zero unit or at the end of the block, whichever comes first, half a
    // unit at the end is dropped, and a surrogate without its partner becomes U+FFFD while its
    // neighbours survive.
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
    // heldFor is the number of attempts to open that fail. There are 25 attempts with a pause
    // between each two, so 24 failures still get through on the last attempt, while 25 give up
    // after 24 pauses, with none after the final attempt.
    const struct { int heldFor; bool gotThrough; size_t pauses; } table[] = {
        { 0, true, 0 }, { 1, true, 1 }, { 24, true, 24 }, { 25, false, 24 }, { 1000, false, 24 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.heldFor);
        FakeClipboardPort port;
        port.heldByAnotherProgram = row.heldFor;
        Clipboard clipboard (port);

        // A failed read must leave the caller's string alone, so it starts with a value that no
        // read would produce.
        juce::String text = "untouched";
        EXPECT_EQ (clipboard.readText (text), row.gotThrough);
        EXPECT_EQ (text, row.gotThrough ? "user text" : "untouched");
        // The parentheses matter: they make row.pauses copies of 20, where braces would make a
        // vector of two elements. For 24 pauses the longest wait adds up to 480.
        EXPECT_EQ (port.pauses, std::vector<int> (row.pauses, 20));
        EXPECT_FALSE (port.isOpen);
    }

    // A write to a clipboard held for good leaves it as it was.
    FakeClipboardPort port;
    port.heldByAnotherProgram = 1000;
    Clipboard clipboard (port);
    // Busy is a result of its own, distinct from failed: the clipboard could not be opened, so
    // nothing was emptied and the user's content is still there.
    EXPECT_EQ (clipboard.writeText ("new", ClipboardHistory::shown), ClipboardWrite::busy);
    EXPECT_EQ (port.text(), "user text");
    EXPECT_EQ (port.writes, 0);
}

TEST (Clipboard, WritesReportWhatHappened)
{
    // Three formats of different kinds, in an order that the port must show unchanged after a
    // write.
    const ClipboardContents three { { 13, clipboardDataFromText ("a") }, { html, bytes ("<b>a</b>") }, { 8, bytes ("dib") } };
    const struct
    {
        const char* name;
        bool refuseClear;
        // How many writes the port turns down before it accepts them again.
        int refuseWrites;
        ClipboardHistory history;
        ClipboardWrite result;
        // Entries on the port afterwards, not successful writes. When emptying is refused, the 1
        // is the "user text" that was there before; when one of three writes is refused, the other
        // 2 remain; hiding from the history adds the marker, 3 + 1 = 4.
        size_t written;
    } table[] = {
        { "all written, in order", false, 0, ClipboardHistory::shown, ClipboardWrite::written, 3 },
        { "hidden from the history: the marker comes last", false, 0, ClipboardHistory::hidden, ClipboardWrite::written, 4 },
        { "emptying refused: untouched", true, 0, ClipboardHistory::hidden, ClipboardWrite::busy, 1 },
        { "one format refused: the others are written", false, 1, ClipboardHistory::shown, ClipboardWrite::failed, 2 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        FakeClipboardPort port;
        port.refuseClear = row.refuseClear;
        port.refuseWrites = row.refuseWrites;
        Clipboard clipboard (port);

        EXPECT_EQ (clipboard.writeContents (three, row.history), row.result);
        EXPECT_EQ (port.contents.size(), row.written);
        EXPECT_FALSE (port.isOpen);
        // The other rows leave the old content or a partial set, which would not line up with the
        // three formats index by index.
        if (row.result == ClipboardWrite::written)
        {
            for (size_t i = 0; i < three.size(); ++i)
            {
                EXPECT_EQ (port.contents[i].format, three[i].format);
                EXPECT_EQ (port.contents[i].data, three[i].data);
            }
            EXPECT_EQ (port.hiddenFromHistory(), row.history == ClipboardHistory::hidden);
            if (port.hiddenFromHistory())
                EXPECT_EQ (port.contents.back().format, port.historyMarker());
        }
    }
}

TEST (Clipboard, WhichFormatsAreKept)
{
    // Standard formats are judged by their number, registered ones by their name, since a
    // registered id differs from session to session. The metafile formats 14 and 3 are kept
    // although isMemoryFormat refuses them. The three ways of not keeping differ later on: a
    // snapshot lists cannotKeep and leaveOut formats as left out, but passes over neverCopy ones
    // in silence.
    const struct { unsigned format; const char* name; FormatKeeping keeping; } table[] = {
        { 13, "", FormatKeeping::keep },                     // CF_UNICODETEXT
        { 1, "", FormatKeeping::keep },                      // CF_TEXT
        { 16, "", FormatKeeping::keep },                     // CF_LOCALE
        { 8, "", FormatKeeping::keep },                      // CF_DIB
        { 17, "", FormatKeeping::keep },                     // CF_DIBV5
        { 15, "", FormatKeeping::keep },                     // CF_HDROP
        { 14, "", FormatKeeping::keep },                     // CF_ENHMETAFILE, through its bits
        { 3, "", FormatKeeping::keep },                      // CF_METAFILEPICT, through its bits
        { 2, "", FormatKeeping::cannotKeep },                // CF_BITMAP: kept as the DIB the system makes of it
        { 9, "", FormatKeeping::cannotKeep },                // CF_PALETTE
        { 0x80, "", FormatKeeping::cannotKeep },             // CF_OWNERDISPLAY
        { 0x200, "", FormatKeeping::cannotKeep },            // private
        { 0x300, "", FormatKeeping::cannotKeep },            // GDI object of the owner
        { 4, "", FormatKeeping::leaveOut },                  // CF_SYLK
        { 0xC0A5, "HTML Format", FormatKeeping::keep },
        { 0xC0B1, "rich text format", FormatKeeping::keep },  // names are matched ignoring case
        { 0xC0B2, "PNG", FormatKeeping::keep },
        { 0xC0B3, "Shell IDList Array", FormatKeeping::keep },
        { 0xC0B4, "Preferred DropEffect", FormatKeeping::keep },
        { 0xC0B5, "UniformResourceLocatorW", FormatKeeping::keep },
        { 0xC0C0, "DataObject", FormatKeeping::neverCopy },
        { 0xC0C1, "Ole Private Data", FormatKeeping::neverCopy },
        { 0xC0C2, "Object Descriptor", FormatKeeping::neverCopy },
        { 0xC0C3, "Embed Source", FormatKeeping::neverCopy },
        { 0xC0C4, historyExclusionFormatName, FormatKeeping::neverCopy },
        { 0xC0D0, "Biff12", FormatKeeping::leaveOut },       // a workbook's own serialisation
        { 0xC0D1, "XML Spreadsheet", FormatKeeping::leaveOut },
        { 0xC0D2, "", FormatKeeping::leaveOut },             // registered, name unknown
    };

    for (const auto& row : table)
        EXPECT_EQ (keepingOf (row.format, row.name), row.keeping) << row.format << " " << row.name;
}

TEST (Clipboard, SnapshotKeepsTextAloneAsTextAndAnythingElseAsItsMemoryFormats)
{
    FakeClipboardPort port;
    Clipboard clipboard (port);

    // Text with the formats the system adds to it.
    port.contents = { { 13, clipboardDataFromText ("Hallo") }, { 16, bytes ("locale") }, { 1, bytes ("Hallo") }, { 7, bytes ("Hallo") } };
    ClipboardSnapshot snapshot;
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    // All four formats are text formats, so one Unicode string stands for them and no format list
    // is needed.
    EXPECT_TRUE (snapshot.textOnly);
    EXPECT_EQ (snapshot.text, "Hallo");
    EXPECT_TRUE (snapshot.formats.empty());

    // Formatted text, an image as memory and as GDI handles, a private format,
    // OLE's bookkeeping, and a format of the program's own.
    const unsigned dataObject = port.registerFormat ("DataObject"), biff = port.registerFormat ("Biff12");
    // Eight formats, of which four are to be kept. The text sits in the middle on purpose, so that
    // reading it first and storing it in the clipboard's order can be told apart.
    port.contents = { { dataObject, bytes ("hwnd") }, { rtf, bytes ("{\\rtf1 Hallo}") }, { biff, bytes ("workbook") },
                      { 13, clipboardDataFromText ("Hallo") }, { 2, bytes ("hbitmap") }, { 8, bytes ("dib") },
                      { 14, bytes ("emf bits") }, { 0x200, bytes ("private") } };
    // The port goes on adding to its list of reads, so those of the first snapshot have to go
    // before this one's order can be compared.
    port.reads.clear();
    // The same snapshot object is filled again, so these checks also show that textOnly from the
    // previous round does not linger.
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    EXPECT_FALSE (snapshot.textOnly);
    EXPECT_FALSE (snapshot.nothingKeepable);
    ASSERT_EQ (snapshot.formats.size(), 4u);
    // In the clipboard's order.
    EXPECT_EQ (snapshot.formats[0].format, rtf);
    EXPECT_EQ (snapshot.formats[0].data, bytes ("{\\rtf1 Hallo}"));
    EXPECT_EQ (snapshot.formats[1].format, 13u);
    EXPECT_EQ (snapshot.formats[2].format, 8u);
    EXPECT_EQ (snapshot.formats[3].format, 14u);
    // The text is read first; what is not kept is never even asked for.
    EXPECT_EQ (port.reads, (std::vector<unsigned> { 13, rtf, 8, 14 }));
    // In the clipboard's order. The DataObject entry is missing here because bookkeeping formats
    // are not reported as a loss.
    EXPECT_EQ (snapshot.leftOut, (std::vector<unsigned> { biff, 2, 0x200 }));
    // One line for both snapshots so far: the first one, text alone, had nothing to report.
    ASSERT_EQ (port.logged.size(), 1);
    // Registered formats are logged by name, the others as # and the decimal number, so 0x200
    // appears as #512.
    EXPECT_TRUE (port.logged[0].contains ("left out: Biff12, #2, #512")) << port.logged[0];
    EXPECT_FALSE (port.isOpen);

    // Text with nothing but bookkeeping beside it is still text alone.
    port.contents = { { 13, clipboardDataFromText ("Hallo") }, { port.historyMarker(), bytes ("0000") } };
    // The marker is a neverCopy format. If it counted as content, text that a program had hidden
    // from the history would no longer be taken as text alone.
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    EXPECT_TRUE (snapshot.textOnly);
    EXPECT_EQ (snapshot.text, "Hallo");

    // An empty clipboard counts as text: nothing.
    port.contents.clear();
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    EXPECT_TRUE (snapshot.textOnly);
    EXPECT_TRUE (snapshot.text.isEmpty());
}

// A spreadsheet's clipboard: the text, HTML and a DIB ready, the rest
// rendered by the owner on request (a second each), and the whole workbook in
// a format of its own.
TEST (Clipboard, TheBackupKeepsToItsTimeBudget)
{
    const struct
    {
        // In milliseconds of the fake port's clock, which moves on by a format's render time when
        // that format is read.
        std::uint32_t budget;
        std::vector<unsigned> read;   // in the order asked for
        // Set only if something worth keeping was not asked for. The budget is checked before a
        // read begins and does not interrupt one: with 1000, RTF starts at 0 and ends at 1000, so
        // PNG is not started; with 2000, PNG still runs from 1000 to 2000 but the DIBV5 does not;
        // with 10000 all three finish at 3000.
        bool timeRanOut;
        std::uint32_t took;
    } table[] = {
        { 1000, { 13, html, 8, rtf }, true, 1000 },                 // the render in progress finishes
        { 2000, { 13, html, 8, rtf, 0xC202 }, true, 2000 },
        { 10000, { 13, html, 8, rtf, 0xC202, 17 }, false, 3000 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.budget);
        FakeClipboardPort port;
        const unsigned png = port.registerFormat ("PNG"), biff = port.registerFormat ("Biff12");
        // The port hands out ids in turn, so PNG has to be the first name registered here.
        // Registering another before it would shift the id and break the table.
        ASSERT_EQ (png, 0xC202u); // as the table names it
        port.contents = { { biff, bytes ("the whole workbook") }, { 13, clipboardDataFromText ("A1") }, { html, bytes ("<table>") },
                          { 8, bytes ("dib") }, { rtf, bytes ("{\\rtf1}") }, { png, bytes ("png") }, { 17, bytes ("dibv5") } };
        // The workbook would take 60 seconds. Asking for it would show at once in the time taken,
        // even in the row with the largest budget.
        port.renderMilliseconds = { { rtf, 1000 }, { png, 1000 }, { 17, 1000 }, { biff, 60000 } };
        // The last argument holds the two budgets, time first and then bytes. A mebibyte is far
        // more than these samples need, so only time can stop the backup.
        Clipboard clipboard (port, {}, { row.budget, 1u << 20 });

        ClipboardSnapshot snapshot;
        const std::uint32_t start = port.clock;
        ASSERT_TRUE (clipboard.takeSnapshot (snapshot));

        EXPECT_EQ (port.reads, row.read);
        EXPECT_EQ (port.clock - start, row.took);
        EXPECT_EQ (snapshot.timeRanOut, row.timeRanOut);
        EXPECT_EQ (snapshot.formats.size(), row.read.size());
        EXPECT_EQ (snapshot.formats.front().format, 13u); // the clipboard's order, the workbook left out
        EXPECT_EQ (snapshot.leftOut.front(), biff);
        // A line is logged even when time did not run out, because the workbook is left out in
        // each row.
        EXPECT_EQ (port.logged.size(), 1);
        EXPECT_EQ (port.logged[0].contains ("time budget"), row.timeRanOut) << port.logged[0];
        EXPECT_FALSE (port.isOpen);
    }
}

TEST (Clipboard, TheBackupKeepsToItsByteBudget)
{
    FakeClipboardPort port;
    // Zero-filled blocks, as only their sizes matter. The text takes 12 bytes: five letters and
    // the terminator, two bytes each.
    port.contents = { { 13, clipboardDataFromText ("Hallo") }, { html, juce::MemoryBlock (200, true) }, { 8, juce::MemoryBlock (80, true) },
                      { 17, juce::MemoryBlock (50, true) } };
    // A limit of 100 bytes. A format that does not fit is skipped and the search goes on: HTML at
    // 200 is passed over, the DIB brings the total to 12 + 80 = 92, and the DIBV5 would make it
    // 142.
    Clipboard clipboard (port, {}, { 1000, 100 });

    // The text (12 bytes) and the DIB (80) fit; HTML is too large, and
    // the DIBV5 no longer fits after the DIB.
    ClipboardSnapshot snapshot;
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    ASSERT_EQ (snapshot.formats.size(), 2u);
    EXPECT_EQ (snapshot.formats[0].format, 13u);
    EXPECT_EQ (snapshot.formats[1].format, 8u);
    EXPECT_EQ (snapshot.leftOut, (std::vector<unsigned> { html, 17 }));
    ASSERT_EQ (port.logged.size(), 1);
    EXPECT_TRUE (port.logged[0].contains ("kept 2 formats (92 bytes)")) << port.logged[0];

    // Text alone, larger than the budget: nothing kept, and the capture may
    // go on (ClipboardBackup reports nothing to save).
    port.holds (juce::String::repeatedString ("x", 100));
    // A hundred letters and the terminator come to 202 bytes. The snapshot still succeeds, so a
    // caller has to look at its content and not just at the return value.
    ASSERT_TRUE (clipboard.takeSnapshot (snapshot));
    EXPECT_TRUE (snapshot.textOnly);
    EXPECT_TRUE (snapshot.text.isEmpty());
}

TEST (Clipboard, EverySessionClosesTheClipboard)
{
    // Even one cut short by an exception from below (memory running out).
    FakeClipboardPort port;
    port.contents = { { 13, clipboardDataFromText ("Hallo") }, { 8, bytes ("dib") } };
    // Throws in the middle of a read, when the clipboard is already open. Only clean-up that runs
    // during unwinding can close it then.
    port.whileReading = [] (unsigned) { throw std::bad_alloc(); };
    Clipboard clipboard (port);

    ClipboardSnapshot snapshot;
    EXPECT_THROW (clipboard.takeSnapshot (snapshot), std::bad_alloc);
    EXPECT_FALSE (port.isOpen);
    juce::String text;
    EXPECT_THROW (clipboard.readText (text), std::bad_alloc);
    EXPECT_FALSE (port.isOpen);
    // One opening for each call: an exception goes straight to the caller and is not treated as a
    // busy clipboard to be tried again.
    EXPECT_EQ (port.opens, 2);
}

TEST (ClipboardBackup, AClipboardOfWhatCannotBeKeptIsNotTakenOver)
{
    // Something has to be keepable before a capture may replace the clipboard. One kept format is
    // enough: the bitmap handle itself cannot be kept, but the DIB beside it can. An empty
    // clipboard has nothing to lose and is told apart from one whose content would be lost.
    const struct { const char* name; std::vector<std::pair<unsigned, const char*>> formats; ClipboardBackup::Save saved; } table[] = {
        { "private data alone", { { 0x200, "" }, { 0x80, "" } }, ClipboardBackup::Save::cannotKeep },
        { "an application's own format alone", { { 0xC300, "Biff12" }, { 0xC301, "DataObject" } }, ClipboardBackup::Save::cannotKeep },
        { "a GDI bitmap with its DIB", { { 2, "" }, { 8, "" } }, ClipboardBackup::Save::saved },
        { "a metafile", { { 14, "" }, { 3, "" } }, ClipboardBackup::Save::saved },
        { "empty", {}, ClipboardBackup::Save::nothingToSave },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        FakeClipboardPort port;
        // Removes the "user text" a new port starts with, which would otherwise make every row
        // keepable.
        port.contents.clear();
        for (const auto& [format, name] : row.formats)
        {
            // Entered directly under the id from the table, since registerFormat would pick an id
            // of its own. Standard and private formats have no name to enter.
            if (*name != 0)
                port.registered.push_back ({ name, format });
            port.contents.push_back ({ format, bytes ("data") });
        }
        Clipboard clipboard (port);
        ClipboardBackup backup;

        EXPECT_EQ (backup.save (clipboard), row.saved);
        EXPECT_EQ (backup.saved, row.saved == ClipboardBackup::Save::saved);
        // The decision rests on the formats' ids and names alone, so an owner that renders on
        // request is not put to work for a backup that will not be made.
        if (row.saved == ClipboardBackup::Save::cannotKeep)
        {
            // Nothing was even read, and the log says why.
            EXPECT_TRUE (port.reads.empty());
            ASSERT_EQ (port.logged.size(), 1);
            EXPECT_TRUE (port.logged[0].contains ("left as it is")) << port.logged[0];
        }
    }
}

TEST (ClipboardBackup, SaveAndRestore)
{
    using Save = ClipboardBackup::Save;
    // Two image formats and no text, so the snapshot has to go through its list of formats.
    const ClipboardContents image { { 8, bytes ("dib") }, { 17, bytes ("dibv5") } };

    const struct
    {
        // The first row loses CF_TEXT on purpose: the system makes it again from the Unicode text.
        // The last row's data is a lone terminator, which counts as nothing to save just as an
        // empty clipboard does.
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
        // Stands for what a capture leaves behind. Without it, a restore that did nothing would
        // look the same as one that worked.
        port.holds ("the sentinel");

        EXPECT_EQ (backup.restore (clipboard), row.saved == Save::saved);
        EXPECT_FALSE (backup.saved);
        if (row.saved == Save::saved)
        {
            // Marked for the clipboard history to leave out.
            EXPECT_TRUE (port.hiddenFromHistory());
            const auto restored = port.withoutMarker();
            ASSERT_EQ (restored.size(), row.after.size());
            for (size_t i = 0; i < row.after.size(); ++i)
            {
                EXPECT_EQ (restored[i].format, row.after[i].format);
                EXPECT_EQ (restored[i].data, row.after[i].data);
            }
        }
        else
        {
            // With nothing saved, restore must not touch the clipboard; emptying it here would
            // destroy content it has no copy of.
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

    // First failure: the clipboard cannot be opened, so it is unchanged and the backup stays for
    // another try.
    port.heldByAnotherProgram = 1000;
    EXPECT_FALSE (backup.restore (clipboard));
    EXPECT_TRUE (backup.saved);

    port.heldByAnotherProgram = 0;
    // Second failure: by the time a write is refused the clipboard has already been emptied, so
    // the backup may be the only copy left of the user's text. It must outlive this too.
    port.refuseWrites = 1;
    EXPECT_FALSE (backup.restore (clipboard));
    EXPECT_TRUE (backup.saved);

    // The port's single refusal is used up, so the same backup now goes through and is released.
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
    // This alters the clipboard and its sequence number, yet the next save still reports
    // alreadyHeld: until keepPastCapture is called, a change is taken to be the capture's own.
    // Saving anew would swap the user's text for the selection.
    port.holds ("the selection");

    // Held by a running capture: the clipboard holds the capture's text.
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::alreadyHeld);

    // The capture ended with it held; the clipboard is still as it left it.
    backup.keepPastCapture (clipboard.sequenceNumber());
    // keepPastCapture noted the sequence number at the end of the capture. The backup stays valid
    // for as long as the clipboard still has that number.
    EXPECT_FALSE (backup.isOutOfDate (clipboard));
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::alreadyHeld);
    EXPECT_EQ (backup.text, "user text");

    // The user copies something new: that is what a capture must keep now.
    port.holds ("copied later");
    // The port moved to a new sequence number, so the held text is older than what the user has
    // now. Restoring it would overwrite the newer copy, and the next save replaces it instead.
    EXPECT_TRUE (backup.isOutOfDate (clipboard));
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::saved);
    EXPECT_EQ (backup.text, "copied later");

    // A busy clipboard saves nothing and says so; so does one whose owner
    // has stopped answering, without asking it for anything.
    backup.forget();
    port.heldByAnotherProgram = 1000;
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::busy);
    EXPECT_FALSE (backup.saved);
    port.heldByAnotherProgram = 0;
    port.ownerHung = true;
    // Earlier saves have read from the port; only an empty list can show that the hung owner was
    // not asked.
    port.reads.clear();
    EXPECT_EQ (backup.save (clipboard), ClipboardBackup::Save::busy);
    EXPECT_FALSE (backup.saved);
    EXPECT_TRUE (port.reads.empty());
    EXPECT_FALSE (port.isOpen);
    EXPECT_EQ (port.logged.size(), 1);
}
