#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// One row of the fixed language table shared by the translation language
// catalogue (all columns) and the interface language catalogue (names, font,
// localisation file and Windows language id).
struct LanguageTableRow
{
    const char* englishName;  // also the "Font_" key suffix and the "UILanguage" value
    const char* germanName;   // UTF-8; the source text that passes through TRANS
    const char* code;         // service code; empty for the automatic entry
    const char* fontName;
    int resourceId;           // "TranslationFile" number; -1 for German (no file)
    int languageId;           // Windows primary language identifier
};

// The 54 rows in table order; the last one is the automatic entry.
extern const LanguageTableRow languageTable[54];
inline constexpr int languageTableSize = 54;

// The localisation file of English: it names the interface languages.
inline constexpr int englishTranslationFile = 182;

// Arabic, Persian, Hebrew, Urdu and Yiddish are shown right to left, for
// translation targets and interface alike. Compared exactly, like the names
// stored in the settings.
bool isRightToLeftLanguage (const juce::String& englishName);

// Ordinal comparison code unit by code unit (UTF-16), without locale rules,
// so that umlauts sort after Z. Negative, zero or positive like strcmp.
int compareOrdinal (const juce::String& a, const juce::String& b);

// Index at which `name` is inserted into a list sorted by compareOrdinal so
// that it stays sorted; equal names go after the existing ones.
template <typename NameAt>
int sortedInsertionIndex (int count, const juce::String& name, NameAt nameAt)
{
    int low = 0;
    int high = count;

    while (low < high)
    {
        const int mid = low + (high - low) / 2;

        if (compareOrdinal (name, nameAt (mid)) < 0)
            high = mid;
        else
            low = mid + 1;
    }

    return low;
}
} // namespace verbalynx
