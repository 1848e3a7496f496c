/*
 * Runs the whole settings load against a property set in memory and checks both of its results:
 * the cached values with the language state, and what is written back to the set. The load picks
 * the interface language first, from the stored name or the system language, and the translation
 * catalogue, the target and the alternative language follow from it. Language files and the system
 * language come from the fixture, so the outcome does not depend on the machine. Loading also
 * changes JUCE's process-wide text mappings, which have to be cleared between loads that should
 * not affect each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "settings/CachedSettings.h"
#include "settings/SettingKeys.h"

using namespace verbalynx;

namespace
{
// Small stand-ins for the embedded localisation files: English names the
// interface languages, French renames a few translation languages.
const char* const englishFile =
    "language: English\r\ncountries: us\r\n\r\n"
    "\"Deutsch\"= \"German\"\r\n\"Englisch\"= \"English\"\r\n\"Franz\xc3\xb6sisch\"= \"French\"\r\n";

// Two names are translated here; for the others LocalisedStrings gives back the German key itself.
const char* const frenchFile =
    "language: French\r\ncountries: fr\r\n\r\n"
    "\"Deutsch\"= \"Allemand\"\r\n\"Automatisch\"= \"Automatique\"\r\n";

// A load that leaves the counter at 0 has changed nothing in the set and so would cause no write
// of the file.
struct CountingSettings : public juce::PropertySet
{
    CountingSettings() : juce::PropertySet (true) {}
    void propertyChanged() override { ++changes; }
    int changes = 0;
};

struct SettingsLoadTest : public ::testing::Test
{
    // The current mappings belong to the whole process. Without this, a language loaded by one
    // test would still translate the texts of the next.
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    // The default id is US English, so tests that pass none expect English wherever nothing is
    // stored.
    InterfaceLanguageSources sources (int systemLanguageId = 0x0409)
    {
        InterfaceLanguageSources s;
        s.systemLanguageId = systemLanguageId;
        // The lambda captures the fixture and looks into files at the time of the call, so the
        // sources must not be used after the fixture is gone.
        s.readTranslationFile = [this] (int number) {
            const auto it = files.find (number);
            // A number without an entry gives an empty block. strlen leaves the closing zero out
            // of the file's content.
            return it != files.end() ? juce::MemoryBlock (it->second, std::strlen (it->second)) : juce::MemoryBlock();
        };
        // Text is returned unchanged, so display names can be compared in their logical order.
        s.reorderForDisplay = [] (const juce::String& text) { return text; };
        return s;
    }

    void load (int systemLanguageId = 0x0409)
    {
        loadSettings (settings, cached, languages, sources (systemLanguageId));
    }

    // Meaningful after load(), which supplies both the catalogue and the index into it.
    juce::String sourceCode() const { return cached.translationLanguages->codeAt (languages.sourceLanguageIndex); }
    juce::String targetCode() const { return cached.translationLanguages->codeAt (languages.targetLanguageIndex); }

    std::map<int, const char*> files { { 182, englishFile }, { 148, frenchFile } };
    CountingSettings settings;
    TranslationState languages;
    CachedSettings cached;
};

// The keys other than the fonts, in the file's order.
juce::StringPairArray keysWithoutFonts (juce::PropertySet& settings)
{
    juce::StringPairArray result;
    const auto& all = settings.getAllProperties();

    // Goes by index to keep the order of insertion, which the first test compares.
    for (int i = 0; i < all.size(); ++i)
        if (! all.getAllKeys()[i].startsWith ("Font_"))
            result.set (all.getAllKeys()[i], all.getAllValues()[i]);

    return result;
}
} // namespace

TEST_F (SettingsLoadTest, FirstStartWritesTheDefaultsAndNoLanguageKeys)
{
    load();

    const auto keys = keysWithoutFonts (settings);
    // The order is part of the check. The clipboard and language keys are not written on a first
    // start: copying is on below although the set holds no key for it.
    const juce::StringArray expectedOrder { "SubstituteSelectedTextWithTranslation", "UILanguage", "ShowInfoAtStart",
                                            "UseGoogleDictionary", "TimeoutDetection", "TranslationFontScaleFactor",
                                            "HotkeyIndex" };
    EXPECT_EQ (keys.getAllKeys(), expectedOrder);
    EXPECT_EQ (keys["SubstituteSelectedTextWithTranslation"], "0");
    EXPECT_EQ (keys["UILanguage"], "English");
    EXPECT_EQ (keys["ShowInfoAtStart"], "1");
    EXPECT_EQ (keys["UseGoogleDictionary"], "1");
    EXPECT_EQ (keys["TimeoutDetection"], "500");
    EXPECT_EQ (keys["TranslationFontScaleFactor"].getDoubleValue(), 1.0);
    EXPECT_EQ (keys["HotkeyIndex"], "1");

    // One font key per translation language, with its built-in font.
    const auto& list = *cached.translationLanguages;
    // Seven plain keys, plus one font for each catalogue entry except entry 0, the automatic one,
    // which is no real language. The loop starts at 1 for the same reason.
    EXPECT_EQ (settings.getAllProperties().size(), 7 + list.getCount() - 1);
    for (int i = 1; i < list.getCount(); ++i)
        EXPECT_EQ (settings.getValue ("Font_" + list.entryAt (i)->englishName), list.entryAt (i)->fontName);
    EXPECT_EQ (settings.getValue ("Font_Greek"), "Times New Roman");

    EXPECT_EQ (cached.interfaceLanguage, "English");
    EXPECT_EQ (cached.translationFontScale, 1.0f);
    EXPECT_TRUE (cached.showInfoAtStart);
    EXPECT_TRUE (cached.workflow.useDictionary);
    EXPECT_TRUE (cached.workflow.copyToClipboard);
    EXPECT_FALSE (cached.workflow.substitute);
    EXPECT_EQ (cached.hotkeyIndex, 1);
    EXPECT_EQ (cached.detectionTimeout, 500);
    EXPECT_FALSE (cached.restartRequested);
    EXPECT_EQ (languages.sourceLanguageIndex, list.automaticIndex());
    EXPECT_EQ (targetCode(), "en");
    EXPECT_EQ (languages.alternativeLanguageCode, "en");
    EXPECT_NE (cached.uiLanguages, nullptr);
}

TEST_F (SettingsLoadTest, TheSystemLanguageChoosesInterfaceTargetAndAlternative)
{
    // The low ten bits of a Windows language id name the language, the rest the region: 0x0C07 is
    // language 0x07, German, with region 3. Regions therefore share one interface language.
    const struct { int systemLanguageId; const char* interface; const char* code; } cases[] = {
        { 0x0C07, "German", "de" },      // Austria
        { 0x040C, "French", "fr" },
        { 0x0816, "Portuguese", "pt" },  // Portugal: the plain Portuguese entry comes first
        { 0x043F, "English", "en" },     // Kazakh is no interface language
    };

    for (const auto& c : cases)
    {
        // New objects for each case: the UILanguage written by one load would otherwise count as
        // the user's choice in the next and override the system language.
        CountingSettings fresh;
        CachedSettings loaded;
        TranslationState state;
        // The fixture has no file content for German and Portuguese; the language is chosen all
        // the same.
        loadSettings (fresh, loaded, state, sources (c.systemLanguageId));

        EXPECT_EQ (fresh.getValue ("UILanguage"), c.interface);
        EXPECT_EQ (loaded.interfaceLanguage, c.interface);
        EXPECT_EQ (loaded.translationLanguages->codeAt (state.targetLanguageIndex), c.code);
        EXPECT_EQ (state.alternativeLanguageCode, c.code);
        EXPECT_FALSE (fresh.containsKey ("Internal_TargetLanguageKey"));
        // TearDown runs once after the whole test, so the loop has to clear the mappings itself.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
}

TEST_F (SettingsLoadTest, StoredValuesAreReadInAnyLetterCase)
{
    settings.setValue ("uilanguage", "French");
    settings.setValue ("translationfontscalefactor", "1.75");
    settings.setValue ("SHOWINFOATSTART", "0");
    settings.setValue ("usegoogledictionary", "0");
    settings.setValue ("copytranslatedtexttoclipboard", "0");
    settings.setValue ("substituteselectedtextwithtranslation", "1");
    settings.setValue ("internal_sourcelanguagekey", "de");
    settings.setValue ("internal_targetlanguagekey", "ja");
    settings.setValue ("hotkeyindex", "3");
    settings.setValue ("timeoutdetection", "800");

    load();

    EXPECT_EQ (cached.interfaceLanguage, "French");
    // 1.75 has an exact binary form, so float and decimal text can be compared directly.
    EXPECT_EQ (cached.translationFontScale, 1.75f);
    EXPECT_FALSE (cached.showInfoAtStart);
    EXPECT_FALSE (cached.workflow.useDictionary);
    EXPECT_FALSE (cached.workflow.copyToClipboard);
    EXPECT_TRUE (cached.workflow.substitute);
    EXPECT_EQ (sourceCode(), "de");
    EXPECT_EQ (targetCode(), "ja");
    // The alternative follows the interface language, French, and not the stored target or the
    // English system.
    EXPECT_EQ (languages.alternativeLanguageCode, "fr");
    EXPECT_EQ (cached.hotkeyIndex, 3);
    EXPECT_EQ (cached.detectionTimeout, 800);

    // The write-back found every value in place: no key was added twice, and
    // each keeps the spelling it was found in.
    EXPECT_EQ (keysWithoutFonts (settings).size(), 10);
    // indexOf respects letter case here, so -1 shows that the table's spelling was not added
    // beside "uilanguage".
    EXPECT_EQ (settings.getAllProperties().getAllKeys().indexOf ("UILanguage"), -1);
}

TEST_F (SettingsLoadTest, LanguageCodesTheCatalogueDoesNotHaveAreRepaired)
{
    // nullptr leaves the key out of the set. An unusable source becomes the automatic entry, whose
    // code is empty; an unusable target becomes the interface language's code, "en" here. Known
    // codes with a region, such as "pt-PT" and "zh-TW", are kept in full.
    const struct { const char* source; const char* target; const char* expectedSource; const char* expectedTarget; } cases[] = {
        { nullptr, "",      "",      "en" },  // the automatic entry is never a target
        { "xx",    nullptr, "",      "en" },  // unknown source: automatic detection
        { "EN",    "DE",    "",      "en" },  // codes are compared exactly
        { "de",    "zz",    "de",    "en" },
        { "",      "pt-PT", "",      "pt-PT" },
        { "zh-TW", "iw",    "zh-TW", "iw" },
    };

    for (const auto& c : cases)
    {
        CountingSettings stored;
        if (c.source != nullptr) stored.setValue ("Internal_SourceLanguageKey", c.source);
        if (c.target != nullptr) stored.setValue ("Internal_TargetLanguageKey", c.target);

        CachedSettings loaded;
        TranslationState state;
        loadSettings (stored, loaded, state, sources());
        const auto& list = *loaded.translationLanguages;

        EXPECT_EQ (list.codeAt (state.sourceLanguageIndex), c.expectedSource) << c.source << "/" << c.target;
        EXPECT_EQ (list.codeAt (state.targetLanguageIndex), c.expectedTarget) << c.source << "/" << c.target;
        // Index 0 is the automatic entry, which can be a source but not a target.
        EXPECT_GE (state.targetLanguageIndex, 1);
        // The repair is not stored: the keys keep what the user chose last.
        EXPECT_EQ (stored.containsKey ("Internal_TargetLanguageKey"), c.target != nullptr);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
}

TEST_F (SettingsLoadTest, AnUnknownInterfaceLanguageBecomesEnglishAndIsWrittenBack)
{
    settings.setValue ("UILanguage", "Klingon");

    // The system is French, yet the result is English: a stored but unknown name does not fall
    // back to the system language, and the target follows the repaired name.
    load (0x040C);

    EXPECT_EQ (cached.interfaceLanguage, "English");
    EXPECT_EQ (settings.getValue ("UILanguage"), "English");
    EXPECT_EQ (targetCode(), "en");
}

TEST_F (SettingsLoadTest, TheTranslationCatalogueIsBuiltInTheInterfaceLanguage)
{
    settings.setValue ("UILanguage", "French");
    // This font is not kept for Greek: the catalogue takes Times New Roman, and that replaces the
    // stored name. Tahoma for Thai passes through unchanged.
    settings.setValue ("Font_Greek", "Century Gothic");
    settings.setValue ("Font_Thai", "Tahoma");

    load();

    const auto& list = *cached.translationLanguages;
    // The names are fixed when the catalogue is built, so the French mappings must be in place
    // before that.
    EXPECT_EQ (list.entryAt (0)->displayName, "Automatique");
    EXPECT_EQ (list.entryAt (list.indexOfCode ("de"))->displayName, "Allemand");
    // Fonts come from the store and go back to it.
    EXPECT_EQ (list.entryAt (list.indexOfCode ("el"))->fontName, "Times New Roman");
    EXPECT_EQ (settings.getValue ("Font_Greek"), "Times New Roman");
    EXPECT_EQ (list.entryAt (list.indexOfCode ("th"))->fontName, "Tahoma");
    // The catalogue follows the target that the load step chose.
    languages.targetLanguageIndex = list.indexOfCode ("iw");
    // The index was changed after the load without telling the catalogue, and the answer follows
    // it: the catalogue looks at the TranslationState given to loadSettings, which therefore must
    // live as long as it is asked.
    EXPECT_TRUE (list.isTargetRightToLeft());
}

TEST_F (SettingsLoadTest, ASecondStartWritesNothing)
{
    // Both values are spelled in a way that a careless write-back would change. 1.1 has no exact
    // float form, so writing the cached float back would store a slightly different number, and
    // "2" already means true and must not become "1".
    settings.setValue ("TranslationFontScaleFactor", "1.1");
    settings.setValue ("ShowInfoAtStart", "2");
    load();
    // auto makes a copy here; a reference would change along with the set and the later comparison
    // would prove nothing.
    const auto afterFirst = settings.getAllProperties();

    CachedSettings again;
    TranslationState state;
    // The first load wrote the defaults and fonts, so counting starts after it.
    settings.changes = 0;
    loadSettings (settings, again, state, sources());

    EXPECT_EQ (settings.changes, 0);
    EXPECT_EQ (settings.getAllProperties(), afterFirst);
    EXPECT_EQ (settings.getValue ("TranslationFontScaleFactor"), "1.1");
    EXPECT_EQ (settings.getValue ("ShowInfoAtStart"), "2");
}

TEST_F (SettingsLoadTest, AHandEditedScaleIsRepairedOnce)
{
    // Unreadable texts and values below the range give 1.0, values above it give 3.0, and 2.5 is
    // in range and stays.
    const struct { const char* stored; float scale; } cases[] = {
        { "nan", 1.0f }, { "-inf", 1.0f }, { "1e9999999999", 1.0f }, { "huge", 1.0f },
        { "0.25", 1.0f }, { "12", 3.0f }, { "2.5", 2.5f },
    };

    for (const auto& c : cases)
    {
        CountingSettings stored;
        stored.setValue ("TranslationFontScaleFactor", c.stored);
        TranslationState state;
        CachedSettings first;
        loadSettings (stored, first, state, sources());
        juce::LocalisedStrings::setCurrentMappings (nullptr);

        EXPECT_EQ (first.translationFontScale, c.scale) << c.stored;
        double written = 0.0;
        // This reader refuses "nan" and "huge", so it succeeds only if the repaired number has
        // replaced the stored text. A failure ends the test, since written would still be 0.
        ASSERT_TRUE (readDecimalNumber (stored.getValue ("TranslationFontScaleFactor"), written)) << c.stored;
        // The cached scale is a float, so the stored double is narrowed before comparing.
        EXPECT_EQ (static_cast<float> (written), c.scale) << c.stored;

        // The repaired value stays: the next start writes nothing.
        TranslationState again;
        CachedSettings second;
        // The first load may have written the repair and did write the other defaults; from here
        // on a change would mean that the repair is made again at each start.
        stored.changes = 0;
        loadSettings (stored, second, again, sources());
        EXPECT_EQ (stored.changes, 0) << c.stored;
        EXPECT_EQ (second.translationFontScale, c.scale) << c.stored;
    }
}
