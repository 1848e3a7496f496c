#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The queries of the translation language catalogue that the workflow and
// the bubble need. CTranslationLanguages implements it; tests use a table.
class LanguageLookup
{
public:
    virtual ~LanguageLookup() = default;

    // Index of the automatic-detection entry (the one with the empty code).
    virtual int automaticIndex() const = 0;
    virtual juce::String codeAt (int index) const = 0;
    // Index of the first entry whose code equals `code` exactly, or -1.
    virtual int indexOfCode (const juce::String& code) const = 0;
    // True when the current target language is written right to left.
    virtual bool isTargetRightToLeft() const = 0;
};
} // namespace verbalynx
