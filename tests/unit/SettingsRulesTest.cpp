/*
 * Checks the rules behind the settings window without opening it: the layout of the instruction
 * text, the swapping of languages, the ids of the additional actions, the refresh of the
 * start-with-Windows shortcut, and the choice between restarting and hiding. Side effects are
 * passed in as callbacks, so the tests record calls instead of touching shortcuts or processes.
 * The text tests share one set of German sentences and compare the result line by line.
 */
#include <gtest/gtest.h>

#include "settings/SettingsRules.h"

using namespace verbalynx;

namespace
{
// juce::String's constructor from const char* is meant for ASCII, so texts with umlauts have to
// come through fromUTF8().
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The order matters: the tests count these sentences from 0, and shownAtOnce and mainWindow are
// the ones at 2 and 3.
InstructionSentences germanSentences()
{
    return { utf8 (u8"Wählen Sie die Wörter in Ihrem Dokument aus."),
             utf8 (u8"Drücken Sie die Windowstaste auf Ihrer Tastatur."),
             utf8 (u8"Die Übersetzung Ihrer Auswahl wird sofort angezeigt."),
             utf8 (u8"Das Hauptfenster des Programms wird über den Verbalynx im Infobereich Ihres Desktops aufgerufen."),
             "Dort finden Sie alle weiteren Einstellungen." };
}

// Empty tokens are kept, so blank lines count: "a", CR LF, CR LF, "b" gives three lines. Trimming
// also removes spaces at the ends of a line, which these tests therefore can't see.
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    lines.addTokens (text, "\n", {});
    lines.trim();   // the CR of each CR LF
    return lines;
}
} // namespace

TEST (InstructionText, GermanHasTenLinesWithEachSentenceInTwo)
{
    const auto text = instructionText (germanSentences(), "German", false, 54);
    // Looks at the raw text, because linesOf() strips the CR and would hide a bare LF.
    EXPECT_EQ (text.upToFirstOccurrenceOf ("\n", true, false), utf8 (u8"Wählen Sie die Wörter in Ihrem Dokument aus.\r\n"));

    // Expected layout: sentence 0, a blank line, sentences 1 and 2 on two lines each, a blank
    // line, sentence 3 on two lines, then sentence 4.
    const auto lines = linesOf (text);
    ASSERT_EQ (lines.size(), 10);
    EXPECT_EQ (lines[1], "");
    // Sentence 1 (48 characters) at the space nearest to 24.
    EXPECT_EQ (lines[2], utf8 (u8"Drücken Sie die Windowstaste"));
    EXPECT_EQ (lines[3], "auf Ihrer Tastatur.");
    // 52 characters, half is 26: the space at 29 is nearer than the one at 21, so the first line
    // takes 29 characters.
    EXPECT_EQ (lines[4], utf8 (u8"Die Übersetzung Ihrer Auswahl"));
    EXPECT_EQ (lines[5], "wird sofort angezeigt.");
    EXPECT_EQ (lines[6], "");
    // Sentence 3 (96 characters) near 48: the limit 54 is above the half.
    EXPECT_EQ (lines[7], utf8 (u8"Das Hauptfenster des Programms wird über den"));
    EXPECT_EQ (lines[8], "Verbalynx im Infobereich Ihres Desktops aufgerufen.");
    EXPECT_EQ (lines[9], "Dort finden Sie alle weiteren Einstellungen.");
}

TEST (InstructionText, JapaneseCutsFixedPiecesAndDropsTheRest)
{
    InstructionSentences s = germanSentences();
    // 30 and 60 characters without any space.
    s.shownAtOnce = "abcdefghijklmNOPQRSTUVWXYZ1234";
    s.mainWindow = "0123456789abcdefghijklmnopQRSTUVWXYZ0123456789ABCDEFGHIJKLMN";

    // The negative limit asks for fixed pieces. The main window sentence gives two of 26
    // characters and loses its last 8; the shorter one gives two of 13 and loses "1234".
    const auto lines = linesOf (instructionText (s, "Japanese", false, -26));
    ASSERT_EQ (lines.size(), 10);
    EXPECT_EQ (lines[4], "abcdefghijklm");
    EXPECT_EQ (lines[5], "NOPQRSTUVWXYZ");
    EXPECT_EQ (lines[7], "0123456789abcdefghijklmnop");
    EXPECT_EQ (lines[8], "QRSTUVWXYZ0123456789ABCDEF");
}

TEST (InstructionText, FrenchAndFilipinoContinueTheLastLine)
{
    // The lower-case "french" shows that the language name is matched without regard to case.
    for (const char* language : { "French", "Filipino", "french" })
    {
        const auto lines = linesOf (instructionText (germanSentences(), language, false, 54));
        // One line fewer than in German, as the last sentence follows sentence 3 after a space.
        ASSERT_EQ (lines.size(), 9) << language;
        EXPECT_EQ (lines[8], "Verbalynx im Infobereich Ihres Desktops aufgerufen. Dort finden Sie alle weiteren Einstellungen.");
    }
}

// Only the two halves of a sentence change places; the sentences themselves keep their order.
TEST (InstructionText, RightToLeftShowsTheSecondHalfFirst)
{
    const auto lines = linesOf (instructionText (germanSentences(), "Arabic", true, 54));
    ASSERT_EQ (lines.size(), 10);
    EXPECT_EQ (lines[2], "auf Ihrer Tastatur.");
    EXPECT_EQ (lines[3], utf8 (u8"Drücken Sie die Windowstaste"));
    EXPECT_EQ (lines[4], "wird sofort angezeigt.");
    EXPECT_EQ (lines[5], utf8 (u8"Die Übersetzung Ihrer Auswahl"));
    EXPECT_EQ (lines[7], "Verbalynx im Infobereich Ihres Desktops aufgerufen.");
    EXPECT_EQ (lines[8], utf8 (u8"Das Hauptfenster des Programms wird über den"));
}

TEST (SettingsRules, SwapExchangesLanguagesAcrossTheShiftedIds)
{
    // German -> English: source id = German + 1, target id = English.
    const int german = 20, english = 12;
    // Only source ids are shifted by one, so the shift must move along: source 21 and target 12
    // become source 13 and target 20.
    const auto swapped = swappedLanguageIds (german + 1, english);
    EXPECT_EQ (swapped.sourceId, english + 1);
    EXPECT_EQ (swapped.targetId, german);
}

TEST (SettingsRules, AdditionalActionIdsAndSettings)
{
    // Substituting wins over copying: both flags together give 2, the same id as substituting
    // alone.
    const struct
    {
        bool copy, substitute;
        int id;
    } cases[] = { { false, false, 1 }, { false, true, 2 }, { true, true, 2 }, { true, false, 3 } };

    for (const auto& c : cases)
        EXPECT_EQ (additionalActionId (c.copy, c.substitute), c.id) << c.copy << c.substitute;

    for (int id = 1; id <= 3; ++id)
    {
        // Both flags start as the opposite of what the id should give, so an output that is left
        // unwritten fails the test. Id 2 comes back with copy off, even though copy and substitute
        // together also map to it.
        bool copy = id != 3, substitute = id != 2;
        ASSERT_TRUE (additionalActionSettings (id, copy, substitute));
        EXPECT_EQ (copy, id == 3);
        EXPECT_EQ (substitute, id == 2);
    }

    bool copy = true, substitute = true;
    // Ids on either side of 1 to 3 are refused, and the flags keep their values.
    EXPECT_FALSE (additionalActionSettings (0, copy, substitute));
    EXPECT_FALSE (additionalActionSettings (4, copy, substitute));
    EXPECT_TRUE (copy && substitute);
}

TEST (SettingsRules, StartWithWindowsRefresh)
{
    const juce::String here = "C:\\Programs\\Verbalynx.exe";
    const struct
    {
        const char* what;
        const char* stored;   // nullptr: no key yet
        bool startWithWindows;
        bool rebuilt;
    } cases[] = {
        { "first start: the path is recorded, nothing else", nullptr, true, false },
        { "same place", "C:\\Programs\\Verbalynx.exe", true, false },
        { "moved, shortcut wanted", "D:\\Old\\Verbalynx.exe", true, true },
        { "moved, no shortcut", "D:\\Old\\Verbalynx.exe", false, false },
        { "letter case counts as a move", "c:\\programs\\verbalynx.exe", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::PropertySet settings (true);

        // Left out for nullptr, since a missing key is a case of its own and differs from an empty
        // path.
        if (c.stored != nullptr)
            settings.setValue ("Internal_LastFileLocation", c.stored);

        settings.setValue ("Internal_StartWithWindows", c.startWithWindows);
        std::vector<bool> calls;
        // Records the calls in order. A rebuild must switch the shortcut off and then on; the
        // other cases must make no call at all.
        const bool rebuilt = refreshStartWithWindows (settings, here, [&] (bool on) { calls.push_back (on); });

        EXPECT_EQ (rebuilt, c.rebuilt);
        EXPECT_EQ (calls, c.rebuilt ? (std::vector<bool> { false, true }) : std::vector<bool>());
        // The first location ever recorded stays.
        EXPECT_EQ (settings.getValue ("Internal_LastFileLocation"), c.stored != nullptr ? juce::String (c.stored) : here);
    }
}

TEST (SettingsRules, RestartOnlyAfterALanguageChangeAndHideWhenItCannotStart)
{
    int restarts = 0;
    bool requested = false;
    // Without a request the callback must not run, which the unchanged counter proves.
    EXPECT_FALSE (restartOrHide (requested, [&] { ++restarts; return true; }));
    EXPECT_EQ (restarts, 0);

    requested = true;
    EXPECT_TRUE (restartOrHide (requested, [&] { ++restarts; return true; }));
    EXPECT_EQ (restarts, 1);

    // The updater did not start: hide, and the next click hides again
    // instead of trying once more.
    requested = true;
    // The request was set again above, so this does not depend on what the successful restart left
    // in it. The failed start must clear it, which is why the call after it leaves the counter at
    // 2.
    EXPECT_FALSE (restartOrHide (requested, [&] { ++restarts; return false; }));
    EXPECT_FALSE (requested);
    EXPECT_FALSE (restartOrHide (requested, [&] { ++restarts; return false; }));
    EXPECT_EQ (restarts, 2);
}
