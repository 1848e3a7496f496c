/*
 * Feeds short byte strings through the two steps that turn a localisation file into translations,
 * decoding to text and then parsing, and checks the header values, the pairs and the numbers of
 * unreadable lines. Later tests carry pairs on into JUCE's mappings, where a lookup must give back
 * the same text. The last test also installs mappings as JUCE's current ones, which are global,
 * and resets them before its next case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/LocalisationFile.h"

using namespace verbalynx;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// The length comes from strlen, so the input must not hold a zero byte. A failed decode is
// recorded as a test failure, but the parse still runs.
LocalisationFile parseBytes (const char* bytes)
{
    juce::String text;
    EXPECT_TRUE (decodeLocalisationBytes (juce::MemoryBlock (bytes, std::strlen (bytes)), text));
    return parseLocalisationFile (text);
}
} // namespace

TEST (LocalisationFile, ReadsHeaderAndTextLines)
{
    // The double space before "ch" must not yield an empty country code, and the blanks around the
    // last line's quotes must not end up in its texts.
    const auto file = parseBytes ("language: French\r\n"
                                  "countries: fr be  ch\r\n"
                                  "\r\n"
                                  "\"Anleitung\"= \"Mode d'emploi\"\r\n"
                                  "\"Einstellungen\"=\"Param\xc3\xa8tres\"\r\n"
                                  "  \"Schlie\xc3\x9f""en\"   =   \"Fermer\"  \r\n");

    EXPECT_EQ (file.languageName, "French");
    EXPECT_EQ (file.countryCodes, juce::StringArray ({ "fr", "be", "ch" }));
    EXPECT_TRUE (file.unreadableLines.isEmpty());
    ASSERT_EQ (file.translations.size(), 3);
    EXPECT_EQ (file.translations["Anleitung"], "Mode d'emploi");
    EXPECT_EQ (file.translations["Einstellungen"], utf8 (u8"Paramètres"));
    EXPECT_EQ (file.translations[utf8 (u8"Schließen")], "Fermer");
}

TEST (LocalisationFile, UnescapesTheFiveEscapesAndKeepsOtherBackslashes)
{
    const auto file = parseBytes ("\"Sag \\\"Hallo\\\"\" = \"Say \\\"hello\\\"\"\n"
                                  "\"a\" = \"it\\'s\\tone\\rtwo\\nthree\"\n"
                                  "\"b\" = \"C:\\\\Temp\\x\"\n");

    EXPECT_TRUE (file.unreadableLines.isEmpty());
    EXPECT_EQ (file.translations["Sag \"Hallo\""], "Say \"hello\"");
    EXPECT_EQ (file.translations["a"], "it's\tone\rtwo\nthree");
    // A doubled backslash is not an escape, so both stay, and \x stays as two characters.
    EXPECT_EQ (file.translations["b"], "C:\\\\Temp\\x");
}

TEST (LocalisationFile, ByteOrderMarkDoesNotHideTheHeaderOrAnyText)
{
    const auto file = parseBytes ("\xef\xbb\xbflanguage: Swedish\r\ncountries: se fi\r\n\r\n"
                                  "\"Anleitung\"= \"Instruktioner\"\r\n"
                                  "\"Einstellungen\"= \"Inst\xc3\xa4llningar\"\r\n");

    EXPECT_EQ (file.languageName, "Swedish");
    EXPECT_EQ (file.countryCodes, juce::StringArray ({ "se", "fi" }));
    EXPECT_TRUE (file.unreadableLines.isEmpty());
    EXPECT_EQ (file.translations.size(), 2);
    EXPECT_EQ (file.translations["Einstellungen"], utf8 (u8"Inställningar"));
}

TEST (LocalisationFile, LaterDuplicateWinsAndKeysAreCaseSensitive)
{
    const auto file = parseBytes ("\"Ok\"= \"First\"\n"
                                  "\"OK\"= \"Upper\"\n"
                                  "\"Ok\"= \"Second\"\n");

    EXPECT_EQ (file.translations.size(), 2);
    EXPECT_EQ (file.translations["Ok"], "Second");
    EXPECT_EQ (file.translations["OK"], "Upper");
}

TEST (LocalisationFile, EmptyTextsAreIgnoredAndMalformedLinesReported)
{
    const auto file = parseBytes ("language: Test\n"     // 1
                                  "\"\"= \"nothing\"\n"  // 2: empty source, ignored
                                  "\"Leer\"= \"\"\n"     // 3: empty translation, ignored
                                  "\"a\" \"b\"\n"        // 4: no equals sign
                                  "\"c\" = d\n"          // 5: translation not quoted
                                  "\"e = \"f\"\n"        // 6: the source runs on to "f"
                                  "\"g\" = \"h\" i\n"    // 7: text after the translation
                                  "\"j\" = \"k\n"        // 8: no closing quote
                                  "just words\n"         // 9
                                  "\"Gut\" = \"Good\"\n"); // 10

    EXPECT_EQ (file.unreadableLines, juce::Array<int> ({ 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ (file.translations.size(), 1);
    EXPECT_EQ (file.translations["Gut"], "Good");
}

TEST (LocalisationFile, DecodingRejectsBytesThatAreNotUtf8Text)
{
    // Sizes are explicit because the fifth case has a zero byte after 7 of its 15 bytes, where
    // strlen would stop. In the fourth, the lead byte C3 is followed by a quote instead of a
    // continuation byte. Empty input counts as valid.
    const struct { const char* bytes; size_t size; bool ok; } cases[] = {
        { "\"a\"=\"b\"", 7, true },
        { "\"a\"=\"\xc3\xa4\"", 8, true },
        { "\"a\"=\"\xff\xfe\"", 8, false },
        { "\"a\"=\"\xc3\"", 7, false },
        { "\"a\"=\"b\"\0\"c\"=\"d\"", 15, false },
        { "", 0, true },
    };

    for (auto& c : cases)
    {
        // Starts non-empty, so the check below can tell a cleared text from one that was left
        // alone.
        juce::String text = "previous";
        EXPECT_EQ (decodeLocalisationBytes (juce::MemoryBlock (c.bytes, c.size), text), c.ok) << c.bytes;
        if (! c.ok)
        {
            EXPECT_TRUE (text.isEmpty());
        }
    }
}

TEST (LocalisationFile, JuceMappingsHoldExactlyThePairs)
{
    // False makes the keys case-sensitive; otherwise setting "OK" would overwrite the value of
    // "Ok".
    juce::StringPairArray pairs (false);
    pairs.set ("Ok", "Okay");
    pairs.set ("OK", "Upper");
    pairs.set ("Sag \"Hallo\"", "Say \"hello\"\tnow");
    pairs.set ("Zeile", "eins\r\nzwei");
    pairs.set (utf8 (u8"Über"), utf8 (u8"À propos d'"));
    pairs.set ("Pfad", "C:\\Temp\\x");
    // Backslashes before the letters of JUCE's own escapes, and at the end.
    pairs.set ("Escapes", "x\\'y \\\" C:\\temp\\new\\rest \\");
    // Backslash-n and backslash-t are two characters each here, and must not come back as a line
    // feed and a tab.
    pairs.set ("Schl\\\"ssel\\n", "\\t");

    const auto mappings = makeLocalisedStrings (pairs);
    ASSERT_NE (mappings, nullptr);
    EXPECT_EQ (mappings->getMappings().size(), pairs.size());

    for (auto& key : pairs.getAllKeys())
        EXPECT_EQ (mappings->translate (key), pairs[key]) << key;

    EXPECT_EQ (mappings->translate ("ok"), "ok");
}

// In C:\\temp\Dir the first backslash precedes another one and stays, the second forms a tab with
// the t, and the one before D stays. The result is C:\, a tab, then emp\Dir.
TEST (LocalisationFile, TranslationsReachTheScreenExactlyAsParsed)
{
    // Each line is read with the file's own escapes; TRANS must then give the
    // parsed text back unchanged, backslashes and all.
    const struct { const char* line; const char* key; const char* shown; } cases[] = {
        // A backslash that is not an escape stands for itself, also before
        // an escaped apostrophe or quote.
        { R"("Ok" = "x\\'y")", "Ok", R"(x\'y)" },
        { R"("Sag \\'hi\\'" = "v")", R"(Sag \'hi\')", "v" },
        { R"("Ok" = "a \\\"quote\\\"")", "Ok", R"(a \\"quote\\")" },
        { R"("Ok" = "C:\\temp\Dir")", "Ok", "C:\\\temp\\Dir" },
        { R"("Ok" = "tab\tnew\nline")", "Ok", "tab\tnew\nline" },
        // The backslash escapes the closing quote: no text at all.
        { R"("Ok" = "ends with \\")", "Ok", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto file = parseBytes (c.line);

        if (c.shown == nullptr)
        {
            EXPECT_EQ (file.translations.size(), 0) << c.line;
            continue;
        }

        // A mismatch ends the test here, before any mappings are installed, so none are left
        // behind for other tests.
        ASSERT_EQ (file.translations[utf8 (c.key)], utf8 (c.shown)) << c.line;
        // JUCE takes ownership of the raw pointer, hence the release; setting nullptr below
        // deletes the object again.
        juce::LocalisedStrings::setCurrentMappings (makeLocalisedStrings (file.translations).release());
        EXPECT_EQ (TRANS (utf8 (c.key)), utf8 (c.shown)) << c.line;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
}
