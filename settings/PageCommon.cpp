/*
 * Supplies what the settings pages share: translated captions, the style taken from the main
 * window, and ready-made check boxes and apply buttons. PageStyle::of runs first, since
 * makePageCheckBox needs its result.
 */
#include "PageCommon.h"

#include "ui/FontHeight.h"

namespace verbalynx
{
juce::String translated (const char* germanUtf8)
{
    // The German text is itself the lookup key, and TRANS returns it unchanged when no translation
    // is found.
    return TRANS (juce::String::fromUTF8 (germanUtf8));
}

PageStyle PageStyle::of (SettingsWindowHost& host)
{
    PageStyle style;
    auto& cached = host.cachedSettings();
    style.interfaceLanguage = cached.interfaceLanguage;

    if (cached.uiLanguages != nullptr)
    {
        style.fontName = cached.uiLanguages->interfaceFontName();
        style.rightToLeft = cached.uiLanguages->isInterfaceRightToLeft();
    }

    // Must precede the height calculation and the font below, which both use the name.
    if (style.fontName.isEmpty())
        style.fontName = "Arial";

    style.glyphHeightFactor = host.glyphHeightFactor();
    const float height = computeFontHeight (style.interfaceLanguage, style.fontName, false, 1.0f);
    style.labelFont = { juce::Font (style.fontName, height, juce::Font::plain), style.glyphHeightFactor };
    return style;
}

std::unique_ptr<CheckBox> makePageCheckBox (const PageStyle& style, const char* germanCaption, bool state,
                                            juce::Button::Listener* listener)
{
    auto box = std::make_unique<CheckBox> (translated (germanCaption), style.rightToLeft, style.labelFont);
    box->setSize (300, rowHeight);
    box->fitToText();
    // Set silently and before the listener is added, so building a page does not look like a
    // click.
    box->setToggleState (state, juce::dontSendNotification);
    box->addListener (listener);
    return box;
}

void setUpApplyButton (juce::TextButton& button)
{
    button.setButtonText (translated (u8"Übernehmen"));
    button.setTooltip ({});
    // Measures the caption, so the text has to be set before.
    button.changeWidthToFitText (36);
    button.setEnabled (false);
}
} // namespace verbalynx
