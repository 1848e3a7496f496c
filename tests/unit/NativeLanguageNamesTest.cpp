#include <gtest/gtest.h>

#include <set>

#include "engine/UILanguages.h"
#include "settings/NativeLanguageNames.h"

using namespace verbalynx;

#ifdef VERBALYNX_SOURCE_DIR
// The options page pairs the interface language list and the native names
// by position, so the English names of the shipped English file, sorted,
// must name the languages in the same order as the native names.
TEST (NativeLanguageNames, FollowTheLoadedInterfaceLanguageListPositionByPosition)
{
    const auto file = juce::File (VERBALYNX_SOURCE_DIR).getChildFile ("resources/localisation/182-English.txt");
    juce::MemoryBlock english;
    ASSERT_TRUE (file.loadFileAsData (english));

    juce::PropertySet settings (true);
    juce::String interfaceLanguage = "English";
    CUILanguages list (settings, interfaceLanguage);
    list.applyInterfaceLanguage ([&] (int number) { return number == 182 ? english : juce::MemoryBlock(); }, {});
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    ASSERT_EQ (list.size(), nativeLanguageNameCount);

    for (int i = 0; i < nativeLanguageNameCount; ++i)
        EXPECT_EQ (list.entryAt (i)->englishName, nativeLanguageNames[i].englishName)
            << "position " << i << ": the list shows " << list.entryAt (i)->displayName
            << " beside " << nativeLanguageNames[i].nativeName;

    // Traditional Chinese sits between Thai and Turkish.
    EXPECT_EQ (list.entryAt (47)->displayName, "Traditional Chinese");
}
#endif

TEST (NativeLanguageNames, NameEveryInterfaceLanguageOnce)
{
    juce::PropertySet settings (true);
    juce::String interfaceLanguage = "German";
    CUILanguages list (settings, interfaceLanguage);
    std::set<juce::String> listed, named;

    for (int i = 0; i < list.size(); ++i)
        listed.insert (list.entryAt (i)->englishName);

    for (const auto& name : nativeLanguageNames)
    {
        EXPECT_TRUE (named.insert (name.englishName).second) << name.englishName;
        EXPECT_TRUE (juce::String::fromUTF8 (name.nativeName).isNotEmpty());
    }

    EXPECT_EQ (named, listed);
}

TEST (NativeLanguageNames, RightToLeftNamesAreShownInDisplayOrder)
{
    juce::StringArray reordered;
    const auto texts = nativeNameTexts ([&] (const juce::String& text)
    {
        reordered.add (text);
        return juce::String ("visual:") + text;
    });

    ASSERT_EQ (texts.size(), nativeLanguageNameCount);
    // Arabic, Hebrew, Persian and Yiddish, nothing else.
    EXPECT_EQ (reordered.size(), 4);

    for (int i : { 2, 18, 34, 52 })
        EXPECT_EQ (texts[i], "visual:" + juce::String::fromUTF8 (nativeLanguageNames[i].nativeName)) << i;

    EXPECT_EQ (texts[16], "Deutsch");
    EXPECT_EQ (texts[25], juce::String::fromUTF8 (u8"日本語"));

    // Without the bidi library the names stay in logical order.
    const auto unchanged = nativeNameTexts ([] (const juce::String&) { return juce::String(); });
    EXPECT_EQ (unchanged[2], juce::String::fromUTF8 (u8"العربية"));
}
