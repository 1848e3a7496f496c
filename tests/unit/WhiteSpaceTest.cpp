// One white-space rule in every build. These cases also run in the Windows
// build (unit_tests_wine), where the C library's rule cuts characters above
// U+FFFF to 16 bits and used to lose them.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/TranslationWorkflow.h"
#include "engine/WhiteSpace.h"

using namespace verbalynx;

namespace
{
// The characters with Unicode's White_Space property.
const juce::juce_wchar whiteSpace[] = {
    0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0x85, 0xa0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a,
    0x2028, 0x2029, 0x202f, 0x205f, 0x3000,
};

juce::String charText (juce::juce_wchar c)
{
    return juce::String::charToString (c);
}

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

TEST (WhiteSpace, ExactlyTheUnicodeWhiteSpaceCharacters)
{
    int count = 0;

    for (juce::juce_wchar c = 0; c < 0x110000; ++c)
    {
        const bool expected = std::find (std::begin (whiteSpace), std::end (whiteSpace), c) != std::end (whiteSpace);
        ASSERT_EQ (isWhiteSpace (c), expected) << std::hex << "U+" << c;
        count += expected ? 1 : 0;
    }

    EXPECT_EQ (count, 25);
}

TEST (WhiteSpace, TrimKeepsCharactersAboveFfffWhoseLowBitsLookLikeSpace)
{
    const struct { const char* text; const char* trimmed; } cases[] = {
        { u8"\u3000\u00a0 text\u2009\n", "text" },
        { u8"\U0002000a", u8"\U0002000a" },                       // low 16 bits 0x000A
        { u8"\U00020020\U000200a0", u8"\U00020020\U000200a0" },   // 0x0020, 0x00A0
        { u8" \U00022000 \U0002200a ", u8"\U00022000 \U0002200a" },
        { u8"\U00013000\U00010085", u8"\U00013000\U00010085" },   // 0x3000, 0x0085
        { u8"\u200bzero width\u200b", u8"\u200bzero width\u200b" }, // not white space
        { "   ", "" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (trimWhiteSpace (utf8 (c.text)), utf8 (c.trimmed)) << c.text;
}

TEST (WhiteSpace, NormalisingKeepsEveryCharacterAboveFfff)
{
    // Every plane above the first, at every low half that is white space.
    for (juce::juce_wchar plane = 0x10000; plane < 0x110000; plane += 0x10000)
    {
        for (auto low : whiteSpace)
        {
            const juce::juce_wchar c = plane + low;
            EXPECT_EQ (normaliseWhitespace (charText (c)), charText (c)) << std::hex << "U+" << c;
            EXPECT_EQ (normaliseWhitespace (" a" + charText (c) + "b "), "a" + charText (c) + "b") << std::hex << "U+" << c;
        }
    }

    const struct { const char* text; const char* normalised; } cases[] = {
        { u8"\U0002000a", u8"\U0002000a" },
        { u8"\U0002000a\u4e2d\U00020009", u8"\U0002000a\u4e2d\U00020009" },
        { u8"\u3000\u00a0Hallo\u3000", "Hallo" },
        // Only spaces are merged; other white space inside the text stays.
        { u8"a \u00a0 b", u8"a \u00a0 b" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (normaliseWhitespace (utf8 (c.text)), utf8 (c.normalised)) << c.text;
}

TEST (WhiteSpace, LineBreaksKeepCharactersAboveFfffNextToTheBreak)
{
    const struct { const char* text; bool fromEnd; const char* restored; } cases[] = {
        { u8"ab\U0002000a.c", true, u8"ab\U0002000a\r\n.c" },
        { u8"ab.\U0002000a", false, u8"ab.\r\n\U0002000a" },
        { u8"ab.\U00020020c", false, u8"ab.\r\n\U00020020c" },
        // Real white space still gives way to the break.
        { u8"ab \u3000.c", true, u8"ab \r\n.c" },
        { u8"ab.\u3000 c", false, "ab.\r\nc" },
    };

    for (const auto& c : cases)
    {
        auto text = utf8 (c.text);
        restoreLineBreaks (text, { 1 }, c.fromEnd);
        EXPECT_EQ (text, utf8 (c.restored)) << c.text << " fromEnd " << c.fromEnd;
    }
}
