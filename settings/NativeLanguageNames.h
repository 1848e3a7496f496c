#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace verbalynx
{
// Every interface language in its own script, in the order of the interface
// language list once it is loaded (English names, English alphabetical
// order). The options page shows these in the language drop-down, each in
// its language's font, position by position beside the list's entries.
struct NativeLanguageName
{
    const char* englishName; // the language it names: the "UILanguage" value
    const char* nativeName;  // UTF-8, in logical order
};

inline constexpr int nativeLanguageNameCount = 53;
extern const NativeLanguageName nativeLanguageNames[nativeLanguageNameCount];

// The native names as shown: the right-to-left ones (Arabic, Hebrew, Persian,
// Yiddish) in display order through `reorder`, which returns an empty string
// when it cannot reorder; such a name stays in logical order.
juce::StringArray nativeNameTexts (const std::function<juce::String (const juce::String&)>& reorder);
} // namespace verbalynx
