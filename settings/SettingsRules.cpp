/*
 * Holds decisions of the settings window as plain functions over values, a property set and
 * callbacks, so they run without a window. Text assembly, list ids, the shortcut refresh and the
 * restart are independent of each other; what they change goes through reference parameters, the
 * property set or the callbacks.
 */
#include "SettingsRules.h"

#include "engine/UILanguages.h"
#include "settings/SettingKeys.h"

namespace verbalynx
{
juce::String instructionText (const InstructionSentences& s, const juce::String& interfaceLanguage,
                              bool rightToLeft, int lineLength)
{
    const juce::String newLine ("\r\n");
    // The exchange and the assembly below use entries 0 and 1 of each result, so each split has to
    // yield two parts.
    auto a1 = CUILanguages::splitIntoLines (s.pressKey, 2, -1);
    auto a2 = CUILanguages::splitIntoLines (s.shownAtOnce, 2, interfaceLanguage.equalsIgnoreCase ("Japanese") ? -13 : -1);
    auto a3 = CUILanguages::splitIntoLines (s.mainWindow, 2, lineLength);

    // Right-to-left texts are held in display order: the later half comes first.
    if (rightToLeft)
        for (auto* pair : { &a1, &a2, &a3 })
            pair->getReference (0).swapWith (pair->getReference (1));

    const bool continueLastLine = interfaceLanguage.equalsIgnoreCase ("Filipino") || interfaceLanguage.equalsIgnoreCase ("French");
    const juce::String separator = continueLastLine ? juce::String (" ") : newLine;

    return s.selectWords + newLine + newLine
         + a1[0] + newLine + a1[1] + newLine
         + a2[0] + newLine + a2[1] + newLine + newLine
         + a3[0] + newLine + a3[1] + separator
         + s.closing;
}

LanguageIds swappedLanguageIds (int sourceId, int targetId)
{
    // Source id 5 and target id 2 become source id 3 and target id 4. Source id 1 would give
    // target id 0, which no entry has.
    return { targetId + 1, sourceId - 1 };
}

int additionalActionId (bool copyToClipboard, bool substitute)
{
    if (substitute)
        return 2;

    return copyToClipboard ? 3 : 1;
}

bool additionalActionSettings (int id, bool& copyToClipboard, bool& substitute)
{
    switch (id)
    {
        case 1: copyToClipboard = false; substitute = false; return true;
        case 2: copyToClipboard = false; substitute = true;  return true;
        case 3: copyToClipboard = true;  substitute = false; return true;
        default: return false;
    }
}

bool refreshStartWithWindows (juce::PropertySet& settings, const juce::String& executablePath,
                              const std::function<void (bool on)>& setStartWithWindows)
{
    const juce::String stored = settings.getValue (settingKeys::lastFileLocation, executablePath);
    setSetting (settings, settingKeys::lastFileLocation, stored);

    // The stored path is not updated to the new one, so while the program runs from elsewhere with
    // the option on, each call rebuilds the shortcut.
    if (stored == executablePath || ! getSetting (settings, settingKeys::startWithWindows))
        return false;

    setStartWithWindows (false);
    setStartWithWindows (true);
    return true;
}

bool restartOrHide (bool& restartRequested, const std::function<bool()>& restartProgram)
{
    if (! restartRequested)
        return false;

    if (restartProgram())
        return true;

    // Without this reset, the next call would try to restart again instead of letting the window
    // hide.
    restartRequested = false;
    return false;
}
} // namespace verbalynx
