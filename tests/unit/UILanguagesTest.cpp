/*
 * Checks how the interface language list is built, renamed and sorted, and how the chosen language
 * becomes the mappings that TRANS uses. The tests build a CUILanguages over the fixture's settings
 * and uiLanguage, and where texts matter they call applyInterfaceLanguage with a reader over
 * numbered files and a reorder function. The list follows changes made to uiLanguage after
 * construction and may write a fallback name into it, so the order is set, apply, read back. The
 * mappings are global to the process and have to be cleared between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/LanguageTable.h"
#include "engine/UILanguages.h"

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Leaves out the terminating zero, as a file's bytes would. An empty text gives a block of size
// zero, the same answer as for a number with no file.
juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

// Small stand-ins for the embedded files: English names for a few languages
// (enough to show the renaming and re-sorting) and a few interface texts.
const char* const englishFile =
    "language: English\r\ncountries: us\r\n\r\n"
    "\"Arabisch\"= \"Arabic\"\r\n"
    "\"Deutsch\"= \"German\"\r\n"
    "\"Englisch\"= \"English\"\r\n"
    "\"Niederl\xc3\xa4ndisch\"= \"Dutch\"\r\n"
    "\"Schwedisch\"= \"Swedish\"\r\n"
    "\"Einstellungen\"= \"Settings\"\r\n";

const char* const arabicFile =
    "language: Arabic\r\ncountries: sa\r\n\r\n"
    "\"Einstellungen\"= \"\xd8\xa5\xd8\xb9\xd8\xaf\xd8\xa7\xd8\xaf\xd8\xa7\xd8\xaa\"\r\n"
    "\"Anleitung\"= \"\xd8\xaf\xd9\x84\xd9\x8a\xd9\x84\"\r\n";

// The literal is split after \xb5 because a hex escape takes in every hex digit that follows:
// unsplit, the "e" of "es" would become part of the escape.
const char* const portugueseFile =
    "language: Portuguese\r\ncountries: br pt\r\n\r\n"
    "\"Einstellungen\"= \"Configura\xc3\xa7\xc3\xb5""es\"\r\n";

// A resource reader over numbered texts that records what was asked for.
struct FakeResources
{
    std::map<int, const char*> files;
    std::vector<int> requested;

    CUILanguages::ReadTranslationFile reader()
    {
        // The lambda holds a pointer to this object, which must therefore outlive the reader. The
        // number is recorded before the lookup, so a request for a missing file shows up too; it
        // is answered with an empty block.
        return [this] (int number) {
            requested.push_back (number);
            auto it = files.find (number);
            return it != files.end() ? bytesOf (it->second) : juce::MemoryBlock();
        };
    }
};

// Marks a text so that the test can see it went through the reordering.
juce::String fakeReorder (const juce::String& text)
{
    return "<" + text + ">";
}

struct UILanguagesTest : ::testing::Test
{
    // Without this reset, a translation loaded by one test would still answer TRANS in the next.
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    juce::PropertySet settings { true };
    juce::String uiLanguage;
    FakeResources resources { { { 182, englishFile }, { 183, arabicFile }, { 167, portugueseFile } }, {} };
};

juce::StringArray displayNames (const CUILanguages& list)
{
    juce::StringArray names;
    for (int i = 0; i < list.size(); ++i)
        names.add (list.entryAt (i)->displayName);
    return names;
}

void expectSortedOrdinally (const juce::StringArray& names)
{
    // Comparing neighbours is enough, as the order is transitive. Equal names pass, and a list of
    // none or one passes unchecked, so the callers also look at particular names.
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE (verbalynx::compareOrdinal (names[i - 1], names[i]), 0) << names[i - 1] << " / " << names[i];
}
} // namespace

TEST_F (UILanguagesTest, ConstructionListsEveryLanguageByGermanNameAndReadsStoredFonts)
{
    // The constructor reads the Font_ keys, so they have to be stored first. Afrikaans sorts to
    // index 0, which makes its stored font the one that is ignored below.
    settings.setValue ("Font_Greek", "Verdana");
    settings.setValue ("Font_Afrikaans", "Verdana");
    CUILanguages list (settings, uiLanguage);

    ASSERT_EQ (list.size(), 53);
    const auto names = displayNames (list);
    EXPECT_EQ (names[0], "Afrikaans");
    EXPECT_EQ (names[1], "Albanisch");
    EXPECT_EQ (names[2], "Arabisch");
    EXPECT_EQ (names.indexOf ("Automatisch"), -1);
    expectSortedOrdinally (names);

    auto greek = list.entryAt (list.findByEnglishName ("Greek"));
    EXPECT_EQ (greek->fontName, "Verdana");
    EXPECT_EQ (greek->resourceId, 150);
    EXPECT_EQ (greek->languageId, 8);
    // The first entry keeps its built-in font, and nothing is written back.
    EXPECT_EQ (list.entryAt (0)->fontName, "Arial");
    EXPECT_EQ (settings.getAllProperties().size(), 2);
    // German has no file of its own, shown by -1: the keys of the translation files are already
    // the German texts.
    EXPECT_EQ (list.entryAt (list.findByEnglishName ("German"))->resourceId, -1);
}

TEST_F (UILanguagesTest, SystemDefaultLanguageMatchesThePrimaryLanguageId)
{
    CUILanguages list (settings, uiLanguage);

    // A Windows language id keeps the primary language in its low 10 bits and the sublanguage
    // above them. 0x0C07 & 0x3FF is 0x07, the same as for 0x0407, so Austria and Germany both give
    // German.
    const struct { int languageId; const char* expected; } cases[] = {
        { 0x0407, "German" },              // Germany
        { 0x0C07, "German" },              // Austria
        { 0x0416, "Portuguese" },          // Brazil
        { 0x0816, "Portuguese" },          // Portugal: never "Portuguese Portugal"
        { 0x041A, "Croatian" },            // Croatian before Serbian, both 0x1A
        { 0x0C1A, "Croatian" },            // Serbian (Cyrillic)
        { 0x0804, "Simplified Chinese" },  // PRC
        { 0x0404, "Simplified Chinese" },  // Taiwan: 0x7C04 never matches a masked id
        { 0x0409, "English" },
        { 0x0411, "Japanese" },
        { 0x0429, "Persian" },
        { 0x043F, "English" },             // Kazakh: not offered
        { 0x0000, "English" },
    };

    for (auto& c : cases)
        EXPECT_EQ (list.systemDefaultLanguage (c.languageId), c.expected) << std::hex << c.languageId;
}

TEST_F (UILanguagesTest, AustrianSystemStartsInGermanWithNoMappings)
{
    CUILanguages list (settings, uiLanguage);
    uiLanguage = list.systemDefaultLanguage (0x0C07);
    list.applyInterfaceLanguage (resources.reader(), fakeReorder);

    EXPECT_EQ (uiLanguage, "German");
    // With no mappings set, TRANS returns its argument, which is the German text itself.
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (TRANS ("Einstellungen"), "Einstellungen");
    EXPECT_EQ (resources.requested, std::vector<int> { 182 });
    // The list itself is still named in English.
    EXPECT_EQ (list.entryAt (list.findByEnglishName ("German"))->displayName, "German");
}

TEST_F (UILanguagesTest, BrazilianSystemLoadsThePortugueseFile)
{
    CUILanguages list (settings, uiLanguage);
    uiLanguage = list.systemDefaultLanguage (0x0416);
    list.applyInterfaceLanguage (resources.reader(), fakeReorder);

    EXPECT_EQ (uiLanguage, "Portuguese");
    // The file for the interface is read first, then the English one for the names in the list.
    EXPECT_EQ (resources.requested, (std::vector<int> { 167, 182 }));
    EXPECT_EQ (TRANS ("Einstellungen"), utf8 (u8"Configurações"));
    // A key that the loaded file lacks comes back unchanged, so a partly translated file shows
    // German for the rest.
    EXPECT_EQ (TRANS ("Anleitung"), "Anleitung");
}

TEST_F (UILanguagesTest, ArabicTextsAreStoredInDisplayOrderAndTheListStaysEnglish)
{
    uiLanguage = "Arabic";
    CUILanguages list (settings, uiLanguage);
    list.applyInterfaceLanguage (resources.reader(), fakeReorder);

    EXPECT_EQ (uiLanguage, "Arabic");
    EXPECT_TRUE (list.isInterfaceRightToLeft());
    EXPECT_EQ (TRANS ("Einstellungen"), "<" + utf8 (u8"إعدادات") + ">");
    EXPECT_EQ (TRANS ("Anleitung"), "<" + utf8 (u8"دليل") + ">");

    // English names where the English file has one, German ones otherwise,
    // all in one ordinal order; never the reordered Arabic texts.
    const auto names = displayNames (list);
    expectSortedOrdinally (names);
    // Sorted by their German names these stand as Deutsch, Englisch, Niederländisch, Schwedisch.
    // Renaming without sorting again would leave German, English, Dutch, Swedish, and this line
    // would fail.
    EXPECT_LT (names.indexOf ("Dutch"), names.indexOf ("English"));
    EXPECT_LT (names.indexOf ("English"), names.indexOf ("German"));
    EXPECT_LT (names.indexOf ("German"), names.indexOf ("Swedish"));
    EXPECT_EQ (list.findByDisplayName ("Arabic"), list.findByEnglishName ("Arabic"));
    // A search that finds nothing returns size(), one past the last index, so a caller must
    // compare before using the result.
    EXPECT_EQ (list.findByDisplayName ("Arabisch"), list.size());
}

TEST_F (UILanguagesTest, WithoutTheBidiLibraryArabicTextsStayReadable)
{
    uiLanguage = "Arabic";
    CUILanguages list (settings, uiLanguage);
    // An empty result from the reorder function counts as a failure: the text is kept as the file
    // has it instead of turning blank.
    list.applyInterfaceLanguage (resources.reader(), [] (const juce::String&) { return juce::String(); });

    EXPECT_EQ (TRANS ("Einstellungen"), utf8 (u8"إعدادات"));
}

TEST_F (UILanguagesTest, LeftToRightLanguagesAreNotReordered)
{
    uiLanguage = "English";
    CUILanguages list (settings, uiLanguage);
    list.applyInterfaceLanguage (resources.reader(), fakeReorder);

    EXPECT_FALSE (list.isInterfaceRightToLeft());
    EXPECT_EQ (TRANS ("Einstellungen"), "Settings");
}

TEST_F (UILanguagesTest, UnknownInterfaceLanguageFallsBackToEnglish)
{
    // Names must match exactly: "english" in lower case is as unknown as "Klingon" or an empty
    // name.
    for (auto* name : { "Klingon", "english", "" })
    {
        uiLanguage = name;
        CUILanguages list (settings, uiLanguage);
        // The fixture's resources last for the whole test, so the requests of the previous pass
        // would otherwise be counted again.
        resources.requested.clear();
        list.applyInterfaceLanguage (resources.reader(), fakeReorder);

        EXPECT_EQ (uiLanguage, "English") << name;
        // English is read twice, once for the interface texts and once for the names in the list.
        EXPECT_EQ (resources.requested, (std::vector<int> { 182, 182 })) << name;
        EXPECT_EQ (TRANS ("Einstellungen"), "Settings") << name;
        // Otherwise the "Settings" loaded in this pass could satisfy the next one even if that
        // loaded nothing.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
}

TEST_F (UILanguagesTest, MissingOrDamagedFileShowsTheSourceTexts)
{
    resources.files[148] = "";                                       // French: empty
    // The bytes 0xFF and 0xFE never occur in valid UTF-8.
    resources.files[157] = "\"Einstellungen\"= \"\xff\xfe\"\r\n";  // Japanese: not UTF-8

    for (auto* name : { "French", "Japanese", "Italian" /* no file at all */ })
    {
        uiLanguage = name;
        CUILanguages list (settings, uiLanguage);
        list.applyInterfaceLanguage (resources.reader(), fakeReorder);

        // A file that fails to load leaves the chosen language alone, unlike an unknown name,
        // which is replaced by English.
        EXPECT_EQ (uiLanguage, name);
        EXPECT_EQ (TRANS ("Einstellungen"), "Einstellungen") << name;
        EXPECT_EQ (list.entryAt (list.findByEnglishName ("German"))->displayName, "German") << name;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
}

TEST_F (UILanguagesTest, InterfaceFontAndLineLengthFollowTheInterfaceLanguage)
{
    settings.setValue ("Font_Japanese", "Meiryo");
    CUILanguages list (settings, uiLanguage);

    // One list serves all rows, because the getters look at uiLanguage on each call. Meiryo shows
    // a stored font winning over the built-in one. An unknown name gives a length of 54, an empty
    // font and left to right.
    const struct { const char* language; int lineLength; const char* font; bool rightToLeft; } cases[] = {
        { "Filipino", 47, "Arial", false },
        { "Malay", 47, "Arial", false },
        { "Japanese", -26, "Meiryo", false },
        { "Simplified Chinese", -23, "SimHei", false },
        { "Bulgarian", 52, "Times New Roman", false },
        { "Belarusian", 52, "Times New Roman", false },
        { "German", 54, "Arial", false },
        { "Hebrew", 54, "Times New Roman", true },
        { "Yiddish", 54, "Times New Roman", true },
        { "Thai", 54, "Angsana New", false },
        { "Klingon", 54, "", false },
    };

    for (auto& c : cases)
    {
        uiLanguage = c.language;
        EXPECT_EQ (list.instructionLineLength(), c.lineLength) << c.language;
        EXPECT_EQ (list.interfaceFontName(), c.font) << c.language;
        EXPECT_EQ (list.isInterfaceRightToLeft(), c.rightToLeft) << c.language;
    }
}

#ifdef VERBALYNX_SOURCE_DIR
// With the real English file the interface language list is the English
// names in English order.
TEST_F (UILanguagesTest, RealEnglishFileNamesAndSortsTheList)
{
    const juce::File folder = juce::File (VERBALYNX_SOURCE_DIR).getChildFile ("resources/localisation");
    juce::MemoryBlock english;
    ASSERT_TRUE (folder.getChildFile ("182-English.txt").loadFileAsData (english));

    uiLanguage = "Arabic";
    CUILanguages list (settings, uiLanguage);
    list.applyInterfaceLanguage ([&] (int number) { return number == 182 ? english : juce::MemoryBlock(); },
                                 fakeReorder);

    const auto names = displayNames (list);
    expectSortedOrdinally (names);
    for (const auto& row : verbalynx::languageTable)
    {
        const int index = list.findByEnglishName (row.englishName);
        // A left-over German name with an umlaut, such as "Niederländisch", fails the letter
        // check. StringArray gives an empty string for an index out of range, so a language that
        // the list lacks fails as well. Rows with an empty code are not checked.
        if (juce::String (row.code).isNotEmpty())
            EXPECT_TRUE (names[index].isNotEmpty() && names[index].containsOnly (
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ()")) << row.englishName << ": " << names[index];
    }
    EXPECT_EQ (names[0], "Afrikaans");
    EXPECT_EQ (names[1], "Albanian");
    EXPECT_EQ (names[2], "Arabic");
}
#endif
