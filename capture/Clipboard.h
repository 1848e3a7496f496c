#pragma once

#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The system clipboard's own calls, one for one. ClipboardWin32 is the real
// one; tests script a fake. Everything between open and close runs while
// this program holds the clipboard; the close after a write notifies the
// clipboard viewers, this program first and on this thread.
class ClipboardPort
{
public:
    virtual ~ClipboardPort() = default;

    virtual bool open() = 0;                            // OpenClipboard; false while another program holds it
    virtual void close() = 0;                           // CloseClipboard
    virtual std::vector<unsigned> availableFormats() = 0; // EnumClipboardFormats, in the clipboard's order
    // The data of a format that lives in memory. False when there is none.
    virtual bool read (unsigned format, juce::MemoryBlock& data) = 0;
    virtual bool clear() = 0;                           // EmptyClipboard: this program becomes the owner
    virtual bool write (unsigned format, const juce::MemoryBlock& data) = 0;
    virtual std::uint32_t sequenceNumber() = 0;         // GetClipboardSequenceNumber
    // Waits before the next attempt to open. The real one keeps serving the
    // messages other threads send to this one (the low-level hooks among them).
    virtual void pause (int milliseconds) = 0;
};

// Standard clipboard format numbers the rules need.
namespace clipboardFormats
{
inline constexpr unsigned text        = 1;   // CF_TEXT
inline constexpr unsigned bitmap      = 2;   // CF_BITMAP
inline constexpr unsigned dib         = 8;   // CF_DIB
inline constexpr unsigned oemText     = 7;   // CF_OEMTEXT
inline constexpr unsigned unicodeText = 13;  // CF_UNICODETEXT
inline constexpr unsigned locale      = 16;  // CF_LOCALE
} // namespace clipboardFormats

// Formats whose data is a block of global memory, which can be copied as
// bytes and handed back. GDI objects (bitmaps, palettes, metafiles), owner
// display and the private ranges, whose handles mean something only to
// their owner, are not.
bool isMemoryFormat (unsigned format);

// The text formats (Unicode, ANSI, OEM and the locale that goes with them).
bool isTextFormat (unsigned format);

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

// What a look at the whole clipboard found: a clipboard of text alone gives
// its text; any other gives every memory format, in its order.
struct ClipboardSnapshot
{
    bool textOnly = true;
    juce::String text;
    ClipboardContents formats;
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

// The clipboard operations of the capture, over the port, each in one
// session of its own, with a bounded wait while another program holds it.
class Clipboard
{
public:
    explicit Clipboard (ClipboardPort& port, ClipboardRetry retry = {});

    // The Unicode text; empty when the clipboard holds none. False when it
    // stayed busy, so "no text" and "could not look" are never confused.
    bool readText (juce::String& text);
    ClipboardWrite writeText (const juce::String& text);

    bool takeSnapshot (ClipboardSnapshot& snapshot);
    // Puts formats back in their order.
    ClipboardWrite writeContents (const ClipboardContents& contents);

    std::uint32_t sequenceNumber();

private:
    bool openWithRetry();
    juce::String readTextWhileOpen();

    ClipboardPort& port;
    const ClipboardRetry retry;
};
} // namespace verbalynx
