/*
 * Builds the translation page in one pass inside its constructor. The widgets are created and
 * filled from the host's cached settings, language state and settings store, then measured, and
 * the measurements go to layOutTranslationPage, whose result positions them. The order matters:
 * texts, pictures and fonts have to be set before the measuring. Selections and check states are
 * set without notification, so building the page does not look like a change by the user to the
 * listeners passed in.
 */
#include "SettingsPageComp.h"

#include "app/ResourceImage.h"
#include "capture/Hotkeys.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsRules.h"
#include "settings/StartWithWindows.h"

using namespace verbalynx;

namespace
{
std::unique_ptr<juce::ComboBox> makeList (const char* name)
{
    auto box = std::make_unique<juce::ComboBox> (name);
    // With typing switched off, the text shown can only come from an added item, so a choice by
    // the user has an id that the listener can act on.
    box->setEditableText (false);
    box->setJustificationType (juce::Justification::centred);
    box->setSize (listWidth, listHeight);
    return box;
}
} // namespace

juce::String SettingsPageComp::replaceHint()
{
    return translated (u8"Hinweis: Diese Funktion kann nicht mit schreibgeschützten Dokumenten verwendet werden.");
}

juce::String SettingsPageComp::swapHint()
{
    return translated (u8"Hinweis: Verbalynx erkennt auch automatisch einen Wechsel der Quellsprache mit der Zielsprache!");
}

SettingsPageComp::SettingsPageComp (SettingsWindowHost& mainWindow_, juce::Button::Listener* buttonListener,
                                    juce::ComboBox::Listener* comboBoxListener, int pageWidth, int pageHeight)
    : mainWindow (mainWindow_)
{
    const auto style = PageStyle::of (mainWindow);
    // Most opening values come from the cached settings and the language state; the store itself
    // is needed only for the start with Windows option below.
    auto& cached = mainWindow.cachedSettings();
    auto& languages = mainWindow.languageState();
    auto& settings = mainWindow.settingsStore();

    comboSource = makeList ("comboSource");
    comboTarget = makeList ("comboTarget");
    additionalAction = makeList ("additionalAction");
    hotkey = makeList ("hotkey");

    // The swap button's arrow points the way of the reading direction.
    swapButton = std::make_unique<juce::ImageButton> ("imagebutton");
    swapImage = loadImageResource (style.rightToLeft ? swapLeftResource : swapRightResource, resourceType::png, false);
    setUpPictureButton (*swapButton, swapImage);

    labelSource = std::make_unique<PageLabel> ("labelSource", translated (u8"Übersetzen aus:"), style.labelFont, style.labelJustification());
    labelTarget = std::make_unique<PageLabel> ("labelTarget", translated (u8"Übersetzen in:"), style.labelFont, style.labelJustification());
    labelAdditionalAction = std::make_unique<PageLabel> ("labelAdditionalAction", translated (u8"Zusätzliche Aktion:"),
                                                         style.labelFont, style.labelJustification());
    labelHotkey = std::make_unique<PageLabel> ("labelHotkey", translated (u8"Schnelltaste:"), style.labelFont, style.labelJustification());

    applyButton = std::make_unique<juce::TextButton>();
    setUpApplyButton (*applyButton);
    applyButton->addListener (buttonListener);

    // The additional action: one choice over the copy and substitute settings.
    additionalAction->addItem (translated (u8"Keine"), 1);
    additionalAction->addItem (translated (u8"Markierten Text ersetzen"), 2);
    additionalAction->addItem (translated (u8"Übersetzung in die Zwischenablage kopieren"), 3);
    // Two booleans become one list id. If both are set, substitution wins: copy true and
    // substitute true give id 2, not 3.
    const int actionId = additionalActionId (cached.workflow.copyToClipboard, cached.workflow.substitute);
    additionalAction->setSelectedId (actionId, juce::dontSendNotification);
    // The hint applies to replacing only, so the other two ids start with an empty tooltip. This
    // sets the opening state; a later choice in the list does not pass through here.
    additionalAction->setTooltip (actionId == 2 ? replaceHint() : juce::String());
    additionalAction->addListener (comboBoxListener);

    // The hotkey: ids are the indexes of the hotkey table.
    for (int index = firstHotkeyIndex; index <= lastHotkeyIndex; ++index)
    {
        // Reset for each entry, so that the flag of one hotkey cannot carry over to the next.
        // Labels without the flag are shown as they come from the table.
        bool localise = false;
        const auto label = hotkeyLabel (index, localise);
        // Because the id is the table index, the cached index can be selected below without
        // conversion. JUCE reserves id 0 for "nothing selected", so the table's first index has to
        // stay above 0.
        hotkey->addItem (localise ? TRANS (label) : label, index);
    }

    hotkey->setSelectedId (cached.hotkeyIndex, juce::dontSendNotification);
    hotkey->addListener (comboBoxListener);

    // The languages: the source list has the automatic entry first and so
    // ids one higher than the target list for the same language.
    if (auto* list = cached.translationLanguages.get())
    {
        for (int i = 0; i < list->getCount(); ++i)
        {
            // Entry 0 gets source id 1 and is left out of the target list. Entry 3, for example,
            // gets source id 4 and target id 3; swappedLanguageIds relies on this offset of one.
            comboSource->addItem (list->entryAt (i)->displayName, i + 1);

            if (i == 0)
                comboSource->addSeparator();
            else
                comboTarget->addItem (list->entryAt (i)->displayName, i);
        }
    }

    // The language state holds list indexes, not ids, so the source needs the added one and the
    // target does not: index 0 selects the automatic entry, id 1.
    comboSource->setSelectedId (languages.sourceLanguageIndex + 1, juce::dontSendNotification);
    comboTarget->setSelectedId (languages.targetLanguageIndex, juce::dontSendNotification);
    // Id 1 is the automatic entry, which has no counterpart in the target list: swapping it would
    // ask for target id 0. The source must therefore be selected before this line.
    swapButton->setEnabled (comboSource->getSelectedId() != 1);
    swapButton->setTooltip (swapHint());
    comboSource->addListener (comboBoxListener);
    comboTarget->addListener (comboBoxListener);
    swapButton->addListener (buttonListener);

    // The shortcut follows the program when it has moved, before the check
    // box shows the stored choice.
    refreshStartWithWindows (settings, juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName(),
                             [] (bool on) { setStartWithWindows (on); });

    startWithWindowsToggle = std::make_unique<CheckBox> (translated ("Automatisch mit Windows starten"), style.rightToLeft, style.labelFont);
    startWithWindowsToggle->setSize (300, rowHeight);
    startWithWindowsToggle->fitToText();
    // Read from the store and not from the cached settings. The listener is added after the state
    // is set, as with the lists above.
    startWithWindowsToggle->setToggleState (getSetting (settings, settingKeys::startWithWindows), juce::dontSendNotification);
    startWithWindowsToggle->addListener (buttonListener);

    // The layout from the measured texts.
    TranslationPageMeasures m;
    m.pageWidth = pageWidth;
    m.pageHeight = pageHeight;
    // The labels hold translated text, so their widths differ with the interface language. They
    // are measured with the same font the labels were built with; a different font here would give
    // columns that do not match the text.
    m.sourceLabelWidth = style.labelFont.widthOf (labelSource->getText());
    m.targetLabelWidth = style.labelFont.widthOf (labelTarget->getText());
    m.additionalActionLabelWidth = style.labelFont.widthOf (labelAdditionalAction->getText());
    m.hotkeyLabelWidth = style.labelFont.widthOf (labelHotkey->getText());
    // The button and check box sizes are read from the widgets themselves, so their set-up calls
    // and fitToText have to run before this point.
    m.swapWidth = swapButton->getWidth();
    m.swapHeight = swapButton->getHeight();
    m.applyWidth = applyButton->getWidth();
    m.applyHeight = applyButton->getHeight();
    m.checkBoxWidth = startWithWindowsToggle->getWidth();
    m.rightToLeft = style.rightToLeft;
    const auto layout = layOutTranslationPage (m);

    place (*labelSource, layout.labelSource);
    place (*labelTarget, layout.labelTarget);
    place (*labelAdditionalAction, layout.labelAdditionalAction);
    place (*labelHotkey, layout.labelHotkey);
    place (*comboSource, layout.comboSource);
    place (*comboTarget, layout.comboTarget);
    place (*additionalAction, layout.additionalAction);
    place (*hotkey, layout.hotkey);
    place (*swapButton, layout.swapButton);
    place (*applyButton, layout.applyButton);
    place (*startWithWindowsToggle, layout.startWithWindowsToggle);

    // JUCE does not take ownership of children added this way; the page's unique_ptr members keep
    // it. A new widget also has to be listed here, or it is created and placed but not shown.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             comboSource.get(), comboTarget.get(), additionalAction.get(), hotkey.get(), swapButton.get(),
             labelSource.get(), labelTarget.get(), labelAdditionalAction.get(), labelHotkey.get(),
             applyButton.get(), startWithWindowsToggle.get() })
        addAndMakeVisible (c);
}

// The listeners are registered on widgets that the page owns, so the registrations end with the
// page and need no removal here. The listeners have to outlive the widgets that call them.
SettingsPageComp::~SettingsPageComp() = default;
