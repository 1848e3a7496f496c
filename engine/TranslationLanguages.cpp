/*
 * Builds the language list from languageTable once, in the constructor, and answers lookups by
 * index, code or name from it. The rows are sorted in by translated name, the automatic entry goes
 * in front, and then the stored fonts are applied. No entry is added, moved or removed afterwards,
 * so an index stays valid as long as the object lives.
 */
#include "TranslationLanguages.h"

#include "engine/LanguageTable.h"

using namespace verbalynx;

CGoogleLangContainer::CGoogleLangContainer (const juce::String& fontName_, const juce::String& englishName_,
                                            const juce::String& displayName_, const juce::String& code_)
    : fontName (fontName_), englishName (englishName_), displayName (displayName_), code (code_)
{
}

CTranslationLanguages::CTranslationLanguages (juce::PropertySet& settings_, const int& targetLanguageIndex_)
    : settings (settings_), targetLanguageIndex (targetLanguageIndex_)
{
    // The last table row is the automatic entry, which is left out here and added after the
    // sorting.
    for (int i = 0; i < languageTableSize - 1; ++i)
    {
        const auto& row = languageTable[i];
        insertSorted (new CGoogleLangContainer (row.fontName, row.englishName,
                                                TRANS (juce::String::fromUTF8 (row.germanName)), row.code));
    }

    // The automatic entry always leads the list, whatever its name.
    const auto& automatic = languageTable[languageTableSize - 1];
    entries.insert (0, new CGoogleLangContainer (automatic.fontName, automatic.englishName,
                                                 TRANS (juce::String::fromUTF8 (automatic.germanName)), automatic.code));
    // Must be set before the fonts are applied, because that loop and the index searches run up to
    // count.
    count = entries.size();

    applyStoredFonts (settings.getBoolValue ("DefaultFontsShouldBeOverwritten", false));
}

void CTranslationLanguages::insertSorted (CGoogleLangContainer::Ptr entry)
{
    // Relies on the entries so far being in display name order, so the automatic entry must not be
    // in the list yet.
    const int index = sortedInsertionIndex (entries.size(), entry->displayName,
                                            [this] (int i) { return entries.getUnchecked (i)->displayName; });
    entries.insert (index, entry.get());
}

void CTranslationLanguages::applyStoredFonts (bool honourCenturyGothic)
{
    // "Century Gothic" was once written for every language by default; it
    // only counts when an update has asked for stored fonts to be taken as-is.
    for (int i = 1; i < count; ++i)
    {
        auto* entry = entries.getObjectPointerUnchecked (i);
        const juce::String key = "Font_" + entry->englishName;
        const juce::String value = settings.getValue (key, entry->fontName);

        if (value != "Century Gothic" || honourCenturyGothic)
            entry->fontName = value;

        // The font in effect is written back. A stored "Century Gothic" that does not count is
        // thus replaced by the table's font, and a missing setting is created.
        settings.setValue (key, entry->fontName);
    }
}

CGoogleLangContainer::Ptr CTranslationLanguages::entryAt (int index) const
{
    // An index out of range gives a null pointer.
    return entries[index];
}

int CTranslationLanguages::automaticIndex() const
{
    // The automatic entry is the one with an empty code.
    return indexOfCode ({});
}

juce::String CTranslationLanguages::codeAt (int index) const
{
    if (auto* entry = entries[index].get())
        return entry->code;

    return {};
}

int CTranslationLanguages::indexOfCode (const juce::String& code) const
{
    for (int i = 0; i < count; ++i)
        if (entries.getUnchecked (i)->code == code)
            return i;

    return -1;
}

int CTranslationLanguages::indexOfEnglishName (const juce::String& name) const
{
    for (int i = 0; i < count; ++i)
        if (entries.getUnchecked (i)->englishName.equalsIgnoreCase (name))
            return i;

    return indexOfCode ("en");
}

int CTranslationLanguages::indexOfDisplayName (const juce::String& name) const
{
    for (int i = 0; i < count; ++i)
        if (entries.getUnchecked (i)->displayName == name)
            return i;

    return count;
}

juce::String CTranslationLanguages::targetFontName() const
{
    // The index is a reference to the owner's value, so a change there takes effect at once; out
    // of range, the name is empty.
    if (auto* entry = entries[targetLanguageIndex].get())
        return entry->fontName;

    return {};
}

bool CTranslationLanguages::isTargetRightToLeft() const
{
    // The direction is decided by the English name, not the code.
    if (auto* entry = entries[targetLanguageIndex].get())
        return isRightToLeftLanguage (entry->englishName);

    return false;
}
