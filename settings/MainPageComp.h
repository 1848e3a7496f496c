#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "settings/PageCommon.h"

// The instructions page, the settings window's first tab: a few lines on
// how to use the program. The settings window adds the two pictures and the
// button that shows the arrow to the notification area.
class MainPageComp : public juce::Component
{
public:
    MainPageComp (int pageWidth, verbalynx::SettingsWindowHost& mainWindow);
    ~MainPageComp() override;

    std::unique_ptr<verbalynx::PageLabel> infoTextLabel; // component name "Infotext"
    juce::Font infoFont;
    std::unique_ptr<juce::TextButton> showInfoAreaButton;
    std::unique_ptr<juce::DrawableButton> keyboardPictureButton, mousePictureButton;

    // Whole pixels of one text line: the label's font height times the
    // interface font's glyph height factor.
    int lineHeight() const;

private:
    float glyphHeightFactor = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (MainPageComp)
};

// The instructions page for the settings window.
MainPageComp* createInstructionsPage (int pageWidth, verbalynx::SettingsWindowHost& mainWindow);
