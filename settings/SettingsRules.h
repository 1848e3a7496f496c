#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Small rules of the settings window and its pages, free of widgets.
namespace verbalynx
{
// The instruction page's sentences, each already through TRANS.
struct InstructionSentences
{
    juce::String selectWords;   // "Wählen Sie die Wörter in Ihrem Dokument aus."
    juce::String pressKey;      // sentence 1
    juce::String shownAtOnce;   // sentence 2
    juce::String mainWindow;    // sentence 3
    juce::String closing;       // "Dort finden Sie alle weiteren Einstellungen."
};

// The text of the instructions label: each sentence broken into two lines
// (sentence 3 at `lineLength`, the interface language's instruction line
// length), the halves exchanged for a right-to-left interface, whose texts
// are held in display order. French and Filipino continue the last line with
// the closing sentence. Lines end with CR LF.
juce::String instructionText (const InstructionSentences& sentences, const juce::String& interfaceLanguage,
                              bool rightToLeft, int lineLength);

// The swap button's exchange: the source list's ids are one higher than the
// target list's for the same language.
struct LanguageIds
{
    int sourceId = 0, targetId = 0;
};

LanguageIds swappedLanguageIds (int sourceId, int targetId);

// The additional-action list's ids: 1 none, 2 replace the selection, 3 copy
// to the clipboard. The id the page selects for the two settings.
int additionalActionId (bool copyToClipboard, bool substitute);

// The two settings an id stands for; false for ids outside 1 to 3, which
// leave them as they are.
bool additionalActionSettings (int id, bool& copyToClipboard, bool& substitute);

// The start-up shortcut refresh when the translation page is built:
// "Internal_LastFileLocation" keeps the first path ever recorded (written
// once, with `executablePath`); when the program now runs from another path
// (exact comparison) and the shortcut is wanted, it is removed and written
// anew through `setStartWithWindows`. True when it was rebuilt.
bool refreshStartWithWindows (juce::PropertySet& settings, const juce::String& executablePath,
                              const std::function<void (bool on)>& setStartWithWindows);

// The main window's minimise (and the apply buttons): true when the program
// restarts, after an interface language change, and must quit. When the
// restart cannot be started, the request is dropped (the new language is
// stored and comes with the next start) and the window hides as usual.
bool restartOrHide (bool& restartRequested, const std::function<bool()>& restartProgram);
} // namespace verbalynx
