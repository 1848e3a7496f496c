#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "settings/CachedSettings.h"

class InfoArrow;

namespace verbalynx
{
// What the settings window and its pages need of the main window: the
// settings file and the fields the handlers change, the arrow, the main
// window's own minimise handler and its interface font values.
class SettingsWindowHost
{
public:
    virtual ~SettingsWindowHost() = default;

    virtual juce::PropertySet& settingsStore() = 0;
    virtual CachedSettings& cachedSettings() = 0;
    // The source and target language indexes.
    virtual TranslationState& languageState() = 0;
    // The key the keyboard hook waits for, from the next press on.
    virtual void setHotkeyVirtualKey (std::uint16_t key) = 0;
    // The arrow to the notification area; null when there is none.
    virtual InfoArrow* notificationAreaArrow() = 0;
    // As if the main window's minimise button had been clicked: restarts the
    // program after an interface language change, otherwise hides the window.
    virtual void minimise() = 0;

    // The interface font's height and glyph height factor (the main window's
    // look-and-feel values).
    virtual float interfaceFontHeight() const = 0;
    virtual float glyphHeightFactor() const = 0;
    // Display order of a right-to-left text; empty when it cannot be made.
    virtual juce::String reorderForDisplay (const juce::String& text) = 0;
};
} // namespace verbalynx
