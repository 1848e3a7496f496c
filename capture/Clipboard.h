#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

namespace verbalynx
{
enum class ClipboardRead
{
    read,
    absent,    // no data in that format (or the owner did not render it)
    tooLarge,  // more bytes than the caller can take: nothing was copied
    failed     // the data could not be read or copied
};

// The system clipboard's own calls, one for one. ClipboardWin32 is the real
// one; tests script a fake. Everything between open and close runs while
// this program holds the clipboard; the close after a write notifies the
// clipboard viewers, this program first and on this thread.
class ClipboardPort
{
public:
    virtual ~ClipboardPort() = default;

    virtual bool open() = 0;                            // OpenClipboard with the program's own window
    virtual void close() = 0;                           // CloseClipboard
    virtual std::vector<unsigned> availableFormats() = 0; // EnumClipboardFormats, in the clipboard's order
    // False when the clipboard's owner has stopped answering: a format it
    // renders on request would hold this thread until the system gives up.
    virtual bool ownerResponding() = 0;
    // The name of a registered format ("HTML Format"); empty for the
    // standard ones.
    virtual juce::String formatName (unsigned format) = 0;
    // RegisterClipboardFormat; 0 when it fails.
    virtual unsigned registerFormat (const juce::String& name) = 0;
    // The data of a format as bytes, at most maxBytes of them. A format its
    // owner renders on request makes this wait for the owner. The metafile
    // formats come as their bits (see ClipboardWin32).
    virtual ClipboardRead read (unsigned format, juce::MemoryBlock& data, std::size_t maxBytes) = 0;
    virtual bool clear() = 0;                           // EmptyClipboard: this program becomes the owner
    virtual bool write (unsigned format, const juce::MemoryBlock& data) = 0;
    virtual std::uint32_t sequenceNumber() = 0;         // GetClipboardSequenceNumber
    // Waits before the next attempt to open. The real one keeps serving the
    // messages other threads send to this one.
    virtual void pause (int milliseconds) = 0;
    // A steady clock for the backup's time budget.
    virtual std::uint32_t milliseconds() = 0;
    // A line for the program's diagnostic log.
    virtual void log (const juce::String& line) = 0;
};

// Standard clipboard format numbers the rules need.
namespace clipboardFormats
{
inline constexpr unsigned text          = 1;    // CF_TEXT
inline constexpr unsigned bitmap        = 2;    // CF_BITMAP
inline constexpr unsigned metafilePict  = 3;    // CF_METAFILEPICT
inline constexpr unsigned oemText       = 7;    // CF_OEMTEXT
inline constexpr unsigned dib           = 8;    // CF_DIB
inline constexpr unsigned unicodeText   = 13;   // CF_UNICODETEXT
inline constexpr unsigned enhMetafile   = 14;   // CF_ENHMETAFILE
inline constexpr unsigned locale        = 16;   // CF_LOCALE
} // namespace clipboardFormats

// Written with every clipboard content of the program's own that the user did
// not ask for (the sentinel, the restored backup): clipboard monitors and
// the system's clipboard history (and its cloud sync) leave such contents out.
inline constexpr const char* historyExclusionFormatName = "ExcludeClipboardContentFromMonitorProcessing";

// Formats whose data is a block of global memory, which can be copied as
// bytes and handed back. GDI objects (bitmaps, palettes, metafiles), owner
// display and the private ranges, whose handles mean something only to
// their owner, are not.
bool isMemoryFormat (unsigned format);

// The text formats (Unicode, ANSI, OEM and the locale that goes with them).
bool isTextFormat (unsigned format);

// What the backup does with a format of the user's clipboard.
enum class FormatKeeping
{
    keep,         // worth keeping: read within the budgets
    leaveOut,     // application-specific: its size and render time are unknown until read
    neverCopy,    // bookkeeping that names its owner, or a marker the program writes itself
    cannotKeep    // a handle that only its owner can make sense of (private, owner display)
};

// name: the registered format's name (empty for the standard formats).
// Kept: text in all its forms and the locale, HTML, RTF, images (DIB, PNG
// and friends, and the metafiles through their bits), file lists, links.
// The GDI bitmap and palette are kept through the DIB that the system makes
// of them; they themselves are not copied.
FormatKeeping keepingOf (unsigned format, const juce::String& name);

// Clipboard text is UTF-16 with a terminating zero. Reading stops at the
// first zero or the end of the data; unpaired surrogates become U+FFFD.
juce::String textFromClipboardData (const juce::MemoryBlock& data);
juce::MemoryBlock clipboardDataFromText (const juce::String& text);

struct ClipboardFormatData
{
    unsigned format = 0;
    juce::MemoryBlock data;
};

using ClipboardContents = std::vector<ClipboardFormatData>;

// How much of the user's clipboard a backup may take. No format read starts
// once the time is up (one already started finishes: the system waits for
// its owner's render); a format larger than what is left of the bytes is not
// copied, and the smaller ones after it still are.
struct ClipboardBudget
{
    std::uint32_t milliseconds = 1000;
    std::size_t bytes = 64u * 1024u * 1024u;
};

// What a look at the whole clipboard found: a clipboard of text alone gives
// its text; any other gives the formats it keeps, in the clipboard's order.
struct ClipboardSnapshot
{
    bool textOnly = true;
    juce::String text;
    ClipboardContents formats;
    // Something was there, but nothing the backup could keep.
    bool nothingKeepable = false;
    // The owner has stopped answering: nothing was read.
    bool ownerHung = false;
    bool timeRanOut = false;
    std::vector<unsigned> leftOut;   // formats present but not kept, whatever the reason
};

// How long a clipboard held open by another program is waited for: a few
// attempts spread over half a second, then the operation reports "busy".
struct ClipboardRetry
{
    int attempts = 25;
    int pauseMilliseconds = 20;
};

enum class ClipboardWrite
{
    written,
    busy,    // could not be opened or emptied: the clipboard is as it was
    failed   // emptied, but the data could not all be written
};

// Whether a write is the user's to see in the clipboard history.
enum class ClipboardHistory
{
    shown,   // the user's result (the translation the copy option leaves)
    hidden   // the program's own bookkeeping: the sentinel, a restored backup
};

// The clipboard operations of the capture, over the port, each in one
// session of its own, with a bounded wait while another program holds it.
class Clipboard
{
public:
    explicit Clipboard (ClipboardPort& port, ClipboardRetry retry = {}, ClipboardBudget budget = {});

    // The Unicode text; empty when the clipboard holds none. False when it
    // stayed busy, so "no text" and "could not look" are never confused.
    bool readText (juce::String& text);
    ClipboardWrite writeText (const juce::String& text, ClipboardHistory history);

    bool takeSnapshot (ClipboardSnapshot& snapshot);
    // Puts formats back in their order.
    ClipboardWrite writeContents (const ClipboardContents& contents, ClipboardHistory history);

    std::uint32_t sequenceNumber();

    const ClipboardBudget budget;

private:
    bool openWithRetry();
    juce::String readTextWhileOpen();
    void readKeptFormats (const std::vector<unsigned>& available, ClipboardSnapshot& snapshot);
    void logSnapshot (const ClipboardSnapshot& snapshot, std::size_t bytes);
    unsigned historyExclusionFormat();

    ClipboardPort& port;
    const ClipboardRetry retry;
    unsigned exclusionFormat = 0;
};
} // namespace verbalynx
