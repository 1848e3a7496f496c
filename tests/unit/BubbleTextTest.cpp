#include <gtest/gtest.h>

#include "ui/BubbleText.h"

using namespace verbalynx;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// A stand-in font: "W" is 20 pixels wide, every other character 10.
float stubWidth (const juce::String& text)
{
    float width = 0.0f;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        width += p.getAndAdvance() == 'W' ? 20.0f : 10.0f;

    return width;
}
} // namespace

TEST (BubbleText, OriginalInLineReadsInTheInterfacesOwnDirection)
{
    // Right-to-left texts arrive in display order; the reader starts at the right.
    EXPECT_EQ (originalInLine ("Original in", "German", false), "Original in German");
    EXPECT_EQ (originalInLine (utf8 (u8"ב רוקמה"), utf8 (u8"תינמרג"), true), utf8 (u8"תינמרג ב רוקמה"));
}

TEST (BubbleText, OnlyWordsWiderThanTheLimitAreCut)
{
    const struct { const char* text; float maxWidth; const char* shown; } cases[] = {
        { "short words stay", 50.0f, "short words stay" },
        { "abcdefghij", 40.0f, "abcd\nefgh\nij" },
        { "ab abcdefgh cd", 40.0f, "ab abcd\nefgh cd" },
        { "exactly", 70.0f, "exactly" },
        { "WWWabc", 45.0f, "WW\nWab\nc" },
        // A character wider than the limit still gets a line of its own.
        { "WWW", 15.0f, "W\nW\nW" },
        // White space and line breaks are kept as they are.
        { "one\r\n  abcdef\tx", 30.0f, "one\r\n  abc\ndef\tx" },
        { "", 10.0f, "" },
        { "   ", 10.0f, "   " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (breakOverlongWords (c.text, c.maxWidth, stubWidth), utf8 (c.shown)) << c.text << " at " << c.maxWidth;
}

TEST (BubbleText, ALongWordLosesNoCharacterAndEveryPieceFits)
{
    // 3,500 letters of an ideographic script above U+FFFF, and a URL.
    const juce::String words[] = {
        juce::String::repeatedString (utf8 (u8"\U0002000a\u4e2d"), 1750),
        "https://example.test/" + juce::String::repeatedString ("a1b2", 800),
    };

    for (const auto& word : words)
    {
        const juce::String shown = breakOverlongWords ("x " + word + " y", 480.0f, stubWidth);
        EXPECT_EQ (shown.removeCharacters ("\n"), "x " + word + " y");

        // 48 characters of 10 pixels to a piece.
        juce::StringArray pieces;
        pieces.addTokens (shown, " \n", {});
        EXPECT_EQ (pieces.size(), 2 + (word.length() + 47) / 48);

        for (const auto& piece : pieces)
            EXPECT_LE (stubWidth (piece), 480.0f) << piece;
    }
}

TEST (BubbleText, CuttingMeasuresEachPieceNotTheRestOfTheWord)
{
    // A 30,000-letter word (a pasted blob): the work must grow with the
    // text, not with its square, or the bubble would hang the program.
    const juce::String word = juce::String::repeatedString ("a", 30000);
    long measured = 0;
    const auto countingWidth = [&measured] (const juce::String& text)
    {
        measured += text.length();
        return stubWidth (text);
    };

    const juce::String shown = breakOverlongWords (word, 480.0f, countingWidth);
    EXPECT_EQ (shown.removeCharacters ("\n"), word);
    EXPECT_LT (measured, 20L * word.length());
}
