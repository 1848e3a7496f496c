/*
 * Builds the options page in one pass of the constructor and leaves every reaction to the
 * listeners passed in. Fonts and the page's look-and-feel are prepared first, then each widget is
 * created with its state from the window's cached settings. The finished widgets' sizes go to
 * layOutOptionsPage, whose result positions them before they are shown. The page reads the cached
 * settings but writes nothing back.
 */
#include "CSettingsPage2Comp.h"

#include "settings/NativeLanguageNames.h"
#include "ui/FontHeight.h"

using namespace verbalynx;

// Adjusts the label the base class makes, so sliderFont must be set before a slider uses this
// look-and-feel.
juce::Label* CSettingsPage2Comp::PageLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = VerbalynxLookAndFeel::createSliderTextBox (slider);
    label->setFont (sliderFont.drawn());
    // The box is as wide as its text: no side border.
    label->setBorderSize ({ 1, 0, 1, 0 });
    // A scale of 1 stops the label from squeezing its text horizontally to fit.
    label->setMinimumHorizontalScale (1.0f);
    return label;
}

// The height is 85 % of the box, capped at 15: a box 16 high gives 13.6, one 20 high gives 15
// instead of 17.
juce::Font CSettingsPage2Comp::PageLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The language list's text is an English name: Arial, whatever the
    // interface font is.
    return juce::Font ("Arial", juce::jmin (15.0f, static_cast<float> (box.getHeight()) * 0.85f), juce::Font::plain);
}

// Both the slider's display and the measuring of its text box use this, so the reserved width
// matches the text shown.
juce::String CSettingsPage2Comp::sliderSuffix()
{
    return " % " + translated (u8"Vergrößerung der Übersetzung");
}

CSettingsPage2Comp::CSettingsPage2Comp (SettingsWindowHost& mainWindow_, juce::Button::Listener* buttonListener,
                                        juce::ComboBox::Listener* comboBoxListener, juce::Slider::Listener* sliderListener,
                                        int pageWidth, int pageHeight)
    : mainWindow (mainWindow_)
{
    const auto style = PageStyle::of (mainWindow);
    auto& cached = mainWindow.cachedSettings();
    // Filled in before any widget gets it, because the slider builds its text box from these
    // values.
    pageLookAndFeel.defaultFontHeight = mainWindow.interfaceFontHeight();
    pageLookAndFeel.glyphHeightFactor = mainWindow.glyphHeightFactor();
    pageLookAndFeel.setDefaultSansSerifTypefaceName (style.fontName);
    pageLookAndFeel.sliderFont = style.labelFont;

    // Each language in its own script and font, position by position beside
    // the list's entries.
    nativeNameTexts = verbalynx::nativeNameTexts ([this] (const juce::String& text) { return mainWindow.reorderForDisplay (text); });

    // Fonts are added in list order, so font i belongs to the item with id i + 1. Without a list
    // the fonts stay empty.
    if (auto* languages = cached.uiLanguages.get())
        for (int i = 0; i < languages->size(); ++i)
            nativeNameFonts.add (languages->entryAt (i)->fontName);

    comboUILang = std::make_unique<NativeNamesComboBox> ("comboUILang", nativeNameTexts, nativeNameFonts,
                                                         mainWindow.interfaceFontHeight());
    comboUILang->setLookAndFeel (&pageLookAndFeel);
    comboUILang->setEditableText (false);
    comboUILang->setJustificationType (juce::Justification::centred);
    comboUILang->setSize (listWidth, listHeight);

    if (auto* languages = cached.uiLanguages.get())
    {
        // Ids start at 1 because a ComboBox keeps 0 for "nothing selected".
        for (int i = 0; i < languages->size(); ++i)
            comboUILang->addItem (languages->entryAt (i)->displayName, i + 1);

        // Selected silently and before the listener is added: a change notification would count as
        // the user's choice, store the language and request a restart.
        comboUILang->setSelectedId (1 + languages->findByEnglishName (cached.interfaceLanguage), juce::dontSendNotification);
    }

    comboUILang->addListener (comboBoxListener);

    // The label stays English, so that anyone can find the list; the
    // tooltip says it in the interface language.
    const PageFont englishFont { juce::Font ("Arial", computeFontHeight ("English", "Arial", false, 1.0f), juce::Font::plain), 1.0f };
    labelUILang = std::make_unique<PageLabel> ("labelUILang", "Interface Language", englishFont, style.labelJustification());

    // In English the tooltip would only repeat the label.
    if (cached.interfaceLanguage != "English")
        labelUILang->setTooltip (translated (u8"Oberflächensprache"));

    fontScaleSlider = std::make_unique<juce::Slider> ("slider");
    fontScaleSlider->setLookAndFeel (&pageLookAndFeel);
    fontScaleSlider->setRange (100.0, 300.0, 25.0);
    fontScaleSlider->setSliderStyle (juce::Slider::IncDecButtons);
    fontScaleSlider->setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_AutoDirection);
    fontScaleSlider->setTextValueSuffix (sliderSuffix());
    // Every value from 100 to 300 has three digits, so "100" can stand for all of them when
    // measuring.
    const int sliderTextWidth = style.labelFont.widthOf ("100" + sliderSuffix());
    fontScaleSlider->setTextBoxStyle (juce::Slider::TextBoxLeft, true, sliderTextWidth, rowHeight);
    fontScaleSlider->setPopupMenuEnabled (false);
    // The cache holds a factor, the slider a percentage: 1.5 becomes 150. Values off the 25 steps
    // snap to the nearest, so 1.1 shows as 100 while the cache keeps 1.1.
    fontScaleSlider->setValue (cached.translationFontScale * 100.0, juce::dontSendNotification);
    fontScaleSlider->addListener (sliderListener);

    applyButton = std::make_unique<juce::TextButton>();
    setUpApplyButton (*applyButton);
    applyButton->addListener (buttonListener);

    auto makeCheckBox = [&] (const char* caption, bool state)
    { return makePageCheckBox (style, caption, state, buttonListener); };

    showInstructionsToggle = makeCheckBox ("Zeige die Anleitung bei Start", cached.showInfoAtStart);
    dictionaryToggle = makeCheckBox (u8"Suche im Google Wörterbuch", cached.workflow.useDictionary);
    dictionaryToggle->setTooltip (translated (u8"Einzelne Wörter im Google Wörterbuch suchen"));

    OptionsPageMeasures m;
    m.pageWidth = pageWidth;
    m.pageHeight = pageHeight;
    // Measured with the label's own Arial font, not the page's style font.
    m.labelWidth = englishFont.widthOf (labelUILang->getText());
    m.sliderTextWidth = sliderTextWidth;
    m.applyWidth = applyButton->getWidth();
    m.applyHeight = applyButton->getHeight();
    m.showInstructionsWidth = showInstructionsToggle->getWidth();
    m.dictionaryWidth = dictionaryToggle->getWidth();
    m.rightToLeft = style.rightToLeft;
    const auto layout = layOutOptionsPage (m);

    place (*labelUILang, layout.labelUILang);
    place (*comboUILang, layout.comboUILang);
    place (*fontScaleSlider, layout.fontScaleSlider);
    place (*applyButton, layout.applyButton);
    place (*showInstructionsToggle, layout.showInstructionsToggle);
    place (*dictionaryToggle, layout.dictionaryToggle);

    // The page only refers to its children here; the unique_ptr members own them.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             labelUILang.get(), comboUILang.get(), fontScaleSlider.get(), applyButton.get(),
             showInstructionsToggle.get(), dictionaryToggle.get() })
        addAndMakeVisible (c);
}

CSettingsPage2Comp::~CSettingsPage2Comp()
{
    // The widgets that use the page's look-and-feel go before it.
    comboUILang.reset();
    fontScaleSlider.reset();
}
