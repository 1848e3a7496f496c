/*
 * Checks the list of target languages: its order, its lookups, the fonts it takes from and writes
 * to the settings, and the queries about the current target. The list is built from the language
 * table, the current interface mappings and a property set, and it follows an index variable owned
 * by the caller. Mappings and stored fonts therefore have to be in place before the list is
 * constructed, while the target may change at any time afterwards. The last test covers the
 * ordinal comparison used for sorting.
 */
#include <gtest/gtest.h>

#include "engine/LanguageTable.h"
#include "engine/LocalisationFile.h"
#include "engine/TranslationLanguages.h"

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Makes the given German -> translated pairs the current interface mappings
// for the lifetime of the object.
struct CurrentMappings
{
    // Has to be created before the list whose names it should translate. Names without a pair stay
    // German.
    explicit CurrentMappings (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        juce::StringPairArray translations (false);
        for (auto& [source, translation] : pairs)
            translations.set (utf8 (source), utf8 (translation));
        // JUCE takes ownership of the raw pointer and deletes it when the mappings are replaced,
        // hence release().
        juce::LocalisedStrings::setCurrentMappings (verbalynx::makeLocalisedStrings (translations).release());
    }

    // Clears the process-wide mappings so that later tests see German names again. It does not
    // bring back earlier mappings, so these objects must not be nested.
    ~CurrentMappings() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

// Positions match the list's, so an index into the names can be compared with a list index.
juce::StringArray displayNames (const CTranslationLanguages& list)
{
    juce::StringArray names;
    for (int i = 0; i < list.getCount(); ++i)
        names.add (list.entryAt (i)->displayName);
    return names;
}

// Returns -1 for a missing name. The list's own indexOfEnglishName() falls back to English and so
// could not reveal that a language is absent.
int indexOfEnglish (const CTranslationLanguages& list, const char* englishName)
{
    for (int i = 0; i < list.getCount(); ++i)
        if (list.entryAt (i)->englishName == englishName)
            return i;
    return -1;
}
} // namespace

TEST (TranslationLanguages, GermanInterfaceSortsByGermanNamesOrdinallyWithAutomaticFirst)
{
    juce::PropertySet settings (true);
    int target = 0;
    CTranslationLanguages list (settings, target);

    // 53 languages and the automatic entry.
    ASSERT_EQ (list.getCount(), 54);
    const auto names = displayNames (list);
    EXPECT_EQ (names[0], "Automatisch");
    EXPECT_EQ (names[1], "Afrikaans");
    EXPECT_EQ (names[2], "Albanisch");
    EXPECT_EQ (list.automaticIndex(), 0);
    EXPECT_EQ (list.codeAt (0), "");

    // Starts with the pair 1 and 2, because the automatic entry is pinned to the front:
    // "Automatisch" would otherwise sort after both "Afrikaans" and "Albanisch".
    for (int i = 2; i < names.size(); ++i)
        EXPECT_LE (verbalynx::compareOrdinal (names[i - 1], names[i]), 0) << names[i - 1] << " / " << names[i];

    // Ordinal, not alphabetical: the umlaut sorts after every ASCII letter.
    EXPECT_LT (names.indexOf ("Deutsch"), names.indexOf (utf8 (u8"Dänisch")));
    // Prefixes first: "Portugiesisch" before "Portugiesisch Portugal".
    EXPECT_EQ (names.indexOf ("Portugiesisch") + 1, names.indexOf ("Portugiesisch Portugal"));
}

TEST (TranslationLanguages, OtherInterfaceSortsByItsNamesStillWithAutomaticFirst)
{
    // "Automatisch" would sort last by its name; the list keeps it at 0.
    CurrentMappings mappings { { u8"Automatisch", u8"Zzz automatique" },
                               { u8"Deutsch", u8"Allemand" },
                               { u8"Englisch", u8"Anglais" },
                               { u8"Französisch", u8"Français" },
                               { u8"Griechisch", u8"Grec" } };
    juce::PropertySet settings (true);
    int target = 0;
    CTranslationLanguages list (settings, target);

    const auto names = displayNames (list);
    EXPECT_EQ (names[0], "Zzz automatique");
    EXPECT_EQ (names[1], "Afrikaans");
    EXPECT_EQ (names[2], "Albanisch");
    // Translated and untranslated names are sorted together: "Alb" comes before "All", and that
    // before "An".
    EXPECT_EQ (names[3], "Allemand");
    EXPECT_EQ (names[4], "Anglais");
    // The English name is independent of the interface language, so it still identifies the entry
    // shown as "Allemand".
    EXPECT_EQ (list.entryAt (3)->englishName, "German");
    EXPECT_LT (names.indexOf (utf8 (u8"Français")), names.indexOf ("Galizisch"));
    EXPECT_LT (names.indexOf ("Grec"), names.indexOf ("Hindi"));
    EXPECT_EQ (list.indexOfDisplayName ("Allemand"), 3);
    // A display name that is not found gives the count, not -1 as indexOfCode() does. The German
    // name is unknown here because the list holds the translated one.
    EXPECT_EQ (list.indexOfDisplayName ("Deutsch"), list.getCount());
}

TEST (TranslationLanguages, CodesAreFoundExactlyAndPortugueseVariantsStayApart)
{
    juce::PropertySet settings (true);
    int target = 0;
    CTranslationLanguages list (settings, target);

    // The empty code belongs to the automatic entry and is found like the others.
    const struct { const char* code; const char* englishName; } cases[] = {
        { "pt-PT", "Portuguese Portugal" }, { "pt", "Portuguese" }, { "iw", "Hebrew" },
        { "tl", "Filipino" }, { "zh-CN", "Simplified Chinese" }, { "zh-TW", "Chinese Traditional" },
        { "en", "English" }, { "", "NO_TARGET" },
    };

    for (auto& c : cases)
    {
        const int index = list.indexOfCode (c.code);
        ASSERT_GE (index, 0) << c.code;
        EXPECT_EQ (list.entryAt (index)->englishName, c.englishName) << c.code;
        EXPECT_EQ (list.codeAt (index), c.code);
    }

    // Neither case nor region is adapted: "PT" and "pt-BR" do not match "pt", and "he" does not
    // lead to the entry stored as "iw".
    for (auto* unknown : { "PT", "pt-BR", "he", "xx" })
        EXPECT_EQ (list.indexOfCode (unknown), -1) << unknown;

    // An index outside the list gives the same empty code as the automatic entry, so the code
    // alone can't tell the two apart; entryAt() can, with nullptr.
    EXPECT_EQ (list.codeAt (-1), "");
    EXPECT_EQ (list.codeAt (54), "");
    EXPECT_EQ (list.entryAt (54), nullptr);
}

TEST (TranslationLanguages, EnglishNameLookupIgnoresCaseAndFallsBackToEnglish)
{
    juce::PropertySet settings (true);
    int target = 0;
    CTranslationLanguages list (settings, target);
    const int german = indexOfEnglish (list, "German");
    const int english = list.indexOfCode ("en");
    // At least 1 means found and not the automatic entry at 0.
    ASSERT_GE (german, 1);
    ASSERT_GE (english, 1);

    for (auto* name : { "German", "german", "GERMAN", "gErMaN" })
        EXPECT_EQ (list.indexOfEnglishName (name), german) << name;

    // "Germany" shows that a name merely starting with a known one does not match.
    for (auto* name : { "Klingon", "", "Germany" })
        EXPECT_EQ (list.indexOfEnglishName (name), english) << name;

    EXPECT_EQ (list.indexOfEnglishName ("portuguese portugal"), list.indexOfCode ("pt-PT"));
}

TEST (TranslationLanguages, StoredFontsAndTheCenturyGothicRule)
{
    // A stored "Century Gothic" gives way to the table's font unless the flag is set. The
    // comparison is exact, so the lower-case spelling counts as an ordinary choice and stays, as
    // "Verdana" does.
    const struct
    {
        const char* stored;  // nullptr: no stored value
        bool overwriteFlag;
        const char* expected;
    } cases[] = {
        { "Century Gothic", false, "Times New Roman" },
        { "Century Gothic", true, "Century Gothic" },
        { "Verdana", false, "Verdana" },
        { "century gothic", false, "century gothic" },
        { nullptr, false, "Times New Roman" },
        { nullptr, true, "Times New Roman" },
    };

    for (auto& c : cases)
    {
        juce::PropertySet settings (true);
        if (c.stored != nullptr)
            settings.setValue ("Font_Greek", c.stored);
        // Despite its name, a set flag is what lets a stored "Century Gothic" survive.
        if (c.overwriteFlag)
            settings.setValue ("DefaultFontsShouldBeOverwritten", true);

        int target = 0;
        CTranslationLanguages list (settings, target);
        // The index is only known once the list exists. Setting it now is enough, since the list
        // reads the variable when it is asked.
        target = list.indexOfCode ("el");

        SCOPED_TRACE (juce::String (c.stored != nullptr ? c.stored : "(none)") + (c.overwriteFlag ? " flag" : ""));
        EXPECT_EQ (list.targetFontName(), c.expected);
        // The font in use is also written back, so the replaced or missing value is now in the
        // settings.
        EXPECT_EQ (settings.getValue ("Font_Greek"), c.expected);
    }
}

TEST (TranslationLanguages, EveryLanguageButTheAutomaticOneGetsItsFontWrittenBack)
{
    juce::PropertySet settings (true);
    // Stored before the list is built, because construction reads the fonts and fills in the
    // missing ones.
    settings.setValue ("Font_Japanese", "Meiryo");
    int target = 0;
    CTranslationLanguages list (settings, target);

    // 54 entries less the automatic one. The Japanese key existed before and is reused, so it adds
    // nothing to the count.
    EXPECT_EQ (settings.getAllProperties().size(), 53);
    EXPECT_FALSE (settings.containsKey ("Font_NO_TARGET"));
    EXPECT_EQ (list.entryAt (0)->fontName, "NO_TARGET_FONT");

    for (const auto& row : verbalynx::languageTable)
    {
        // The row without a code is the automatic entry, which has no font setting.
        if (juce::String (row.code).isEmpty())
            continue;
        // A stored font wins over the table's; the other languages get their default from the
        // table.
        const juce::String expected = juce::String (row.englishName) == "Japanese" ? "Meiryo" : row.fontName;
        EXPECT_EQ (settings.getValue (juce::String ("Font_") + row.englishName), expected) << row.englishName;
    }
}

TEST (TranslationLanguages, TargetQueriesFollowTheOwnersTargetIndex)
{
    juce::PropertySet settings (true);
    int target = 0;
    CTranslationLanguages list (settings, target);

    const struct { const char* code; bool rightToLeft; const char* font; } cases[] = {
        { "ar", true, "Times New Roman" }, { "fa", true, "Times New Roman" },
        { "iw", true, "Times New Roman" }, { "yi", true, "Times New Roman" },
        { "en", false, "Arial" }, { "ja", false, "MS Gothic" }, { "th", false, "Angsana New" },
    };

    for (auto& c : cases)
    {
        // Nothing but the caller's variable changes here, so the answers show that the list keeps
        // no copy of the index.
        target = list.indexOfCode (c.code);
        EXPECT_EQ (list.isTargetRightToLeft(), c.rightToLeft) << c.code;
        EXPECT_EQ (list.targetFontName(), c.font) << c.code;
    }

    // The valid range is 0 to 53. Just outside it the queries answer left-to-right and an empty
    // font name instead of reading past the list.
    for (int outside : { -1, 54 })
    {
        target = outside;
        EXPECT_FALSE (list.isTargetRightToLeft());
        EXPECT_EQ (list.targetFontName(), "");
    }
}

// Code units decide, not the alphabet: "Z" (0x5A) comes before "a" (0x61), and "Ä" (0xC4) after
// both. The pair for U+1F600 begins with 0xD83D, which is below 0xFF01, so it sorts first although
// its code point is the higher one.
TEST (LanguageTable, OrdinalComparisonIsByUtf16CodeUnits)
{
    using verbalynx::compareOrdinal;
    EXPECT_LT (compareOrdinal ("Z", "a"), 0);
    EXPECT_LT (compareOrdinal ("Zulu", utf8 (u8"Ägyptisch")), 0);
    EXPECT_LT (compareOrdinal ("Port", "Portugal"), 0);
    EXPECT_EQ (compareOrdinal ("abc", "abc"), 0);
    EXPECT_GT (compareOrdinal ("b", "a"), 0);
    // A surrogate pair (U+1F600) sorts before U+FF01, as in UTF-16.
    EXPECT_LT (compareOrdinal (juce::String::charToString (0x1F600), juce::String::charToString (0xFF01)), 0);
}
