// The workflow's text functions and the bubble's word cutting on any text:
// none of them may lose or invent a character.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ServiceProtocol.h"
#include "engine/TranslationWorkflow.h"
#include "engine/Utf8Text.h"
#include "engine/WhiteSpace.h"
#include "tests/fuzz/FuzzCheck.h"
#include "ui/BubbleText.h"

namespace
{
using namespace verbalynx;

// The text without white space, line breaks and the characters that
// normalising turns into spaces.
std::u32string printable (const juce::String& text)
{
    std::u32string result;

    for (auto c : codePointsOf (text))
        if (! isWhiteSpace (static_cast<juce::juce_wchar> (c)) && c != U'/' && c != U'\\')
            result += c;

    return result;
}

// Undoes percentEncode and checks its alphabet on the way: a byte left unescaped must be a letter
// or digit, so even a dot has to arrive as an escape. "a%C3%A4" gives the three bytes 61 C3 A4.
std::string decodePercent (const juce::String& encoded)
{
    const auto text = encoded.toStdString();
    std::string bytes;

    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            // Without the cast, bytes from 0x80 up could reach isalnum as negative values, which
            // is undefined.
            VERBALYNX_FUZZ_CHECK (std::isalnum (static_cast<unsigned char> (text[i])));
            bytes += text[i];
            continue;
        }

        // Two upper-case hexadecimal digits.
        const auto isHexDigit = [] (char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
        // The length test comes first, so an escape cut off at the end fails before its digits are
        // read.
        VERBALYNX_FUZZ_CHECK (i + 2 < text.size() && isHexDigit (text[i + 1]) && isHexDigit (text[i + 2]));
        bytes += static_cast<char> (std::stoi (text.substr (i + 1, 2), nullptr, 16));
        i += 2;
    }

    return bytes;
}

void checkNormalising (const juce::String& text)
{
    const auto normalised = normaliseWhitespace (text);
    const auto points = codePointsOf (normalised);

    VERBALYNX_FUZZ_CHECK (printable (normalised) == printable (text));
    // Text of nothing but separators may normalise to empty, where front() and back() would be
    // undefined.
    VERBALYNX_FUZZ_CHECK (points.empty() || (! isWhiteSpace (static_cast<juce::juce_wchar> (points.front()))
                                             && ! isWhiteSpace (static_cast<juce::juce_wchar> (points.back()))));
    VERBALYNX_FUZZ_CHECK (! normalised.contains ("  ") && ! normalised.containsAnyOf ("\r\n\t/\\"));
    // A second pass must find nothing left to change.
    VERBALYNX_FUZZ_CHECK (normaliseWhitespace (normalised) == normalised);
}

void checkRequestPieces (const juce::String& text)
{
    const auto encoded = percentEncode (text);
    VERBALYNX_FUZZ_CHECK (decodePercent (encoded) == text.toStdString());

    const auto pieces = splitEncodedText (text);
    // Empty text must give a piece too.
    VERBALYNX_FUZZ_CHECK (pieces.size() >= 1);
    VERBALYNX_FUZZ_CHECK (pieces.joinIntoString ("") == encoded);

    // The limit is soft: a piece may run up to 9 characters over, the room of three %XX escapes.
    for (const auto& piece : pieces)
        VERBALYNX_FUZZ_CHECK (piece.length() <= maxPieceLength + 9);
}

void checkLineBreaks (const juce::String& text, bool fromEnd)
{
    const auto counts = recordLineBreaks (text, fromEnd);
    // The counts go back into a copy that still has its own breaks, with the same direction they
    // were recorded in.
    auto restored = text;
    restoreLineBreaks (restored, counts, fromEnd);

    // Breaks come in and white space beside them may go; nothing else changes.
    VERBALYNX_FUZZ_CHECK (printable (restored) == printable (text));

    // Reordering may move code points, so both sides are sorted: equal results mean none was lost,
    // added or changed.
    auto sorted = codePointsOf (text);
    auto reordered = codePointsOf (restoreSentenceOrder (text));
    std::sort (sorted.begin(), sorted.end());
    std::sort (reordered.begin(), reordered.end());
    VERBALYNX_FUZZ_CHECK (sorted == reordered);
}

void checkWordCutting (const juce::String& text, float maxWidth)
{
    // A fixed 7 units per character makes the widths predictable: at maxWidth 20, two characters
    // (14) fit and three (21) do not.
    const auto widthOf = [] (const juce::String& s) { return 7.0f * static_cast<float> (s.length()); };
    const auto shown = breakOverlongWords (text, maxWidth, widthOf);
    // Cutting may add line feeds and the text may hold its own, so both sides drop them before
    // comparing.
    VERBALYNX_FUZZ_CHECK (shown.removeCharacters ("\n") == text.removeCharacters ("\n"));

    juce::StringArray words;
    words.addTokens (shown, " \t\n\v\f\r", {});

    for (const auto& word : words)
        VERBALYNX_FUZZ_CHECK (word.length() <= 1 || widthOf (word) <= maxWidth);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider input (data, size);
    const bool fromEnd = input.ConsumeBool();
    const auto maxWidth = static_cast<float> (input.ConsumeIntegralInRange<int> (1, 1000));
    // This takes everything left, so the flag and the width must be consumed before it. Changing
    // the order also changes what a saved input means.
    const auto bytes = input.ConsumeRemainingBytes<char>();
    const juce::String text = verbalynx::textFromUtf8Bytes (bytes.data(), bytes.size());

    checkNormalising (text);
    checkRequestPieces (text);
    checkLineBreaks (text, fromEnd);
    checkWordCutting (text, maxWidth);
    return 0;
}
