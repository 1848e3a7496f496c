#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// One interface language: its localisation file, the Windows language id it
// is chosen for, and how it is named and shown.
class CUILanguageContainer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<CUILanguageContainer>;

    CUILanguageContainer (int resourceId, juce::uint16 languageId, const juce::String& englishName,
                          const juce::String& fontName, const juce::String& displayName);
    ~CUILanguageContainer() override = default;

    int resourceId;            // "TranslationFile" number; -1 for German
    juce::uint16 languageId;   // Windows primary language identifier
    juce::String englishName;  // the value of "UILanguage"
    juce::String fontName;
    juce::String displayName;  // English name of the language once loaded
};

// The 53 interface languages and the step that makes one of them current
// (JUCE's current LocalisedStrings, which TRANS looks texts up in).
class CUILanguages
{
public:
    // Reads a localisation file by its number; empty when there is none.
    using ReadTranslationFile = std::function<juce::MemoryBlock (int number)>;
    // Returns the visual (display) order of a right-to-left text; empty on failure.
    using ReorderForDisplay = std::function<juce::String (const juce::String&)>;

    // settings: the "Font_<English name>" keys (read only);
    // interfaceLanguage: the owner's "UILanguage" value, corrected to
    // "English" by applyInterfaceLanguage when it names no entry.
    CUILanguages (juce::PropertySet& settings, juce::String& interfaceLanguage);

    int size() const { return entries.size(); }
    CUILanguageContainer::Ptr entryAt (int index) const { return entries[index]; }

    // English name of the first entry (in the current order) whose id equals
    // the system's interface language id masked to its primary language, or
    // "English".
    juce::String systemDefaultLanguage (int systemLanguageId) const;

    // Loads the mappings of the interface language and makes them current;
    // on the way the list is renamed and re-sorted in English. Texts of a
    // right-to-left language are stored in display order.
    void applyInterfaceLanguage (const ReadTranslationFile& readFile, const ReorderForDisplay& reorder);

    juce::String interfaceFontName() const;
    bool isInterfaceRightToLeft() const;
    // Exact; size() when there is no such entry.
    int findByEnglishName (const juce::String& name) const;
    int findByDisplayName (const juce::String& name) const;

    // First-line length for the instructions page; negative for fixed chunks.
    int instructionLineLength() const;

    // The instructions page's split of one sentence into two lines: near
    // length / lineCount, capped at a positive limit, at the nearest space or
    // sentence end; a limit below -1 cuts two fixed chunks of -limit characters.
    static juce::StringArray splitIntoLines (const juce::String& text, int lineCount, int limit);

private:
    void insertSorted (CUILanguageContainer::Ptr entry);

    juce::ReferenceCountedArray<CUILanguageContainer> entries;
    juce::PropertySet& settings;
    juce::String& interfaceLanguage;

    JUCE_DECLARE_NON_COPYABLE (CUILanguages)
};
