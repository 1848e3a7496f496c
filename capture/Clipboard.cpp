#include "capture/Clipboard.h"

#include <algorithm>

namespace verbalynx
{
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

bool isTextFormat (unsigned format)
{
    return format == clipboardFormats::unicodeText || format == clipboardFormats::text
        || format == clipboardFormats::oemText || format == clipboardFormats::locale;
}

juce::String textFromClipboardData (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    const size_t units = data.getSize() / 2;
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve (units + 1);

    auto unitAt = [bytes] (size_t i) { return static_cast<std::uint32_t> (bytes[2 * i] | (bytes[2 * i + 1] << 8)); };

    for (size_t i = 0; i < units; ++i)
    {
        const std::uint32_t unit = unitAt (i);

        if (unit == 0)
            break;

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

        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        codePoints.push_back (static_cast<juce::juce_wchar> (surrogate ? 0xFFFD : unit));
    }

    codePoints.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
}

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
Clipboard::Clipboard (ClipboardPort& p, ClipboardRetry r) : port (p), retry (r) {}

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

juce::String Clipboard::readTextWhileOpen()
{
    juce::MemoryBlock data;
    return port.read (clipboardFormats::unicodeText, data) ? textFromClipboardData (data) : juce::String();
}

bool Clipboard::readText (juce::String& text)
{
    if (! openWithRetry())
        return false;

    text = readTextWhileOpen();
    port.close();
    return true;
}

ClipboardWrite Clipboard::writeText (const juce::String& text)
{
    return writeContents ({ { clipboardFormats::unicodeText, clipboardDataFromText (text) } });
}

bool Clipboard::takeSnapshot (ClipboardSnapshot& snapshot)
{
    if (! openWithRetry())
        return false;

    snapshot = {};
    const auto available = port.availableFormats();
    snapshot.textOnly = std::all_of (available.begin(), available.end(), isTextFormat);

    if (snapshot.textOnly)
    {
        snapshot.text = readTextWhileOpen();
    }
    else
    {
        for (const unsigned format : available)
        {
            ClipboardFormatData item { format, {} };

            if (isMemoryFormat (format) && port.read (format, item.data))
                snapshot.formats.push_back (std::move (item));
        }
    }

    port.close();
    return true;
}

ClipboardWrite Clipboard::writeContents (const ClipboardContents& contents)
{
    if (! openWithRetry())
        return ClipboardWrite::busy;

    if (! port.clear())
    {
        port.close();
        return ClipboardWrite::busy;
    }

    bool all = true;

    for (const auto& item : contents)
        all = port.write (item.format, item.data) && all;

    // The viewers hear of the change here, this program first.
    port.close();
    return all ? ClipboardWrite::written : ClipboardWrite::failed;
}

std::uint32_t Clipboard::sequenceNumber()
{
    return port.sequenceNumber();
}
} // namespace verbalynx
