#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/VerbalynxLookAndFeel.h"
#include "settings/PageCommon.h"
#include "settings/PageLayout.h"

// The options page: interface language, text size of the bubble, the
// instructions at start and the dictionary look-up.
class CSettingsPage2Comp : public juce::Component
{
public:
    CSettingsPage2Comp (verbalynx::SettingsWindowHost& mainWindow, juce::Button::Listener* buttonListener,
                        juce::ComboBox::Listener* comboBoxListener, juce::Slider::Listener* sliderListener,
                        int pageWidth, int pageHeight);
    ~CSettingsPage2Comp() override;

    // The slider's text box and the language list's own text get fonts of
    // their own; the rest of the page uses the program's look-and-feel.
    class PageLookAndFeel : public VerbalynxLookAndFeel
    {
    public:
        verbalynx::PageFont sliderFont;
        juce::Label* createSliderTextBox (juce::Slider& slider) override;
        juce::Font getComboBoxFont (juce::ComboBox& box) override;
    };

    verbalynx::SettingsWindowHost& mainWindow;
    PageLookAndFeel pageLookAndFeel;
    juce::StringArray nativeNameTexts, nativeNameFonts;
    std::unique_ptr<verbalynx::NativeNamesComboBox> comboUILang;
    std::unique_ptr<juce::TextButton> applyButton;
    std::unique_ptr<verbalynx::CheckBox> showInstructionsToggle, dictionaryToggle;
    std::unique_ptr<verbalynx::PageLabel> labelUILang;   // "Interface Language"
    std::unique_ptr<juce::Slider> fontScaleSlider;       // "slider"

    // The slider's suffix: " % " and the localised "magnification".
    static juce::String sliderSuffix();

private:
    JUCE_DECLARE_NON_COPYABLE (CSettingsPage2Comp)
};
