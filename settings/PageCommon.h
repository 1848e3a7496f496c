#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "settings/PageLayout.h"
#include "settings/SettingsWidgets.h"
#include "settings/SettingsWindowHost.h"

namespace verbalynx
{
// TRANS of a German source text written in UTF-8.
juce::String translated (const char* germanUtf8);

// What every page takes from the main window once, when it is built.
struct PageStyle
{
    juce::String interfaceLanguage;
    juce::String fontName;     // the interface font
    bool rightToLeft = false;
    PageFont labelFont;        // computeFontHeight of the interface font
    float glyphHeightFactor = 1.0f;

    juce::Justification labelJustification() const
    {
        return rightToLeft ? juce::Justification::centredRight : juce::Justification::centredLeft;
    }

    static PageStyle of (SettingsWindowHost& host);
};

// Puts a widget where a layout rule placed it.
inline void place (juce::Component& c, const WidgetBounds& b)
{
    c.setBounds (b.x, b.y, b.width, b.height);
}

// A check box of the pages: its caption translated, 24 high and as wide as
// the caption needs, its state set without notification, `listener` told
// of its clicks.
std::unique_ptr<CheckBox> makePageCheckBox (const PageStyle& style, const char* germanCaption, bool state,
                                            juce::Button::Listener* listener);

// The pages' apply button: 36 high, as wide as its caption needs, no
// tooltip, disabled until something changes.
void setUpApplyButton (juce::TextButton& button);
} // namespace verbalynx
