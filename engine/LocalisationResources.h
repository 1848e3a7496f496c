#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The Windows side of the interface localisation: what CUILanguages is given
// at start-up.

// The user's interface language id (GetUserDefaultUILanguage), for
// CUILanguages::systemDefaultLanguage.
int systemInterfaceLanguageId();

// Localisation file `number` (resource type "TranslationFile") of the
// program file; empty when there is no such resource.
juce::MemoryBlock readTranslationFileResource (int number);
} // namespace verbalynx
