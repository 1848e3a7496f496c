/*
 * Checks the localisation files carried inside the program and runs the start-up's language step
 * on them. The parameterised suite sends each resource number through the shared file check, and
 * two plain tests cover numbers without a file and the system's language id. The fixture writes
 * the bidi library to a temporary folder, loads it and registers its entry point, so that applying
 * a language can put right-to-left texts in display order. The current JUCE mappings and the
 * registered pointer outlast a single call, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/LocalisationResources.h"
#include "engine/ReorderForDisplay.h"
#include "engine/UILanguages.h"
#include "tests/unit/LocalisationFileChecks.h"
#include "update/EmbeddedModules.h"

using namespace verbalynx;
using namespace verbalynx::testing;

// The same checks as on the source folder, on the copies the program carries.
class EmbeddedLocalisationFiles : public ::testing::TestWithParam<int>
{
};

TEST_P (EmbeddedLocalisationFiles, IsCompleteAndWellFormed)
{
    checkLocalisationFile (GetParam(), readTranslationFileResource (GetParam()));
}

// Range leaves out its end value, so the + 1 brings the last file into the suite.
INSTANTIATE_TEST_SUITE_P (All, EmbeddedLocalisationFiles,
                          ::testing::Range (firstLocalisationFile, lastLocalisationFile + 1));

TEST (LocalisationResources, OnlyTheFiftyOneNumbersAreEmbedded)
{
    // A number without a file gives an empty block. 191 does exist under the type DLL, as the bidi
    // library, and must not come back as a translation.
    for (int number : { 0, 135, 187, 191 })
        EXPECT_EQ (readTranslationFileResource (number).getSize(), 0u) << number;
}

TEST (LocalisationResources, SystemLanguageIsTheUsersInterfaceLanguage)
{
    const int id = systemInterfaceLanguageId();
    EXPECT_EQ (id, static_cast<int> (GetUserDefaultUILanguage()));
    // The low ten bits of a Windows language id hold the primary language; zero there means
    // neutral, which names no language.
    EXPECT_NE (id & 0x3FF, 0);

    // Whatever the prefix's language, the catalogue names an offered language.
    juce::PropertySet settings (true);
    juce::String uiLanguage;
    CUILanguages list (settings, uiLanguage);
    EXPECT_LT (list.findByEnglishName (list.systemDefaultLanguage (id)), list.size());
}

// Start-up's localisation step with the real files and the real bidi library.
class InterfaceLanguageFromResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (writeResourceToFile (L"DLL", 191, folder.getChildFile ("bidi.dll")));
        module = loadModuleFromFile (folder.getChildFile ("bidi.dll"));
        log2vis = moduleEntryPoint (module, "fribidi_log2vis");
        ASSERT_NE (log2vis, nullptr);
        // Registers the address of the member, not the entry point itself, so the registration
        // must be withdrawn before the fixture goes.
        setBidiOwner (&log2vis);
    }

    void TearDown() override
    {
        // Mappings and pointer are dropped before the library is freed, so nothing can call into
        // unloaded code. The folder comes last because Windows refuses to delete the file of a
        // loaded DLL.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        setBidiOwner (nullptr);
        freeModule (module);
        folder.deleteRecursively();
    }

    // Applies the interface language as the start-up does; returns the list.
    std::unique_ptr<CUILanguages> start (const juce::String& language)
    {
        uiLanguage = language;
        auto list = std::make_unique<CUILanguages> (settings, uiLanguage);
        list->applyInterfaceLanguage (readTranslationFileResource, reorderForDisplay);
        return list;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("verbalynx-ui");
    void* module = nullptr;
    void* log2vis = nullptr;
    juce::PropertySet settings { true };
    juce::String uiLanguage;
};

TEST_F (InterfaceLanguageFromResources, FrenchAndJapaneseTextsAreTranslated)
{
    const struct { const char* language; const char* source; } cases[] = {
        { "French", u8"Einstellungen" },
        { "French", u8"Schließen" },
        { "French", "Ok" },
        { "Japanese", u8"Einstellungen" },
        { "Japanese", u8"Übersetzen in:" },
        { "Polish", u8"Einstellungen" },
    };

    for (auto& c : cases)
    {
        const auto list = start (c.language);
        const auto source = juce::String::fromUTF8 (c.source);
        const auto shown = TRANS (source);

        EXPECT_EQ (uiLanguage, c.language);
        EXPECT_TRUE (shown.isNotEmpty());
        // TRANS hands back its argument when a text has no translation, so a difference proves
        // that the key was found.
        EXPECT_NE (shown, source) << c.language << ": " << c.source;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    // Polish keeps the OK button untranslated: its file has no "Ok" key.
    const auto polish = start ("Polish");
    EXPECT_EQ (TRANS ("Ok"), "Ok");
}

TEST_F (InterfaceLanguageFromResources, ArabicTextsAreInDisplayOrderAndTheListIsEnglish)
{
    juce::String text;
    // Reads the Arabic file directly to get its texts in logical order, before any reordering, as
    // the base for the comparison below.
    ASSERT_TRUE (decodeLocalisationBytes (readTranslationFileResource (183), text));
    const auto logical = parseLocalisationFile (text).translations;

    const auto list = start ("Arabic");

    ASSERT_EQ (logical.size(), 145);
    for (auto& key : logical.getAllKeys())
    {
        const auto shown = TRANS (key);
        EXPECT_EQ (shown, reorderForDisplay (logical[key])) << key;
        // Without this check a reorderForDisplay that returned its input unchanged would still
        // pass the line above.
        EXPECT_NE (shown, logical[key]) << key;
    }

    EXPECT_EQ (list->entryAt (0)->displayName, "Afrikaans");
    EXPECT_EQ (list->entryAt (list->findByEnglishName ("German"))->displayName, "German");
    for (int i = 1; i < list->size(); ++i)
        EXPECT_LE (compareOrdinal (list->entryAt (i - 1)->displayName, list->entryAt (i)->displayName), 0);
}
