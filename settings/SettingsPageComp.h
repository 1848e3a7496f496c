#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "settings/PageCommon.h"
#include "settings/PageLayout.h"

// The translation page: source and target language with the swap button,
// what else happens with a translation, the hotkey and start with Windows.
// It builds and shows; the settings window applies every change.
class SettingsPageComp : public juce::Component
{
public:
    SettingsPageComp (verbalynx::SettingsWindowHost& mainWindow, juce::Button::Listener* buttonListener,
                      juce::ComboBox::Listener* comboBoxListener, int pageWidth, int pageHeight);
    ~SettingsPageComp() override;

    verbalynx::SettingsWindowHost& mainWindow;
    juce::Image swapImage;
    std::unique_ptr<juce::ImageButton> swapButton;       // "imagebutton"
    std::unique_ptr<juce::TextButton> applyButton;
    std::unique_ptr<juce::ComboBox> comboSource, comboTarget, additionalAction, hotkey;
    std::unique_ptr<verbalynx::CheckBox> startWithWindowsToggle;
    std::unique_ptr<verbalynx::PageLabel> labelSource, labelTarget, labelAdditionalAction, labelHotkey;

    // The read-only hint of the additional action "replace".
    static juce::String replaceHint();
    static juce::String swapHint();

    // Picture resources of the swap button.
    static constexpr int swapRightResource = 110;
    static constexpr int swapLeftResource = 115;

private:
    JUCE_DECLARE_NON_COPYABLE (SettingsPageComp)
};
