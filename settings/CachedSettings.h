#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

#include "engine/TranslationLanguages.h"
#include "engine/TranslationWorkflow.h"
#include "engine/UILanguages.h"

namespace verbalynx
{
// The settings the main window keeps in fields for the whole run, filled
// once by loadSettings. The settings pages update a field and its key
// together. The catalogues refer to the settings store and to fields of the
// main window, so this object stays where it was built: the main window owns
// it as a member declared after the store, so it goes first at tear-down.
struct CachedSettings
{
    CachedSettings() = default;

    juce::String interfaceLanguage;  // "UILanguage", corrected to "English" when it names no entry
    // Declared in reverse so that the interface list goes first at tear-down.
    std::unique_ptr<CTranslationLanguages> translationLanguages;
    std::unique_ptr<CUILanguages> uiLanguages;
    float translationFontScale = 1.0f;  // "TranslationFontScaleFactor"
    bool showInfoAtStart = true;        // "ShowInfoAtStart"
    WorkflowOptions workflow;           // the dictionary, copy and substitute keys
    int hotkeyIndex = 1;                // "HotkeyIndex"
    int detectionTimeout = 500;         // "TimeoutDetection", milliseconds
    // Written by the watchdog thread when it restarts the program, read by
    // the GUI thread.
    std::atomic<bool> restartRequested { false };

    JUCE_DECLARE_NON_COPYABLE (CachedSettings)
};

// What the interface language step needs from the system.
struct InterfaceLanguageSources
{
    int systemLanguageId = 0;  // GetUserDefaultUILanguage on Windows
    CUILanguages::ReadTranslationFile readTranslationFile;
    CUILanguages::ReorderForDisplay reorderForDisplay;
};

// The load step at start-up: builds the interface language catalogue, makes
// the interface language current, builds the translation language catalogue
// (which writes the font keys back), reads the cached values and the two
// languages into `languages` (repairing codes the catalogue does not have),
// sets the initial alternative language, and writes back the keys that a
// first start creates the file with. Called once, right after the file is
// opened; `languages` must outlive `cached` (the catalogue reads the target).
void loadSettings (juce::PropertySet& settings, CachedSettings& cached, TranslationState& languages,
                   const InterfaceLanguageSources& sources);
} // namespace verbalynx
