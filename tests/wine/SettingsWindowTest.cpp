/*
 * Drives the real settings window, built by a Rig from a prepared Settings.txt, and checks its
 * layout, lists, tabs, links and the effect of each control. A Rig loads its language into global
 * string mappings, so expected texts are looked up while it exists and only one exists at a time.
 * Controls are set or clicked by code; clicks arrive as messages and need pump before their effect
 * can be checked. The effect is then read from the cached fields, from calls counted by the Rig as
 * the window's host, and from the file through storedValue, which saves first.
 */
#include <gtest/gtest.h>

#include <objbase.h>
#include <shobjidl.h>

#include "BuildConfiguration.h"
#include "SettingsWindowRig.h"
#include "capture/KeyCodes.h"
#include "settings/NativeLanguageNames.h"
#include "settings/StartWithWindows.h"

using namespace verbalynx;
using settingsrig::pump;
using settingsrig::pageLanguages;
using settingsrig::Rig;

namespace
{
// The German text is itself the key of the translation. The result follows the mappings in force
// at the time of the call, so it has to be called after the Rig has loaded its language.
juce::String de (const char* germanUtf8) { return TRANS (juce::String::fromUTF8 (germanUtf8)); }

// The bare width of the text in the label's own font, without any border, which is what the layout
// is expected to use.
int textWidth (const juce::Label& label) { return label.getFont().getStringWidth (label.getText()); }

// JUCE is started once for all tests of this suite. Each Rig is a local of its test, so its
// components are gone before gui is reset.
struct SettingsWindow : ::testing::Test
{
    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// Prepared settings: German to French, replace (with copy also set),
// F3, 175 %, no instructions at start, no dictionary.
const std::vector<std::pair<juce::String, juce::String>> preparedValues {
    { "Internal_SourceLanguageKey", "de" }, { "Internal_TargetLanguageKey", "fr" },
    { "SubstituteSelectedTextWithTranslation", "1" }, { "CopyTranslatedTextToClipboard", "1" },
    { "HotkeyIndex", "5" }, { "TranslationFontScaleFactor", "1.75" },
    { "ShowInfoAtStart", "0" }, { "UseGoogleDictionary", "0" },
};
} // namespace

//==============================================================================
TEST_F (SettingsWindow, TranslationPageFollowsItsLayoutRulesInEachLanguage)
{
    for (const auto& language : pageLanguages)
    {
        // Adds the language to each failure message, as the same checks run for six of them.
        SCOPED_TRACE (language.name);
        Rig rig (language.name, preparedValues);
        auto& page = rig.translation();
        const bool rtl = language.rightToLeft;

        // Labels as wide as their texts, one column as wide as the widest.
        const int languageColumn = std::max (textWidth (*page.labelSource), textWidth (*page.labelTarget));
        EXPECT_EQ (page.labelSource->getWidth(), languageColumn);
        EXPECT_EQ (page.labelTarget->getWidth(), languageColumn);
        EXPECT_EQ (page.labelAdditionalAction->getWidth(), textWidth (*page.labelAdditionalAction));
        EXPECT_EQ (page.labelHotkey->getWidth(), textWidth (*page.labelHotkey));
        // Labels are only as wide as their own text, so the column that the lists line up with has
        // to be computed as the widest of all four.
        int column = 0;

        for (auto* label : std::initializer_list<juce::Label*> { page.labelSource.get(), page.labelTarget.get(), page.labelAdditionalAction.get(), page.labelHotkey.get() })
        {
            column = std::max (column, label->getWidth());
            EXPECT_EQ (label->getHeight(), 24);
            EXPECT_EQ (label->getJustificationType().getOnlyHorizontalFlags(),
                       rtl ? juce::Justification::right : juce::Justification::left);
        }

        // In a right-to-left window the labels share their right edge, so the column's left edge
        // is found from there. With a right edge of 480 and a widest label of 100 it is 380, and
        // the lists start at 380 - 6 - 240 = 134.
        const int columnLeft = rtl ? page.labelSource->getRight() - column : page.labelSource->getX();

        // The four lists in one column 6 pixels beside the labels.
        for (auto* list : { page.comboSource.get(), page.comboTarget.get(), page.additionalAction.get(), page.hotkey.get() })
        {
            EXPECT_EQ (list->getWidth(), 240);
            EXPECT_EQ (list->getHeight(), 24);
            EXPECT_EQ (list->getX(), rtl ? columnLeft - 6 - 240 : columnLeft + column + 6);
        }

        for (auto* label : std::initializer_list<juce::Label*> { page.labelSource.get(), page.labelTarget.get(), page.labelAdditionalAction.get(), page.labelHotkey.get() })
        {
            if (rtl)
                EXPECT_EQ (label->getRight(), page.labelSource->getRight());
            else
                EXPECT_EQ (label->getX(), page.labelSource->getX());
        }

        // Rows: 41, 71, apply, then two rows 12 below it.
        EXPECT_EQ (page.comboSource->getY(), 41);
        EXPECT_EQ (page.labelSource->getY(), 41);
        EXPECT_EQ (page.comboTarget->getY(), 71);
        EXPECT_EQ (page.labelTarget->getY(), 71);
        // The target row ends at 71 + 24 = 95, and 12 more give 107. The button's 36 pixels end at
        // 143, another 12 give 155, and the rows after that follow 30 pixels apart.
        EXPECT_EQ (page.applyButton->getY(), 107);
        EXPECT_EQ (page.applyButton->getHeight(), 36);
        // 246 is the middle of the 492 pixels the window is wide.
        EXPECT_EQ (page.applyButton->getX(), 246 - page.applyButton->getWidth() / 2);
        EXPECT_EQ (page.additionalAction->getY(), 155);
        EXPECT_EQ (page.labelAdditionalAction->getY(), 155);
        EXPECT_EQ (page.hotkey->getY(), 185);
        EXPECT_EQ (page.startWithWindowsToggle->getY(), 215);
        EXPECT_EQ (page.startWithWindowsToggle->getHeight(), 24);

        // The swap button in the gap between the lists, beside them.
        EXPECT_EQ (page.swapButton->getWidth(), 18);
        // The source list ends at 41 + 24 = 65 and the target list starts at 71, so the middle of
        // the gap is 68; 9 less gives 59.
        EXPECT_EQ (page.swapButton->getY(), 65 + 3 - 9);
        // On the mirrored side the offset is 24, the button's own 18 pixels plus the gap of 6.
        EXPECT_EQ (page.swapButton->getX(), rtl ? page.comboSource->getX() - 24 : page.comboSource->getRight() + 6);

        // The block of labels and lists centred on the page.
        const int left = rtl ? page.swapButton->getX() : page.labelSource->getX();
        const int right = rtl ? page.labelSource->getRight() : page.swapButton->getRight();
        // Compares the two outer margins; one pixel is allowed because an odd remainder cannot be
        // split evenly.
        EXPECT_NEAR (left, 492 - right, 1);

        // The check box under the labels, on their side.
        if (rtl)
            EXPECT_EQ (page.startWithWindowsToggle->getRight(), page.labelSource->getRight());
        else
            EXPECT_EQ (page.startWithWindowsToggle->getX(), page.labelSource->getX());

        // The cast to a reference throws if the toggle is not a CheckBox, which fails the test as
        // well.
        EXPECT_EQ (dynamic_cast<CheckBox&> (*page.startWithWindowsToggle).isTickOnRight(), rtl);
    }
}

TEST_F (SettingsWindow, ListsHoldTheirItemsAndIds)
{
    // Taken before the first Rig exists: the function clears the global mappings, which would take
    // the language away from a window already built.
    const auto names = settingsrig::interfaceLanguageNames();

    for (const auto& language : pageLanguages)
    {
        SCOPED_TRACE (language.name);
        Rig rig (language.name);
        auto& page = rig.translation();
        auto& list = *rig.cached.translationLanguages;
        const int n = list.getCount();

        ASSERT_EQ (page.comboSource->getNumItems(), n);
        // The automatic entry, index 0 of the language list, can only be a source and is left out
        // of the target list.
        ASSERT_EQ (page.comboTarget->getNumItems(), n - 1);

        for (int i = 0; i < n; ++i)
        {
            // A JUCE combo box uses id 0 for "nothing selected", so the ids start at 1 and are one
            // more than the language index.
            EXPECT_EQ (page.comboSource->getItemId (i), i + 1);
            EXPECT_EQ (page.comboSource->getItemText (i), list.entryAt (i)->displayName);
        }

        for (int i = 1; i < n; ++i)
        {
            // With entry 0 left out, a target's id equals its language index. The language at
            // index 5 has id 6 in the source list but id 5 in this one.
            EXPECT_EQ (page.comboTarget->getItemId (i - 1), i);
            EXPECT_EQ (page.comboTarget->getItemText (i - 1), list.entryAt (i)->displayName);
        }

        // A separator after the automatic entry: the menu's second entry.
        const auto* root = page.comboSource->getRootMenu();
        // The iterator stops at separators too, whereas getNumItems and getItemText above pass
        // over them.
        juce::PopupMenu::MenuItemIterator it (*root);
        ASSERT_TRUE (it.next());
        ASSERT_TRUE (it.next());
        EXPECT_TRUE (it.getItem().isSeparator);

        // The order fixes the ids the other tests use: 1 for none, 2 for replace, 3 for copy.
        const juce::String actions[] = { de ("Keine"), de ("Markierten Text ersetzen"), de (u8"Übersetzung in die Zwischenablage kopieren") };
        ASSERT_EQ (page.additionalAction->getNumItems(), 3);

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (page.additionalAction->getItemId (i), i + 1);
            EXPECT_EQ (page.additionalAction->getItemText (i), actions[i]);
        }

        // Two named keys and F1 to F12.
        ASSERT_EQ (page.hotkey->getNumItems(), 14);
        EXPECT_EQ (page.hotkey->getItemText (0), "Windows");
        EXPECT_EQ (page.hotkey->getItemText (1), de (u8"Menü"));

        // Index 2 is F1 with id 3 and index 13 is F12 with id 14, so the number on the key is
        // always two less than the id.
        for (int i = 2; i < 14; ++i)
        {
            EXPECT_EQ (page.hotkey->getItemId (i), i + 1);
            EXPECT_EQ (page.hotkey->getItemText (i), "F" + juce::String (i - 1));
        }

        // The interface languages in English, in English order, with each
        // one's own name beside it.
        auto& options = rig.options();
        ASSERT_EQ (options.comboUILang->getNumItems(), 53);
        ASSERT_EQ (options.nativeNameTexts.size(), 53);
        ASSERT_EQ (options.nativeNameFonts.size(), 53);

        for (int i = 0; i < 53; ++i)
        {
            EXPECT_EQ (options.comboUILang->getItemId (i), i + 1);
            const auto entry = rig.cached.uiLanguages->entryAt (i);
            EXPECT_EQ (options.comboUILang->getItemText (i), entry->displayName);
            EXPECT_EQ (entry->englishName, names[i]);
            // The table of native names is matched to the list by position alone. A language added
            // to one and not at the same place in the other would show a wrong native name from
            // there on.
            EXPECT_EQ (juce::String (nativeLanguageNames[i].englishName), entry->englishName);
            EXPECT_EQ (options.nativeNameFonts[i], entry->fontName);
        }

        // Right-to-left names in display order: the bidi library turned them.
        EXPECT_NE (options.nativeNameTexts[2], juce::String::fromUTF8 (nativeLanguageNames[2].nativeName));
        EXPECT_EQ (options.nativeNameTexts[2], verbalynx::reorderForDisplay (juce::String::fromUTF8 (nativeLanguageNames[2].nativeName)));
        // Japanese runs left to right, so its name has to come through unchanged.
        EXPECT_EQ (options.nativeNameTexts[25], juce::String::fromUTF8 (u8"日本語"));

        // The drop-down's items carry the native name in its language's font.
        auto popup = options.comboUILang->createPopup();
        juce::PopupMenu::MenuItemIterator items (popup);
        int index = 0;

        while (items.next())
        {
            auto* item = dynamic_cast<NativeNameItem*> (items.getItem().customComponent.get());
            // Each entry has to be a custom item; the fatal check keeps the lines below from using
            // a null pointer.
            ASSERT_NE (item, nullptr);
            EXPECT_EQ (item->name, options.comboUILang->getItemText (index));
            EXPECT_EQ (item->nativeName, options.nativeNameTexts[index]);
            EXPECT_EQ (item->nativeFont.getTypefaceName(), options.nativeNameFonts[index]);
            ++index;
        }

        // The loop checks only the entries it meets, so without this count an empty or shortened
        // drop-down would pass.
        EXPECT_EQ (index, 53);
    }
}

// The interface-language list shows a drop-down of its own: it must open
// again after each closing.
TEST_F (SettingsWindow, TheInterfaceLanguageListOpensEveryTime)
{
    Rig rig ("English");
    auto& list = *rig.options().comboUILang;
    auto* modal = juce::ModalComponentManager::getInstance();
    // Counts the modal components of the whole process, so it stands for the menu only as long as
    // nothing else modal is open.
    const auto menuShowing = [&] { return modal->getNumModalComponents() > 0; };
    const auto waitFor = [&] (auto state)
    {
        // At most 400 rounds of 25 ms, ten seconds in all, ending as soon as the state is reached.
        // The final call reports whether it was.
        for (int i = 0; i < 400 && ! state(); ++i)
            pump (25);

        return state();
    };

    for (int opening = 1; opening <= 3; ++opening)
    {
        // Return on the focused list, as a click does, asks for the drop-down.
        list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Opening and closing both run through the message loop, so each is waited for and not
        // assumed. Three rounds show that a close leaves nothing behind that blocks the next
        // opening.
        ASSERT_TRUE (waitFor (menuShowing)) << "opening " << opening;
        // Closed without a choice, as a click outside does; the list must
        // know that its drop-down is gone.
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (waitFor ([&] { return ! menuShowing() && ! list.isPopupActive(); })) << "opening " << opening;
    }
}

TEST_F (SettingsWindow, InitialSelectionsComeFromTheSettingsFile)
{
    for (const auto& language : pageLanguages)
    {
        SCOPED_TRACE (language.name);
        Rig rig (language.name, preparedValues);
        auto& page = rig.translation();
        auto& list = *rig.cached.translationLanguages;

        // The same code list gives both ids: the source adds one for the automatic entry, the
        // target does not.
        EXPECT_EQ (page.comboSource->getSelectedId(), list.indexOfCode ("de") + 1);
        EXPECT_EQ (page.comboTarget->getSelectedId(), list.indexOfCode ("fr"));
        EXPECT_EQ (page.comboTarget->getText(), list.entryAt (list.indexOfCode ("fr"))->displayName);
        // Replace wins over copy.
        EXPECT_EQ (page.additionalAction->getSelectedId(), 2);
        // The stored HotkeyIndex is used as the id directly, so 5 selects F3, two places after F1
        // with id 3.
        EXPECT_EQ (page.hotkey->getSelectedId(), 5);
        EXPECT_EQ (page.hotkey->getText(), "F3");
        EXPECT_FALSE (page.startWithWindowsToggle->getToggleState());

        auto& options = rig.options();
        // The page languages are given by their English names, while the list shows display names,
        // hence the way through the entry.
        EXPECT_EQ (options.comboUILang->getText(), rig.cached.uiLanguages->entryAt (rig.cached.uiLanguages->findByEnglishName (language.name))->displayName);
        // The file holds a factor and the slider shows percent: 1.75 becomes 175.
        EXPECT_EQ (options.fontScaleSlider->getValue(), 175.0);
        EXPECT_FALSE (options.showInstructionsToggle->getToggleState());
        EXPECT_FALSE (options.dictionaryToggle->getToggleState());
    }

    // Defaults: automatic source, copy, Windows, 100 %, both boxes ticked.
    Rig rig ("English");
    // A file with nothing but the interface language shows what each control falls back to.
    auto& page = rig.translation();
    EXPECT_EQ (page.comboSource->getSelectedId(), 1);
    EXPECT_EQ (page.additionalAction->getSelectedId(), 3);
    EXPECT_EQ (page.hotkey->getSelectedId(), 1);
    EXPECT_EQ (rig.options().fontScaleSlider->getValue(), 100.0);
    EXPECT_EQ (rig.options().fontScaleSlider->getTextFromValue (100.0), "100" + CSettingsPage2Comp::sliderSuffix());
    EXPECT_TRUE (rig.options().showInstructionsToggle->getToggleState());
    EXPECT_TRUE (rig.options().dictionaryToggle->getToggleState());
    // The translation page recorded where the program runs.
    EXPECT_EQ (rig.storedValue ("Internal_LastFileLocation"),
               juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());
}

TEST_F (SettingsWindow, TooltipsAndEnabledStates)
{
    for (const auto& language : pageLanguages)
    {
        SCOPED_TRACE (language.name);
        Rig rig (language.name, preparedValues);
        auto& page = rig.translation();
        auto& options = rig.options();

        EXPECT_EQ (page.swapButton->getTooltip(), de ("Hinweis: Verbalynx erkennt auch automatisch einen Wechsel der Quellsprache mit der Zielsprache!"));
        // The prepared settings select replace, and this hint belongs to that choice alone; the
        // default at the end of the test has none.
        EXPECT_EQ (page.additionalAction->getTooltip(), de (u8"Hinweis: Diese Funktion kann nicht mit schreibgeschützten Dokumenten verwendet werden."));
        EXPECT_EQ (page.applyButton->getTooltip(), "");
        EXPECT_EQ (options.applyButton->getTooltip(), "");
        EXPECT_EQ (rig.instructions().showInfoAreaButton->getTooltip(), "");
        EXPECT_EQ (options.dictionaryToggle->getTooltip(), de (u8"Einzelne Wörter im Google Wörterbuch suchen"));
        // The label stays in English in each language, so that it can be found by someone who
        // cannot read the current one. The tooltip carries the translation and is empty in
        // English, where it would only repeat the label.
        EXPECT_EQ (options.labelUILang->getText(), "Interface Language");
        EXPECT_EQ (options.labelUILang->getTooltip(), juce::String (language.name) == "English" ? juce::String() : de (u8"Oberflächensprache"));

        // German is a language, not automatic: the swap button works.
        EXPECT_TRUE (page.swapButton->isEnabled());
        // Nothing has been changed yet, and the apply buttons stay disabled until something is.
        EXPECT_FALSE (page.applyButton->isEnabled());
        EXPECT_FALSE (options.applyButton->isEnabled());
    }

    Rig rig ("English");
    // With automatic detection as the source there is no language to put on the other side, so
    // swapping is off.
    EXPECT_FALSE (rig.translation().swapButton->isEnabled());
    EXPECT_EQ (rig.translation().additionalAction->getTooltip(), "");
}

//==============================================================================
TEST_F (SettingsWindow, TabsInBothDirections)
{
    {
        Rig rig ("German");
        auto& w = *rig.window;
        ASSERT_EQ (w.getNumTabs(), 4);
        const juce::StringArray expectedNames { juce::String ("Anleitung"), juce::String ("Einstellungen"), juce::String ("Einstellungen II"), juce::String::fromUTF8 (u8"Über") };
        // The expected names are the German keys themselves, in the order instructions,
        // translation, options, about.
        EXPECT_EQ (w.getTabNames(), expectedNames);
        EXPECT_EQ (w.getCurrentTabIndex(), 0);
        EXPECT_EQ (w.getTabBackgroundColour (0), juce::Colour (235, 235, 235));
        EXPECT_EQ (w.getTabBackgroundColour (1), juce::Colour (213, 199, 215));
        EXPECT_EQ (w.getTabBackgroundColour (2), juce::Colour (213, 199, 215));
        EXPECT_EQ (w.getTabBackgroundColour (3), juce::Colour (176, 186, 195));
        EXPECT_EQ (w.getTabBarDepth(), 30);
        EXPECT_EQ (w.getTabbedButtonBar().getTabButton (0)->getX(), 0);
        EXPECT_EQ (w.getTabContentComponent (0), rig.window->instructionsPage());
        EXPECT_TRUE (w.isNormalMode());
    }
    {
        Rig rig ("Arabic");
        auto& w = *rig.window;
        ASSERT_EQ (w.getNumTabs(), 4);
        // About, options, translation, instructions from the left; the
        // instructions tab, rightmost, in front.
        EXPECT_EQ (w.getTabContentComponent (0), rig.window->aboutPage());
        EXPECT_EQ (w.getTabContentComponent (1), rig.window->optionsPage());
        EXPECT_EQ (w.getTabContentComponent (2), rig.window->translationPage());
        EXPECT_EQ (w.getTabContentComponent (3), rig.window->instructionsPage());
        // The numeral stands before the word here, while the German window has it behind.
        EXPECT_EQ (w.getTabNames()[1], "II " + TRANS ("Einstellungen"));
        EXPECT_EQ (w.getCurrentTabIndex(), 3);

        // Flush with the right edge of the bar, each tab right of the one before.
        auto& bar = w.getTabbedButtonBar();
        EXPECT_EQ (bar.getTabButton (3)->getRight(), bar.getWidth());
        // Tabs pushed to the right leave a gap at the left end of the bar, where the German window
        // starts its first tab at 0.
        EXPECT_GT (bar.getTabButton (0)->getX(), 0);

        for (int i = 1; i < 4; ++i)
            EXPECT_GT (bar.getTabButton (i)->getX(), bar.getTabButton (i - 1)->getX());

        // Selecting another tab keeps them there.
        w.setCurrentTabIndex (1);
        // Selecting a tab makes the bar lay out its buttons again, which could move them back to
        // the left.
        EXPECT_EQ (bar.getTabButton (3)->getRight(), bar.getWidth());
        // The index is 2 here but 1 in a left-to-right window, so code that wants this page has to
        // ask for it and not use a fixed number.
        EXPECT_EQ (rig.window->translationTabIndex(), 2);
    }
}

TEST_F (SettingsWindow, ChangesGoIntoTheFieldsAndTheFileAtOnce)
{
    Rig rig ("German", { { "Internal_SourceLanguageKey", "de" }, { "Internal_TargetLanguageKey", "en" } });
    auto& page = rig.translation();
    auto& options = rig.options();
    auto& list = *rig.cached.translationLanguages;

    // Swap German -> English: English -> German, both keys rewritten.
    page.swapButton->triggerClick();
    // triggerClick only posts the click, so it takes effect while messages are pumped. The
    // selections below use sendNotificationSync, which calls the listeners before it returns, and
    // need no waiting.
    pump (300);
    EXPECT_EQ (page.comboSource->getText(), list.entryAt (list.indexOfCode ("en"))->displayName);
    EXPECT_EQ (page.comboTarget->getText(), list.entryAt (list.indexOfCode ("de"))->displayName);
    EXPECT_EQ (rig.languages.sourceLanguageIndex, list.indexOfCode ("en"));
    EXPECT_EQ (rig.languages.targetLanguageIndex, list.indexOfCode ("de"));
    // storedValue saves and opens the file anew, so these checks cover what is on disk and not
    // just what the store holds in memory.
    EXPECT_EQ (rig.storedValue ("Internal_SourceLanguageKey"), "en");
    EXPECT_EQ (rig.storedValue ("Internal_TargetLanguageKey"), "de");
    // A change on one page enables the apply buttons of both.
    EXPECT_TRUE (page.applyButton->isEnabled());
    EXPECT_TRUE (options.applyButton->isEnabled());

    // Automatic detection as source: nothing to swap with.
    page.comboSource->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (page.swapButton->isEnabled());
    // Automatic detection is stored as an empty code, not by removing the key, which would read as
    // "<absent>".
    EXPECT_EQ (rig.storedValue ("Internal_SourceLanguageKey"), "");

    // Replace: the hint appears; none: it goes again.
    page.additionalAction->setSelectedId (2, juce::sendNotificationSync);
    // One list stands for two flags that exclude each other: choosing replace sets one and clears
    // the other, both in memory and in the file.
    EXPECT_TRUE (rig.cached.workflow.substitute);
    EXPECT_FALSE (rig.cached.workflow.copyToClipboard);
    EXPECT_EQ (rig.storedValue ("SubstituteSelectedTextWithTranslation"), "1");
    EXPECT_EQ (rig.storedValue ("CopyTranslatedTextToClipboard"), "0");
    EXPECT_EQ (page.additionalAction->getTooltip(), SettingsPageComp::replaceHint());
    page.additionalAction->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (rig.cached.workflow.substitute);
    EXPECT_EQ (rig.storedValue ("SubstituteSelectedTextWithTranslation"), "0");
    EXPECT_EQ (page.additionalAction->getTooltip(), "");

    // The hotkey, for the next key press.
    page.hotkey->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.cached.hotkeyIndex, 3);
    // Id 3 is F1, whose Windows virtual key code is 0x70. The window hands it to its host, so the
    // new key counts without a restart.
    EXPECT_EQ (rig.hotkeyVirtualKey, 0x70);
    EXPECT_EQ (rig.storedValue ("HotkeyIndex"), "3");

    // Text size and the two options.
    options.fontScaleSlider->setValue (150.0, juce::sendNotificationSync);
    // The percent value is divided by 100 for both the cached field and the file.
    EXPECT_FLOAT_EQ (rig.cached.translationFontScale, 1.5f);
    EXPECT_DOUBLE_EQ (rig.storedValue ("TranslationFontScaleFactor").getDoubleValue(), 1.5);
    options.fontScaleSlider->setValue (1000.0, juce::sendNotificationSync);
    // The slider limits what it is given, so 1000 ends at its upper bound of 300.
    EXPECT_EQ (options.fontScaleSlider->getValue(), 300.0);

    // Kept for comparison, because this option is meant to change the file while the cached value
    // stays as loaded.
    const bool showAtStart = rig.cached.showInfoAtStart;
    options.showInstructionsToggle->triggerClick();
    pump (50);
    EXPECT_EQ (rig.storedValue ("ShowInfoAtStart"), "0");
    EXPECT_EQ (rig.cached.showInfoAtStart, showAtStart);   // from the next start on
    options.dictionaryToggle->triggerClick();
    pump (50);
    // Unlike the option before, this one changes the cached field at once.
    EXPECT_FALSE (rig.cached.workflow.useDictionary);
    EXPECT_EQ (rig.storedValue ("UseGoogleDictionary"), "0");

    // The interface language: stored, a restart requested, nothing else yet.
    EXPECT_FALSE (rig.cached.restartRequested);
    // The list's ids are one more than the index, so the index found by name is raised by one for
    // the selection.
    const int french = rig.cached.uiLanguages->findByEnglishName ("French");
    options.comboUILang->setSelectedId (french + 1, juce::sendNotificationSync);
    EXPECT_EQ (rig.storedValue ("UILanguage"), "French");
    EXPECT_EQ (rig.cached.interfaceLanguage, "French");
    EXPECT_TRUE (rig.cached.restartRequested);
    // The window still shows its German names, as the new language is only taken up by a restart.
    EXPECT_EQ (rig.window->getTabNames()[0], "Anleitung");

    // Either apply button: the main window's minimise.
    page.applyButton->triggerClick();
    pump (50);
    options.applyButton->triggerClick();
    pump (50);
    // One call from each page's button, counted by the Rig in place of a main window.
    EXPECT_EQ (rig.minimiseCalls, 2);

    rig.window->setApplyButtonsEnabled (false);
    EXPECT_FALSE (page.applyButton->isEnabled());
    EXPECT_FALSE (options.applyButton->isEnabled());
}

TEST_F (SettingsWindow, TheInfoAreaButtonBlinksTheArrowOnce)
{
    Rig rig ("English", {}, true);
    auto& button = *rig.instructions().showInfoAreaButton;
    auto* splash = rig.arrow->getSplash();
    ASSERT_NE (splash, nullptr);

    // During the blink the button is disabled and a second click changes nothing.
    struct Watcher : juce::Timer
    {
        // Ticks every 20 ms while the blink runs and records the state of the button and the arrow
        // each time.
        Rig& rig;
        juce::Button& button;
        int ticks = 0, disabledTicks = 0, visibleTicks = 0;
        Watcher (Rig& r, juce::Button& b) : rig (r), button (b) { startTimer (20); }
        void timerCallback() override
        {
            ++ticks;
            disabledTicks += button.isEnabled() ? 0 : 1;
            visibleTicks += rig.arrow->getSplash()->isVisible() ? 1 : 0;
            // Calls the handler directly, which a disabled button would not do for a real click,
            // so the window itself has to turn a repeated request away.
            rig.window->buttonClicked (&button);
        }
    } watcher (rig, button);

    // Does not return until the blink is over and handles messages meanwhile; that is why the
    // watcher has ticks to show although nothing is pumped here.
    rig.window->buttonClicked (&button);
    watcher.stopTimer();

    EXPECT_GT (watcher.ticks, 0);
    // The button has to be disabled at each tick, but the arrow is only required to be seen at
    // some of them, since it goes on and off.
    EXPECT_EQ (watcher.disabledTicks, watcher.ticks);
    EXPECT_GT (watcher.visibleTicks, 0);
    EXPECT_TRUE (button.isEnabled());
    // After the blink the shared busy flag, the button and the arrow all have to be back in their
    // resting state, or the next click would do nothing.
    EXPECT_FALSE (rig.arrowBusy);
    EXPECT_FALSE (splash->isVisible());
}

TEST_F (SettingsWindow, AboutPageLinksAndVersion)
{
    Rig rig ("English");
    auto& about = rig.about();
    // The logo is centred: half of its 116 pixels left of the middle at 246 puts its left edge at
    // 188.
    EXPECT_EQ (about.productLogoButton->getBounds(), juce::Rectangle<int> (246 - 58, 20, 116, 116));
    EXPECT_EQ (about.makerLogoButton->getName(), "imgBtnZandorix");
    EXPECT_EQ (about.makerLogoButton->getWidth(), 287);
    EXPECT_EQ (about.makerLogoButton->getY(), about.descriptionLabel->getBottom());
    EXPECT_EQ (about.versionLabel->getText(), "1.74");
    EXPECT_EQ (about.versionLabel->getRight(), 492 - 8);
    // The page is 270 high, the window's 300 less the tab bar's 30, and the version stands 6
    // pixels above the bottom.
    EXPECT_EQ (about.versionLabel->getBottom(), 270 - 6);

    std::vector<juce::String> opened;
    // Replaces the step that opens an address, so the test records the links and starts no
    // browser.
    rig.window->openAddress = [&] (const juce::URL& url) { opened.push_back (url.toString (false)); };
    about.productLogoButton->triggerClick();
    about.makerLogoButton->triggerClick();
    pump (50);
    ASSERT_EQ (opened.size(), 2u);
    // The expected address goes through juce::URL as well, so both sides are compared in the same
    // form.
    EXPECT_EQ (opened[0], juce::URL (verbalynx::build::productHomePage).toString (false));
    EXPECT_EQ (opened[1], juce::URL (verbalynx::build::makerHomePage).toString (false));
}

//==============================================================================
namespace
{
// The shortcut's target and description, read back through IShellLinkW.
bool readShortcut (const juce::File& link, juce::String& target, juce::String& description)
{
    IShellLinkW* shellLink = nullptr;

    // COM has to be initialised on this thread, otherwise this call fails and the shortcut counts
    // as unreadable.
    if (FAILED (CoCreateInstance (CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**> (&shellLink))))
        return false;

    IPersistFile* file = nullptr;
    // Loading is tried only if the file interface was obtained, so `file` is not used while it is
    // null.
    bool ok = SUCCEEDED (shellLink->QueryInterface (IID_IPersistFile, reinterpret_cast<void**> (&file)))
              && SUCCEEDED (file->Load (link.getFullPathName().toWideCharPointer(), STGM_READ));
    wchar_t buffer[MAX_PATH] = {};

    // A failed query leaves the caller's string as it was while the result stays true, so the
    // caller sees it as an empty target or description.
    if (ok && SUCCEEDED (shellLink->GetPath (buffer, MAX_PATH, nullptr, 0)))
        target = buffer;

    if (ok && SUCCEEDED (shellLink->GetDescription (buffer, MAX_PATH)))
        description = buffer;

    // Each interface holds its own reference. Both are released on each path that got past the
    // creation, including a failed load.
    if (file != nullptr)
        file->Release();

    shellLink->Release();
    return ok;
}
} // namespace

TEST_F (SettingsWindow, StartWithWindowsWritesAndRemovesTheShortcut)
{
    const auto link = startupShortcutFile();
    ASSERT_NE (link, juce::File());
    EXPECT_EQ (link.getFileName(), "Verbalynx.lnk");
    // This is the startup folder of the prefix and not a scratch folder, so a shortcut from an
    // earlier run has to go before the test and its own at the end.
    link.deleteFile();

    const juce::String exe = juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName();
    {
        Rig rig ("English");
        auto& toggle = *rig.translation().startWithWindowsToggle;
        toggle.triggerClick();
        pump (50);
        EXPECT_EQ (rig.storedValue ("Internal_StartWithWindows"), "1");
        // Setting and shortcut belong together: ticking the box has to store "1" and write the
        // link, and unticking it has to store "0" and delete the link.
        ASSERT_TRUE (link.existsAsFile());

        juce::String target, description;
        ASSERT_TRUE (readShortcut (link, target, description));
        EXPECT_EQ (target, exe);
        EXPECT_EQ (description, "Verbalynx Google Translate Interface");

        toggle.triggerClick();
        pump (50);
        EXPECT_EQ (rig.storedValue ("Internal_StartWithWindows"), "0");
        EXPECT_FALSE (link.existsAsFile());
    }

    // The program was moved: building the page writes the shortcut anew to
    // the running program.
    {
        // Written while no window exists, so the Rig built next finds a shortcut to the old place,
        // as after a move of the program.
        createShellLink (link.getFullPathName(), "C:\\Old\\Verbalynx.exe");
        Rig rig ("English", { { "Internal_StartWithWindows", "1" }, { "Internal_LastFileLocation", "C:\\Old\\Verbalynx.exe" } });
        juce::String target, description;
        ASSERT_TRUE (readShortcut (link, target, description));
        EXPECT_EQ (target, exe);
        // The box follows the stored setting, so the repaired shortcut and the tick agree.
        EXPECT_TRUE (rig.translation().startWithWindowsToggle->getToggleState());
        // The first location ever recorded stays.
        EXPECT_EQ (rig.storedValue ("Internal_LastFileLocation"), "C:\\Old\\Verbalynx.exe");
    }

    link.deleteFile();
}

TEST_F (SettingsWindow, InstructionLinesBreakAsEachLanguageNeeds)
{
    auto linesOf = [] (Rig& rig)
    {
        juce::StringArray lines;
        // addLines keeps empty lines, so the counts and indices below include the blank ones
        // between the sentences.
        lines.addLines (rig.instructions().infoTextLabel->getText());
        return lines;
    };

    {
        Rig rig ("German");
        const auto lines = linesOf (rig);
        ASSERT_EQ (lines.size(), 10);
        EXPECT_EQ (lines[2], juce::String::fromUTF8 (u8"Drücken Sie die Windowstaste"));
        EXPECT_EQ (lines[7], juce::String::fromUTF8 (u8"Das Hauptfenster des Programms wird über den"));
        EXPECT_EQ (rig.instructions().infoTextLabel->getJustificationType(), juce::Justification::centredLeft);
        // 36 pixels are left on either side of the label: 36 + 420 = 456, and 492 - 456 is 36
        // again.
        EXPECT_EQ (rig.instructions().infoTextLabel->getBounds(), juce::Rectangle<int> (36, 0, 420, 250));
    }
    {
        Rig rig ("Japanese");
        const auto lines = linesOf (rig);
        ASSERT_EQ (lines.size(), 10);
        const auto sentence2 = de (u8"Die Übersetzung Ihrer Auswahl wird sofort angezeigt.");
        const auto sentence3 = de (u8"Das Hauptfenster des Programms wird über den Verbalynx im Infobereich Ihres Desktops aufgerufen.");
        // The Japanese sentences are cut by character count and not at spaces, the second one
        // after 13 and the third after 26 characters. The end index of substring is not included,
        // so no character is lost or doubled.
        EXPECT_EQ (lines[4], sentence2.substring (0, 13));
        EXPECT_EQ (lines[5], sentence2.substring (13, 26));
        EXPECT_EQ (lines[7], sentence3.substring (0, 26));
        EXPECT_EQ (lines[8], sentence3.substring (26, 52));
    }
    {
        Rig rig ("French");
        const auto lines = linesOf (rig);
        // One line fewer than in the other languages checked here: the closing sentence follows
        // the text before it on the same line, after a space.
        ASSERT_EQ (lines.size(), 9);
        EXPECT_TRUE (lines[8].endsWith (" " + de ("Dort finden Sie alle weiteren Einstellungen.")));
    }
    {
        Rig rig ("Arabic");
        const auto lines = linesOf (rig);
        ASSERT_EQ (lines.size(), 10);
        const auto halves = CUILanguages::splitIntoLines (de (u8"Drücken Sie die Windowstaste auf Ihrer Tastatur."), 2, -1);
        // The two pieces stand in reverse order, the later one on the upper line. Swapping them
        // back would change what the Arabic window shows.
        EXPECT_EQ (lines[2], halves[1]);
        EXPECT_EQ (lines[3], halves[0]);
        EXPECT_EQ (rig.instructions().infoTextLabel->getJustificationType(), juce::Justification::centredRight);
        // The pictures stand at the label's left edge.
        EXPECT_EQ (rig.instructions().keyboardPictureButton->getX(), 36);
        EXPECT_EQ (rig.instructions().mousePictureButton->getX(), 36);
        // 456 is the right edge of the text label, 36 + 420, so the button ends flush with the
        // text while the pictures take the left side.
        EXPECT_EQ (rig.instructions().showInfoAreaButton->getRight(), 456);
    }
}
