#pragma once

// The checks every shipped localisation file must pass, shared by the native
// test (files from the source folder) and the Wine test (files from the
// program's resources).

#include <gtest/gtest.h>

#include <cstring>

#include "engine/LanguageTable.h"
#include "engine/LocalisationFile.h"
#include "engine/LocalisationKeys.h"

namespace verbalynx::testing
{
inline constexpr int firstLocalisationFile = 136;
inline constexpr int lastLocalisationFile = 186;

inline bool hasByteOrderMark (const juce::MemoryBlock& bytes)
{
    return bytes.getSize() >= 3 && std::memcmp (bytes.getData(), "\xef\xbb\xbf", 3) == 0;
}

// The English names of the table rows that use this file (167 serves two).
inline juce::StringArray tableNamesOf (int number)
{
    juce::StringArray names;
    for (const auto& row : languageTable)
        if (row.resourceId == number)
            names.add (row.englishName);
    return names;
}

// The 145 source texts, with the Polish spelling of the OK key in file 184.
inline juce::StringArray expectedKeysOf (int number)
{
    juce::StringArray keys;
    for (auto* text : languageNameSourceTexts)
        keys.add (juce::String::fromUTF8 (text));
    for (auto* text : interfaceSourceTexts)
        keys.add (number == 184 && std::strcmp (text, "Ok") == 0 ? juce::String ("OK") : juce::String::fromUTF8 (text));
    return keys;
}

inline void checkLocalisationFile (int number, const juce::MemoryBlock& bytes)
{
    SCOPED_TRACE ("localisation file " + std::to_string (number));
    ASSERT_GT (bytes.getSize(), 0u);

    const bool withMark = number == 173 || number == 179 || number == 180;
    EXPECT_EQ (hasByteOrderMark (bytes), withMark);

    // Every line ends in CR LF: no lone CR, no lone LF, and the last line too.
    const auto* data = static_cast<const char*> (bytes.getData());
    const size_t size = bytes.getSize();
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\r')
        {
            ASSERT_TRUE (i + 1 < size && data[i + 1] == '\n') << "lone CR at byte " << i;
        }
        else if (data[i] == '\n')
        {
            ASSERT_TRUE (i > 0 && data[i - 1] == '\r') << "lone LF at byte " << i;
        }
    }
    EXPECT_TRUE (size >= 2 && data[size - 2] == '\r' && data[size - 1] == '\n') << "last line without CR LF";

    juce::String text;
    ASSERT_TRUE (decodeLocalisationBytes (bytes, text)) << "not UTF-8";

    // The layout: language, countries, an empty line, then only text lines.
    juce::StringArray lines;
    lines.addLines (withMark ? text.substring (1) : text);
    ASSERT_GE (lines.size(), 4);
    EXPECT_TRUE (lines[0].startsWith ("language: ")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("countries: ")) << lines[1];
    EXPECT_EQ (lines[2], "");

    const auto file = parseLocalisationFile (text);
    EXPECT_TRUE (file.unreadableLines.isEmpty()) << "first unreadable line: " << file.unreadableLines[0];
    EXPECT_TRUE (tableNamesOf (number).contains (file.languageName)) << "language: " << file.languageName;
    EXPECT_FALSE (file.countryCodes.isEmpty());

    const auto expected = expectedKeysOf (number);
    for (auto& key : expected)
        EXPECT_TRUE (file.translations.getAllKeys().contains (key)) << "missing or empty: " << key;

    for (auto& key : file.translations.getAllKeys())
        EXPECT_TRUE (expected.contains (key)) << "unused key: " << key;

    // One line per text: a second line for the same key would be read silently.
    int textLines = 0;
    for (int i = 3; i < lines.size(); ++i)
        if (lines[i].isNotEmpty())
            ++textLines;
    EXPECT_EQ (textLines, expected.size());

    // The texts survive the hand-over to JUCE's mappings unchanged.
    const auto mappings = makeLocalisedStrings (file.translations);
    for (auto& key : file.translations.getAllKeys())
        EXPECT_EQ (mappings->translate (key), file.translations[key]) << key;
}
} // namespace verbalynx::testing
