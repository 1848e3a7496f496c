/*
 * Reads, writes and backs up the system clipboard through a port, and converts between its UTF-16
 * bytes and strings. Reads, snapshots and writes first open the clipboard with bounded retries,
 * then hold a guard that closes it on every return. A snapshot sorts the offered formats by
 * keepingOf, takes the short way for text alone, and otherwise reads the kept formats within a
 * time and byte budget before restoring their order. Writing empties the clipboard first, so a
 * failure after that point is reported differently from a busy clipboard.
 */
#include "capture/Clipboard.h"

#include <algorithm>

namespace verbalynx
{
// Handle-based standard formats such as 2 (bitmap), 3 and 14 (metafiles) reach the default and
// give false, as do private numbers such as 0x200, which lie below 0xC000.
bool isMemoryFormat (unsigned format)
{
    switch (format)
    {
        case 1:    // CF_TEXT
        case 4:    // CF_SYLK
        case 5:    // CF_DIF
        case 6:    // CF_TIFF
        case 7:    // CF_OEMTEXT
        case 8:    // CF_DIB
        case 10:   // CF_PENDATA
        case 11:   // CF_RIFF
        case 12:   // CF_WAVE
        case 13:   // CF_UNICODETEXT
        case 15:   // CF_HDROP
        case 16:   // CF_LOCALE
        case 17:   // CF_DIBV5
        case 0x81: // CF_DSPTEXT
            return true;

        default:
            // Registered formats ("HTML Format", "Rich Text Format", ...)
            // are memory by definition.
            return format >= 0xC000 && format <= 0xFFFF;
    }
}

// The locale counts as text because Windows adds it beside text by itself; without it here, plain
// text would not pass as a text-only clipboard.
bool isTextFormat (unsigned format)
{
    return format == clipboardFormats::unicodeText || format == clipboardFormats::text
        || format == clipboardFormats::oemText || format == clipboardFormats::locale;
}

namespace
{
// Registered formats worth keeping: formatted text, images, file lists and
// links, as browsers, office programs, image editors and the shell offer them.
const char* const keptNames[] = {
    "HTML Format", "text/html", "Rich Text Format", "Rich Text Format Without Objects", "RTF As Text",
    "PNG", "image/png", "JFIF", "image/jpeg", "GIF", "image/gif", "image/bmp",
    "Shell IDList Array", "Preferred DropEffect", "FileNameW", "FileName",
    "UniformResourceLocatorW", "UniformResourceLocator", "text/uri-list",
};

// OLE's bookkeeping names the previous owner's window and objects that live
// in its process: written back by another program they would point at
// nothing, or at an owner that no longer offers that data. The history
// markers are the program's own to write.
const char* const neverCopiedNames[] = {
    "DataObject", "Ole Private Data", "Object Descriptor", "Link Source Descriptor", "Embed Source",
    "Embedded Object", "Link Source", "OwnerLink", "ObjectLink", "Native", "OleClipboardPersistOnFlush",
    "Wine Marshalled DataObject", historyExclusionFormatName, "CanIncludeInClipboardHistory",
    "CanUploadToCloudClipboard", "Clipboard Viewer Ignore",
};

// Ignores case, as Windows does when it compares registered format names.
template <size_t n>
bool isNamed (const juce::String& name, const char* const (&names)[n])
{
    for (const char* candidate : names)
        if (name.equalsIgnoreCase (candidate))
            return true;
    return false;
}

// Standard formats, and registered ones whose name cannot be found, appear by number: CF_DIB
// becomes "#8".
juce::String describeFormat (ClipboardPort& port, unsigned format)
{
    const juce::String name = format >= 0xC000 ? port.formatName (format) : juce::String();
    return name.isNotEmpty() ? name : "#" + juce::String (format);
}

// Closes the clipboard on every way out of a session.
struct CloseWhenDone
{
    ClipboardPort& port;
    ~CloseWhenDone() { port.close(); }
};
} // namespace

// Registered formats are judged by name, since their numbers are handed out at run time; a name on
// neither list is left out. The metafiles 3 and 14 are kept although isMemoryFormat refuses them,
// because the port delivers their bits.
FormatKeeping keepingOf (unsigned format, const juce::String& name)
{
    if (format >= 0xC000 && format <= 0xFFFF)
    {
        if (isNamed (name, keptNames))
            return FormatKeeping::keep;
        if (isNamed (name, neverCopiedNames))
            return FormatKeeping::neverCopy;
        return FormatKeeping::leaveOut;
    }

    switch (format)
    {
        case 1:    // CF_TEXT
        case 3:    // CF_METAFILEPICT, through its bits
        case 6:    // CF_TIFF
        case 7:    // CF_OEMTEXT
        case 8:    // CF_DIB
        case 13:   // CF_UNICODETEXT
        case 14:   // CF_ENHMETAFILE, through its bits
        case 15:   // CF_HDROP
        case 16:   // CF_LOCALE
        case 17:   // CF_DIBV5
            return FormatKeeping::keep;

        case 4:    // CF_SYLK
        case 5:    // CF_DIF
        case 10:   // CF_PENDATA
        case 11:   // CF_RIFF
        case 12:   // CF_WAVE
        case 0x81: // CF_DSPTEXT
            return FormatKeeping::leaveOut;

        default:
            // CF_BITMAP and CF_PALETTE (kept through the DIB the system
            // makes of them), owner display, the private and GDI object
            // ranges, and numbers no program should use.
            return FormatKeeping::cannotKeep;
    }
}

// An odd last byte is ignored: 5 bytes give 2 units.
juce::String textFromClipboardData (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    const size_t units = data.getSize() / 2;
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (units + 1);

    // Joins the low and high byte by hand, so the data needs no particular alignment.
    auto unitAt = [bytes] (size_t i) { return static_cast<std::uint32_t> (bytes[2 * i] | (bytes[2 * i + 1] << 8)); };

    for (size_t i = 0; i < units; ++i)
    {
        const std::uint32_t unit = unitAt (i);

        if (unit == 0)
            break;

        // A high surrogate is joined with the low one after it, if there is one: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra increment keeps the low half from
        // being read again.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units)
        {
            const std::uint32_t low = unitAt (i + 1);

            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                codePoints.push_back (static_cast<juce::juce_wchar> (0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                ++i;
                continue;
            }
        }

        // After an unpaired high surrogate the index moves by one only, so the unit that follows
        // is still converted in its own right.
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        codePoints.push_back (static_cast<juce::juce_wchar> (surrogate ? 0xFFFD : unit));
    }

    // The UTF-32 pointer carries no length, so the string ends at this zero; it also turns empty
    // data into an empty string.
    codePoints.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
}

// Units are stored low byte first: "A" becomes 41 00 00 00, and empty text becomes the two
// terminator bytes alone.
juce::MemoryBlock clipboardDataFromText (const juce::String& text)
{
    juce::MemoryBlock data;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto ch = static_cast<std::uint32_t> (p.getAndAdvance());
        auto appendUnit = [&data] (std::uint32_t unit)
        {
            const unsigned char pair[2] = { static_cast<unsigned char> (unit & 0xFF), static_cast<unsigned char> (unit >> 8) };
            data.append (pair, 2);
        };

        // Beyond U+FFFF a character takes two units. U+1F600 less 0x10000 is 0xF600: the upper
        // bits 0x3D give D83D, the lower ten bits 0x200 give DE00.
        if (ch >= 0x10000)
        {
            appendUnit (0xD800 + ((ch - 0x10000) >> 10));
            appendUnit (0xDC00 + ((ch - 0x10000) & 0x3FF));
        }
        else
        {
            appendUnit (ch);
        }
    }

    const unsigned char terminator[2] = { 0, 0 };
    data.append (terminator, 2);
    return data;
}

//==============================================================================
Clipboard::Clipboard (ClipboardPort& p, ClipboardRetry r, ClipboardBudget b) : budget (b), port (p), retry (r) {}

// On true the caller must close the clipboard. The last failure returns without a pause, so 25
// attempts at 20 ms pause 24 times, 480 ms in all. Even a retry count of zero makes one attempt.
bool Clipboard::openWithRetry()
{
    for (int attempt = 1;; ++attempt)
    {
        if (port.open())
            return true;

        if (attempt >= retry.attempts)
            return false;

        port.pause (retry.pauseMilliseconds);
    }
}

// Needs the clipboard open. Absent, too large and failed reads all come back as empty text.
juce::String Clipboard::readTextWhileOpen()
{
    juce::MemoryBlock data;
    return port.read (clipboardFormats::unicodeText, data, budget.bytes) == ClipboardRead::read
               ? textFromClipboardData (data)
               : juce::String();
}

bool Clipboard::readText (juce::String& text)
{
    // A busy clipboard leaves the caller's string untouched.
    if (! openWithRetry())
        return false;

    // Created only after a successful open, so each close matches an open.
    const CloseWhenDone session { port };
    text = readTextWhileOpen();
    return true;
}

// One Unicode entry is enough: Windows derives the ANSI and OEM text from it on request.
ClipboardWrite Clipboard::writeText (const juce::String& text, ClipboardHistory history)
{
    return writeContents ({ { clipboardFormats::unicodeText, clipboardDataFromText (text) } }, history);
}

// False means only that the clipboard could not be opened, and then the caller's snapshot is
// unchanged. True still covers a hung owner and a clipboard with nothing to keep, so the flags
// must be checked before the content is used.
bool Clipboard::takeSnapshot (ClipboardSnapshot& snapshot)
{
    if (! openWithRetry())
        return false;

    const CloseWhenDone session { port };
    snapshot = {};

    // Asked before any read, which could block on that owner. textOnly is still true here with
    // empty text, so ownerHung has to be looked at first.
    if (! port.ownerResponding())
    {
        snapshot.ownerHung = true;
        port.log ("Clipboard backup: the clipboard's owner is not responding; the clipboard is left as it is");
        return true;
    }

    const auto available = port.availableFormats();
    std::vector<FormatKeeping> keeping;
    keeping.reserve (available.size());

    for (const unsigned format : available)
        keeping.push_back (keepingOf (format, format >= 0xC000 ? port.formatName (format) : juce::String()));

    // Formats marked neverCopy do not count: text with "DataObject" beside it is still text only,
    // while text with "HTML Format" is not. An empty clipboard also passes as text only, with
    // empty text.
    for (size_t i = 0; i < available.size(); ++i)
        if (keeping[i] != FormatKeeping::neverCopy && ! isTextFormat (available[i]))
            snapshot.textOnly = false;

    if (snapshot.textOnly)
    {
        snapshot.text = readTextWhileOpen();
        return true;
    }

    const bool anythingToKeep = std::find (keeping.begin(), keeping.end(), FormatKeeping::keep) != keeping.end();
    const bool anythingElse = std::any_of (keeping.begin(), keeping.end(),
                                           [] (FormatKeeping k) { return k == FormatKeeping::leaveOut || k == FormatKeeping::cannotKeep; });

    // These are refused by their kind, unread; readKeptFormats later adds those lost to the budget
    // or to a failed read.
    for (size_t i = 0; i < available.size(); ++i)
        if (keeping[i] == FormatKeeping::leaveOut || keeping[i] == FormatKeeping::cannotKeep)
            snapshot.leftOut.push_back (available[i]);

    if (! anythingToKeep)
    {
        snapshot.nothingKeepable = anythingElse;
        logSnapshot (snapshot, 0);
        return true;
    }

    std::vector<unsigned> kept;

    for (size_t i = 0; i < available.size(); ++i)
        if (keeping[i] == FormatKeeping::keep)
            kept.push_back (available[i]);

    readKeptFormats (kept, snapshot);

    // Back in the clipboard's order: programs that paste take the first
    // format they understand.
    std::vector<ClipboardFormatData> ordered;
    ordered.reserve (snapshot.formats.size());

    // Offered as HTML, 13, 1 and read as 13, 1, HTML, the items end up as HTML, 13, 1 again.
    // Formats that were not read simply have no match.
    for (const unsigned format : available)
        for (auto& item : snapshot.formats)
            if (item.format == format)
                ordered.push_back (std::move (item));

    snapshot.formats = std::move (ordered);
    std::size_t bytes = 0;

    for (const auto& item : snapshot.formats)
        bytes += item.data.getSize();

    logSnapshot (snapshot, bytes);
    return true;
}

// Expects the clipboard to be open and appends to both formats and leftOut. The result is in
// reading order, so takeSnapshot has to sort it afterwards.
void Clipboard::readKeptFormats (const std::vector<unsigned>& kept, ClipboardSnapshot& snapshot)
{
    // The text first, what a capture must never lose; then the rest in the
    // order the owner offered them, its own order of preference.
    std::vector<unsigned> order;
    const unsigned textFirst[] = { clipboardFormats::unicodeText, clipboardFormats::locale, clipboardFormats::text,
                                   clipboardFormats::oemText };

    for (const unsigned format : textFirst)
        if (std::find (kept.begin(), kept.end(), format) != kept.end())
            order.push_back (format);

    // Text formats were placed by the loop above; taking them again would read them twice.
    for (const unsigned format : kept)
        if (! isTextFormat (format))
            order.push_back (format);

    // Elapsed time is an unsigned 32-bit difference, which survives a wrap of the clock: from
    // 0xFFFFFF00 to 0x100 is 512 ms.
    const std::uint32_t start = port.milliseconds();
    std::size_t bytesLeft = budget.bytes;

    for (size_t i = 0; i < order.size(); ++i)
    {
        // A format its owner renders on request costs that owner's time, and
        // the clipboard stays closed to everyone meanwhile.
        if (static_cast<std::uint32_t> (port.milliseconds() - start) >= budget.milliseconds)
        {
            snapshot.timeRanOut = true;
            // Starts at the current format, which has not been read yet either.
            snapshot.leftOut.insert (snapshot.leftOut.end(), order.begin() + static_cast<std::ptrdiff_t> (i), order.end());
            return;
        }

        ClipboardFormatData item { order[i], {} };

        // The second size check keeps the subtraction from wrapping below zero. With 64 MiB to
        // spend, a 60 MiB image leaves 4: a 10 MiB format is then left out, but a later one of 1
        // MiB still fits.
        if (port.read (order[i], item.data, bytesLeft) == ClipboardRead::read && item.data.getSize() <= bytesLeft)
        {
            bytesLeft -= item.data.getSize();
            snapshot.formats.push_back (std::move (item));
        }
        else
        {
            snapshot.leftOut.push_back (order[i]);
        }
    }
}

void Clipboard::logSnapshot (const ClipboardSnapshot& snapshot, std::size_t bytes)
{
    // Formats marked neverCopy are not in leftOut, so their absence alone writes no line.
    if (snapshot.leftOut.empty() && ! snapshot.timeRanOut)
        return;

    juce::StringArray leftOut;

    for (const unsigned format : snapshot.leftOut)
        leftOut.add (describeFormat (port, format));

    juce::String line = "Clipboard backup: kept " + juce::String (static_cast<int> (snapshot.formats.size()))
                      + " formats (" + juce::String (static_cast<juce::int64> (bytes)) + " bytes)";

    if (snapshot.nothingKeepable)
        line << "; nothing that can be kept, the clipboard is left as it is";
    if (snapshot.timeRanOut)
        line << "; the time budget of " << static_cast<int> (budget.milliseconds) << " ms ran out";

    line << "; left out: " << leftOut.joinIntoString (", ");
    port.log (line);
}

unsigned Clipboard::historyExclusionFormat()
{
    // Registered on first use and remembered. Zero means not registered, so a failed registration
    // is tried again at the next hidden write.
    if (exclusionFormat == 0)
        exclusionFormat = port.registerFormat (historyExclusionFormatName);

    return exclusionFormat;
}

// Busy means nothing was changed; once clear() has succeeded the old content is gone, and an
// incomplete write is reported as failed.
ClipboardWrite Clipboard::writeContents (const ClipboardContents& contents, ClipboardHistory history)
{
    if (! openWithRetry())
        return ClipboardWrite::busy;

    // The viewers hear of the change at the close, this program first.
    const CloseWhenDone session { port };

    // Has to come before the writes: it removes the old formats and makes this program the owner.
    if (! port.clear())
        return ClipboardWrite::busy;

    bool all = true;

    // The write stands left of the &&, so the remaining formats are still written after one has
    // failed.
    for (const auto& item : contents)
        all = port.write (item.format, item.data) && all;

    if (history == ClipboardHistory::hidden)
    {
        // Any data will do; the format's presence is the mark.
        const std::uint32_t zero = 0;

        // A marker that cannot be registered or written does not change the result; the content
        // itself counts.
        if (const unsigned marker = historyExclusionFormat())
            port.write (marker, juce::MemoryBlock (&zero, sizeof (zero)));
    }

    return all ? ClipboardWrite::written : ClipboardWrite::failed;
}

std::uint32_t Clipboard::sequenceNumber()
{
    return port.sequenceNumber();
}
} // namespace verbalynx
