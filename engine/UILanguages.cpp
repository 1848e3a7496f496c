/*
 * Builds the list of interface languages from a static table and makes one of them current by
 * loading its localisation file into JUCE's global mappings, where TRANS looks texts up. The list
 * stays sorted by display name, so applyInterfaceLanguage, which renames the entries, also
 * rebuilds the order; an index found before that call can point at another language afterwards.
 * The interface language is a string held by reference, and the font and direction queries read
 * its current value on each call. The line splitting at the end uses none of this state.
 */
#include "UILanguages.h"

#include "engine/LanguageTable.h"
#include "engine/LocalisationFile.h"

using namespace verbalynx;

namespace
{
// The sentence ends that requests are cut at; the instruction lines use them too.
bool isSentenceEnd (juce::juce_wchar c)
{
    switch (c)
    {
        case '.': case ':': case '!': case '?':
        case 0x3002: case 0xFF1F: case 0xFF1A: case 0xFF01: case 0x061F:
            return true;
        default:
            return false;
    }
}

bool isLineSeparator (juce::juce_wchar c)
{
    return c == ' ' || isSentenceEnd (c);
}

// Mappings read from localisation file `number`; null when the file is
// missing, empty or not UTF-8.
std::unique_ptr<juce::LocalisedStrings> loadMappings (const CUILanguages::ReadTranslationFile& readFile, int number,
                                                      const CUILanguages::ReorderForDisplay* reorder)
{
    if (readFile == nullptr)
        return nullptr;

    juce::String text;

    if (! decodeLocalisationBytes (readFile (number), text) || text.isEmpty())
        return nullptr;

    auto file = parseLocalisationFile (text);

    // The pointer or the function behind it may be empty; either way the texts stay in logical
    // order.
    if (reorder != nullptr && *reorder != nullptr)
    {
        auto& pairs = file.translations;

        for (int i = 0; i < pairs.size(); ++i)
        {
            // Without the bidi library the reorder gives nothing back; the
            // logical order is still readable, an empty text is not.
            const auto visual = (*reorder) (pairs.getAllValues()[i]);

            // Only the value changes: the key must stay as TRANS will ask for it, and replacing in
            // place keeps i valid.
            if (visual.isNotEmpty())
                pairs.set (pairs.getAllKeys()[i], visual);
        }
    }

    return makeLocalisedStrings (file.translations);
}
} // namespace

CUILanguageContainer::CUILanguageContainer (int resourceId_, juce::uint16 languageId_, const juce::String& englishName_,
                                            const juce::String& fontName_, const juce::String& displayName_)
    : resourceId (resourceId_), languageId (languageId_), englishName (englishName_),
      fontName (fontName_), displayName (displayName_)
{
}

CUILanguages::CUILanguages (juce::PropertySet& settings_, juce::String& interfaceLanguage_)
    : settings (settings_), interfaceLanguage (interfaceLanguage_)
{
    for (const auto& row : languageTable)
    {
        if (juce::String (row.code).isEmpty())
            continue;

        // With no mappings current, TRANS returns the German name unchanged.
        // applyInterfaceLanguage later looks up the name stored here, so it serves as a key as
        // well as a sort value.
        insertSorted (new CUILanguageContainer (row.resourceId, static_cast<juce::uint16> (row.languageId),
                                                row.englishName, row.fontName,
                                                TRANS (juce::String::fromUTF8 (row.germanName))));
    }

    // The first entry keeps its built-in font; the translation language
    // catalogue reads and writes back the same keys for all of them.
    for (int i = 1; i < entries.size(); ++i)
    {
        auto* entry = entries.getObjectPointerUnchecked (i);
        entry->fontName = settings.getValue ("Font_" + entry->englishName, entry->fontName);
    }
}

void CUILanguages::insertSorted (CUILanguageContainer::Ptr entry)
{
    const int index = sortedInsertionIndex (entries.size(), entry->displayName,
                                            [this] (int i) { return entries.getUnchecked (i)->displayName; });
    entries.insert (index, entry.get());
}

juce::String CUILanguages::systemDefaultLanguage (int systemLanguageId) const
{
    // The low ten bits hold the primary language, the rest the sublanguage: 0x0407 and 0x0C07 both
    // give 0x07.
    const int primary = systemLanguageId & 0x3FF;

    for (auto* entry : entries)
        if (entry->languageId == primary)
            return entry->englishName;

    return "English";
}

void CUILanguages::applyInterfaceLanguage (const ReadTranslationFile& readFile, const ReorderForDisplay& reorder)
{
    int number = englishTranslationFile;
    const int index = findByEnglishName (interfaceLanguage);

    if (index < entries.size())
        number = entries.getUnchecked (index)->resourceId;
    else
        interfaceLanguage = "English";

    std::unique_ptr<juce::LocalisedStrings> interfaceMappings;

    // This follows the correction to English because the direction is read from interfaceLanguage.
    // A negative number reads no file, and the null mappings then make TRANS return its keys
    // unchanged.
    if (number >= 0)
        interfaceMappings = loadMappings (readFile, number, isInterfaceRightToLeft() ? &reorder : nullptr);

    // The language list names every language in English, in English order,
    // whatever the interface language is.
    juce::LocalisedStrings::setCurrentMappings (loadMappings (readFile, englishTranslationFile, nullptr).release());

    // insertSorted relies on a list already in order, which renaming in place would break. The
    // entries therefore move to a second array that keeps them alive while they are reinserted one
    // by one.
    juce::ReferenceCountedArray<CUILanguageContainer> renamed;
    renamed.swapWith (entries);

    for (auto* entry : renamed)
    {
        entry->displayName = TRANS (entry->displayName);
        insertSorted (entry);
    }

    // This comes last because the renaming needs the English mappings current. JUCE takes
    // ownership and deletes the mappings it replaces.
    juce::LocalisedStrings::setCurrentMappings (interfaceMappings.release());
}

juce::String CUILanguages::interfaceFontName() const
{
    const int index = findByEnglishName (interfaceLanguage);
    return index < entries.size() ? entries.getUnchecked (index)->fontName : juce::String();
}

bool CUILanguages::isInterfaceRightToLeft() const
{
    return isRightToLeftLanguage (interfaceLanguage);
}

int CUILanguages::findByEnglishName (const juce::String& name) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.getUnchecked (i)->englishName == name)
            return i;

    return entries.size();
}

int CUILanguages::findByDisplayName (const juce::String& name) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.getUnchecked (i)->displayName == name)
            return i;

    return entries.size();
}

int CUILanguages::instructionLineLength() const
{
    if (interfaceLanguage == "Filipino" || interfaceLanguage == "Malay")
        return 47;

    if (interfaceLanguage == "Japanese")
        return -26;

    if (interfaceLanguage == "Simplified Chinese")
        return -23;

    if (interfaceLanguage == "Bulgarian" || interfaceLanguage == "Belarusian")
        return 52;

    return 54;
}

juce::StringArray CUILanguages::splitIntoLines (const juce::String& text, int lineCount, int limit)
{
    const int length = text.length();

    // Fixed chunks ignore separators: with -23, 30 characters become 23 and 7, and anything past
    // the 46th is not returned.
    if (limit < -1)
    {
        const int n = -limit;
        return { text.substring (0, n), text.substring (n, 2 * n) };
    }

    if (length == 0)
        return { juce::String(), " " };

    // A count below 1 is treated as 1, which lets d equal the length. A limit of -1 means no cap;
    // 120 characters in 2 lines give 60, which a limit of 54 lowers to 54.
    int d = length / juce::jmax (1, lineCount);

    if (limit != -1 && limit < d)
        d = limit;

    int cut = -1;

    if (d < length && isLineSeparator (text[d]))
    {
        cut = d;
    }
    else
    {
        int forward = -1;
        int backward = -1;

        for (int i = d + 1; i < length; ++i)
            if (isLineSeparator (text[i])) { forward = i; break; }

        for (int i = juce::jmin (d, length) - 1; i >= 1; --i)
            if (isLineSeparator (text[i])) { backward = i; break; }

        // The nearer separator wins and a tie goes forward: for "Hello big world" in 2 lines d is
        // 7, the spaces at 5 and 9 are equally far, and the cut at 9 gives "Hello big" and
        // "world".
        if (forward >= 0 && (backward < 0 || forward - d <= d - backward))
            cut = forward;
        else
            cut = backward;
    }

    // No separator anywhere: cut the text where it is, losing nothing.
    if (cut < 0)
        return { text.substring (0, d), text.substring (d) };

    if (text[cut] == ' ')
        return { text.substring (0, cut), text.substring (cut + 1) };

    // A sentence end stays on the first line; the space after it goes.
    const int restStart = (cut + 1 < length && text[cut + 1] == ' ') ? cut + 2 : cut + 1;
    // For "Stop. Go!" in 2 lines d is 4, the full stop, so the rest starts at 6 and the lines are
    // "Stop." and "Go!".
    return { text.substring (0, cut + 1), text.substring (restStart) };
}
