#pragma once

#include <juce_core/juce_core.h>

#include "engine/LanguageLookup.h"

// One translation language: service code, the names it is shown under and
// the font its text is shown in.
class CGoogleLangContainer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<CGoogleLangContainer>;

    CGoogleLangContainer (const juce::String& fontName, const juce::String& englishName,
                          const juce::String& displayName, const juce::String& code);
    ~CGoogleLangContainer() override = default;

    juce::String fontName;
    juce::String englishName;  // also names the "Font_" setting
    juce::String displayName;  // the German name through TRANS at construction
    juce::String code;         // empty for the automatic entry
};

// The languages a text can be translated from and into, sorted by display
// name with the automatic-detection entry at index 0. Built once per start,
// after the interface language is active, so the display names are in it.
class CTranslationLanguages : public verbalynx::LanguageLookup
{
public:
    // settings: "Font_<English name>" and "DefaultFontsShouldBeOverwritten";
    // targetLanguageIndex: the owner's current target, read on each query.
    CTranslationLanguages (juce::PropertySet& settings, const int& targetLanguageIndex);

    int getCount() const { return count; }
    CGoogleLangContainer::Ptr entryAt (int index) const;

    int automaticIndex() const override;
    juce::String codeAt (int index) const override;
    int indexOfCode (const juce::String& code) const override;
    // Ignores case; unknown names give the index of English.
    int indexOfEnglishName (const juce::String& name) const;
    // Exact; count when there is no such entry.
    int indexOfDisplayName (const juce::String& name) const;
    juce::String targetFontName() const;
    bool isTargetRightToLeft() const override;

private:
    void insertSorted (CGoogleLangContainer::Ptr entry);
    void applyStoredFonts (bool honourCenturyGothic);

    int count = 0;
    juce::ReferenceCountedArray<CGoogleLangContainer> entries;
    juce::PropertySet& settings;
    const int& targetLanguageIndex;

    JUCE_DECLARE_NON_COPYABLE (CTranslationLanguages)
};
