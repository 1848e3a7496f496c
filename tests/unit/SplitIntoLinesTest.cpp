#include <gtest/gtest.h>

#include "engine/UILanguages.h"

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

TEST (SplitIntoLines, CutsAtTheNearestSeparatorOrInFixedChunks)
{
    const struct
    {
        const char* text;
        int limit;
        const char* first;
        const char* second;
    } cases[] = {
        // Half the length (12) lands in "cccc": the space at 14 is nearer than the one at 9.
        { "aaaa bbbb cccc dddd eeee", -1, "aaaa bbbb cccc", "dddd eeee" },
        { "aaaa bbbb cccc dddd eeee", 100, "aaaa bbbb cccc", "dddd eeee" },
        // A positive limit below half the length caps the first line.
        { "aaaa bbbb cccc dddd eeee", 5, "aaaa", "bbbb cccc dddd eeee" },
        { "aaaa bbbb cccc dddd eeee", 0, "aaaa", "bbbb cccc dddd eeee" },
        // Equally far: the later separator wins.
        { "a bcd e", -1, "a bcd", "e" },
        // A space right at the cut position is dropped.
        { "abcd efgh", -1, "abcd", "efgh" },
        // A sentence end stays on the first line, the space after it goes.
        { "Hallo. Welt", -1, "Hallo.", "Welt" },
        { "Frage? Nein", -1, "Frage?", "Nein" },
        // ... and a character that is not a space stays too.
        { u8"你好。世界很大", -1, u8"你好。", u8"世界很大" },
        { u8"مرحبا؟ عالم", -1, u8"مرحبا؟", u8"عالم" },
        // No separator at all: a hard cut that loses nothing.
        { "abcdefgh", -1, "abcd", "efgh" },
        // Fixed chunks of -limit characters; anything beyond two chunks is not shown.
        { "abcdefghij", -4, "abcd", "efgh" },
        { "abcdefgh", -4, "abcd", "efgh" },
        { "abc", -13, "abc", "" },
        { u8"日本語のテキストです", -3, u8"日本語", u8"のテキ" },
        // The empty text: an empty line and a line holding one space.
        { "", -1, "", " " },
        { "", 54, "", " " },
    };

    for (auto& c : cases)
    {
        const auto lines = CUILanguages::splitIntoLines (utf8 (c.text), 2, c.limit);
        ASSERT_EQ (lines.size(), 2) << c.text;
        EXPECT_EQ (lines[0], utf8 (c.first)) << c.text << " limit " << c.limit;
        EXPECT_EQ (lines[1], utf8 (c.second)) << c.text << " limit " << c.limit;
    }
}

TEST (SplitIntoLines, GermanInstructionSentences)
{
    const struct
    {
        const char* text;
        int limit;
        const char* first;
        const char* second;
    } cases[] = {
        // 48 characters: the space at 28 is nearer to 24 than the one at 15.
        { u8"Drücken Sie die Windowstaste auf Ihrer Tastatur.", -1,
          u8"Drücken Sie die Windowstaste", u8"auf Ihrer Tastatur." },
        { u8"Die Übersetzung Ihrer Auswahl wird sofort angezeigt.", -1,
          u8"Die Übersetzung Ihrer Auswahl", u8"wird sofort angezeigt." },
        // 96 characters with the limit 54: the cut stays near 48 (space at 44).
        { u8"Das Hauptfenster des Programms wird über den Verbalynx im Infobereich Ihres Desktops aufgerufen.", 54,
          u8"Das Hauptfenster des Programms wird über den", u8"Verbalynx im Infobereich Ihres Desktops aufgerufen." },
    };

    for (auto& c : cases)
    {
        const auto lines = CUILanguages::splitIntoLines (utf8 (c.text), 2, c.limit);
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (lines[0], utf8 (c.first));
        EXPECT_EQ (lines[1], utf8 (c.second));
    }
}
