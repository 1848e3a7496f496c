/*
 * Converts between raw UTF-8 bytes, code points and juce::String. Incoming bytes are checked and
 * decoded to code points first, and JUCE builds its string from those, so it does not parse the
 * raw bytes itself.
 */
#include "Utf8Text.h"

#include <string>

namespace verbalynx
{
namespace
{
constexpr char32_t replacementCharacter = 0xfffd;

bool isContinuation (unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}
} // namespace

juce::String textFromUtf8Bytes (const void* bytes, size_t size)
{
    const auto* data = static_cast<const unsigned char*> (bytes);
    std::u32string decoded;
    decoded.reserve (size);

    size_t i = 0;

    while (i < size && data[i] != 0)
    {
        const unsigned char lead = data[i];

        if (lead < 0x80)
        {
            decoded += static_cast<char32_t> (lead);
            ++i;
            continue;
        }

        // Length and the allowed range of the second byte, which rules out
        // overlong forms, surrogates and values above U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;
        char32_t value = 0;

        if (lead >= 0xc2 && lead <= 0xdf)      { length = 2; value = lead & 0x1f; }
        else if (lead >= 0xe0 && lead <= 0xef) { length = 3; value = lead & 0x0f; if (lead == 0xe0) low = 0xa0; if (lead == 0xed) high = 0x9f; }
        else if (lead >= 0xf0 && lead <= 0xf4) { length = 4; value = lead & 0x07; if (lead == 0xf0) low = 0x90; if (lead == 0xf4) high = 0x8f; }

        // The size test comes before the read of the second byte, so a sequence cut off by the end
        // of the data is rejected without reading past it.
        bool valid = length != 0 && i + length <= size && data[i + 1] >= low && data[i + 1] <= high;

        for (size_t k = 1; valid && k < length; ++k)
        {
            valid = isContinuation (data[i + k]);
            // Each further byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
            value = (value << 6) | (data[i + k] & 0x3f);
        }

        if (valid)
        {
            decoded += value;
            i += length;
        }
        else
        {
            decoded += replacementCharacter;
            // Skipping one byte lets the next be tried as a lead: E2 41 gives U+FFFD and then "A".
            ++i;
        }
    }

    return textFromCodePoints (decoded);
}

std::u32string codePointsOf (const juce::String& text)
{
    std::u32string result;
    result.reserve (static_cast<size_t> (text.getNumBytesAsUTF8()));

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += static_cast<char32_t> (p.getAndAdvance());

    return result;
}

juce::String textFromCodePoints (const std::u32string& codePoints)
{
    // The constructor reads up to a zero, which c_str supplies; a zero inside the code points
    // would end the text early.
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (codePoints.c_str())));
}
} // namespace verbalynx
