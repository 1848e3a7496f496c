#include "CTabbedComponent.h"

#include "BuildConfiguration.h"
#include "app/ResourceImage.h"
#include "capture/Hotkeys.h"
#include "settings/AboutPageComponent.h"
#include "settings/CSettingsPage2Comp.h"
#include "settings/MainPageComp.h"
#include "settings/PageLayout.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsPageComp.h"
#include "settings/SettingsRules.h"
#include "settings/StartWithWindows.h"
#include "ui/InfoArrow.h"

using namespace verbalynx;

namespace
{
constexpr int mousePictureResource = 117;
constexpr int keyboardPictureResource = 108;

// A picture on the instructions page: a button that does nothing, exactly
// the size of its picture.
std::unique_ptr<juce::DrawableButton> pictureButton (const juce::Image& image, const WidgetBounds& bounds)
{
    auto button = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageRaw);
    juce::DrawableImage drawable;
    drawable.setImage (image);
    button->setImages (&drawable);
    button->setBounds (bounds.x, bounds.y, bounds.width, bounds.height);
    return button;
}
} // namespace

//==============================================================================
// A tab of the right-to-left bar. The toolkit lays tabs out from the left;
// whenever it has placed one, the tab moves right by the room left over, so
// that the group ends at the bar's right edge. Sizes, painting and overlaps
// stay the toolkit's.
class CTabbedComponent::RightAlignedTabButton : public juce::TabBarButton
{
public:
    RightAlignedTabButton (const juce::String& name, juce::TabbedButtonBar& bar, CTabbedComponent& owner_)
        : juce::TabBarButton (name, bar), owner (owner_)
    {
    }

    void moved() override { owner.alignTabsFromTheRight(); }

private:
    CTabbedComponent& owner;
};

juce::TabBarButton* CTabbedComponent::createTabButton (const juce::String& tabName, int tabIndex)
{
    if (tabOrientation == TabsAtTopRightToLeft)
        return new RightAlignedTabButton (tabName, getTabbedButtonBar(), *this);

    return juce::TabbedComponent::createTabButton (tabName, tabIndex);
}

void CTabbedComponent::alignTabsFromTheRight()
{
    if (aligningTabs)
        return;

    auto& bar = getTabbedButtonBar();
    auto& lf = bar.getLookAndFeel();
    const int depth = bar.getHeight();
    const int overlap = lf.getTabButtonOverlap (depth) + lf.getTabButtonSpaceAroundImage() * 2;
    int groupLength = juce::jmax (0, overlap);

    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (auto* tab = bar.getTabButton (i))
            groupLength += tab->getBestTabLength (depth) - overlap;

    // A group wider than the bar is scaled to fill it by the toolkit.
    const int offset = juce::jmax (0, bar.getWidth() - groupLength);
    const juce::ScopedValueSetter<bool> guard (aligningTabs, true);

    // Only tabs the toolkit has just put at their left-aligned place move.
    int leftAligned = 0;

    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        auto* tab = bar.getTabButton (i);

        if (tab == nullptr)
            continue;

        if (tab->getX() == leftAligned)
            tab->setTopLeftPosition (leftAligned + offset, tab->getY());

        leftAligned += tab->getBestTabLength (depth) - overlap;
    }
}

//==============================================================================
MainPageComp* CTabbedComponent::instructionsPage() const
{
    return dynamic_cast<MainPageComp*> (mainPage.getComponent());
}

SettingsPageComp* CTabbedComponent::translationPage() const
{
    return dynamic_cast<SettingsPageComp*> (settingsPage.getComponent());
}

CSettingsPage2Comp* CTabbedComponent::optionsPage() const
{
    return dynamic_cast<CSettingsPage2Comp*> (settingsPage2.getComponent());
}

AboutPageComponent* CTabbedComponent::aboutPage() const
{
    return dynamic_cast<AboutPageComponent*> (aboutPageComponent.getComponent());
}

CTabbedComponent::CTabbedComponent (SettingsWindowHost& mainWindow_, int width, int height, int orientation)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), tabOrientation (orientation), mainWindow (mainWindow_)
{
    setSize (width, height);

    // 1. Right to left, each later tab goes in front of the others.
    const int insertIndex = isRightToLeft() ? 0 : -1;

    // 2. The instructions page, always the first tab added.
    auto* instructions = createInstructionsPage (width, mainWindow);
    mainPage = instructions;
    addPage (TRANS ("Anleitung"), instructionsColour(), instructions, -1);
    const int pageHeight = height - getTabBarDepth();

    // 3.-4. The two pictures beside the lines they illustrate.
    mousePicture = loadImageResource (mousePictureResource, resourceType::png, false);
    keyboardPicture = loadImageResource (keyboardPictureResource, resourceType::png, false);

    // 5. The button that shows the arrow to the notification area.
    instructions->showInfoAreaButton = std::make_unique<juce::TextButton> (translated ("Zeige den Infobereich"));
    auto& infoButton = *instructions->showInfoAreaButton;
    infoButton.setTooltip ({});
    infoButton.changeWidthToFitText (36);

    const auto& label = instructions->infoTextLabel->getBounds();
    const auto places = layOutInstructionPictures ({ label.getX(), label.getY(), label.getWidth(), label.getHeight() },
                                                   instructions->lineHeight(), isRightToLeft(),
                                                   keyboardPicture.getWidth(), keyboardPicture.getHeight(),
                                                   mousePicture.getWidth(), mousePicture.getHeight(),
                                                   infoButton.getWidth(), infoButton.getHeight(), height, getTabBarDepth());
    instructions->mousePictureButton = pictureButton (mousePicture, places.mouse);
    instructions->keyboardPictureButton = pictureButton (keyboardPicture, places.keyboard);
    instructions->addAndMakeVisible (*instructions->mousePictureButton);
    instructions->addAndMakeVisible (*instructions->keyboardPictureButton);
    infoButton.setBounds (places.showInfoAreaButton.x, places.showInfoAreaButton.y,
                          places.showInfoAreaButton.width, places.showInfoAreaButton.height);
    instructions->addAndMakeVisible (infoButton);
    infoButton.addListener (this);

    // The text keeps clear of the pictures and the button beside its lines.
    for (auto* c : std::initializer_list<juce::Component*> { instructions->mousePictureButton.get(),
                                                             instructions->keyboardPictureButton.get(), &infoButton })
        instructions->infoTextLabel->keepClear.push_back (c->getBounds() - instructions->infoTextLabel->getPosition());

    // 6.-8. The translation, options and about pages.
    auto* translation = new SettingsPageComp (mainWindow, this, this, width, pageHeight);
    settingsPage = translation;
    addPage (TRANS ("Einstellungen"), settingsColour(), translation, insertIndex);

    auto* options = new CSettingsPage2Comp (mainWindow, this, this, this, width, pageHeight);
    settingsPage2 = options;
    addPage (isRightToLeft() ? "II " + TRANS ("Einstellungen") : TRANS ("Einstellungen") + " II", settingsColour(), options, insertIndex);

    auto* about = new AboutPageComponent (this, width, pageHeight, mainWindow);
    aboutPageComponent = about;
    addPage (translated (u8"Über"), aboutColour(), about, insertIndex);

    // 9. The instructions tab is the one in front.
    setCurrentTabIndex (instructionsTabIndex());
}

CTabbedComponent::~CTabbedComponent()
{
    clearTabs();
    mousePicture = {};
    keyboardPicture = {};
}

void CTabbedComponent::addPage (const juce::String& caption, juce::Colour colour, juce::Component* page, int insertIndex)
{
    addTab (caption, colour, page, true, insertIndex);
}

void CTabbedComponent::setApplyButtonsEnabled (bool enabled)
{
    if (auto* page = translationPage())
        page->applyButton->setEnabled (enabled);

    if (auto* page = optionsPage())
        page->applyButton->setEnabled (enabled);
}

void CTabbedComponent::switchToProxyMode (juce::Component* proxyPage, juce::Button* minimiseButton,
                                          juce::Button* closeButton, ProxyPageListener* proxyPageListener)
{
    for (int i = getNumTabs(); --i >= 0;)
        removeTab (0);

    if (minimiseButton != nullptr)
        minimiseButton->setEnabled (false);

    if (closeButton != nullptr)
        closeButton->setEnabled (false);

    proxyListener = proxyPageListener;
    addTab (TRANS ("Proxyserver"), settingsColour(), proxyPage, true);
}

//==============================================================================
void CTabbedComponent::buttonClicked (juce::Button* button)
{
    if (! isNormalMode())
    {
        if (proxyListener != nullptr)
            proxyListener->proxyPageButtonClicked (button);

        return;
    }

    auto& settings = mainWindow.settingsStore();
    auto& cached = mainWindow.cachedSettings();

    // 1. Instructions page: the arrow blinks once; clicks while it is on
    // screen are ignored.
    if (auto* page = instructionsPage(); page != nullptr && button == page->showInfoAreaButton.get())
    {
        auto* arrow = mainWindow.notificationAreaArrow();

        if (arrow == nullptr || arrow->isBusy())
            return;

        juce::Component::SafePointer<juce::Button> safeButton (button);
        button->setEnabled (false);
        arrow->blink();

        if (safeButton != nullptr)
            safeButton->setEnabled (true);

        return;
    }

    auto* translation = translationPage();
    auto* options = optionsPage();

    // 2. Swap: the ids of one language differ by one between the lists. The
    // lists' change notifications store the new languages.
    if (translation != nullptr && button == translation->swapButton.get())
    {
        const auto ids = swappedLanguageIds (translation->comboSource->getSelectedId(), translation->comboTarget->getSelectedId());
        translation->comboSource->setSelectedId (ids.sourceId, juce::sendNotification);
        translation->comboTarget->setSelectedId (ids.targetId, juce::sendNotification);
        return;
    }

    // 3. Start with Windows: the setting first, then the shortcut.
    if (translation != nullptr && button == translation->startWithWindowsToggle.get())
    {
        const bool on = button->getToggleState();
        setSetting (settings, settingKeys::startWithWindows.name, on);
        setStartWithWindows (on);
        setApplyButtonsEnabled (true);
        return;
    }

    // 4. Instructions at start: stored only; it counts from the next start.
    if (options != nullptr && button == options->showInstructionsToggle.get())
    {
        setSetting (settings, settingKeys::showInfoAtStart.name, button->getToggleState());
        setApplyButtonsEnabled (true);
        return;
    }

    // 5. Dictionary look-up: from the next translation on.
    if (options != nullptr && button == options->dictionaryToggle.get())
    {
        cached.workflow.useDictionary = button->getToggleState();
        setSetting (settings, settingKeys::useGoogleDictionary.name, cached.workflow.useDictionary);
        setApplyButtonsEnabled (true);
        return;
    }

    // 6. Apply: as the main window's minimise button.
    if ((translation != nullptr && button == translation->applyButton.get())
        || (options != nullptr && button == options->applyButton.get()))
    {
        mainWindow.minimise();
        return;
    }

    // 7. The logos open the home pages.
    if (auto* about = aboutPage())
    {
        if (button == about->productLogoButton.get())
            openAddress (juce::URL (build::productHomePage));
        else if (button == about->makerLogoButton.get())
            openAddress (juce::URL (build::makerHomePage));
    }
}

void CTabbedComponent::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (! isNormalMode())
        return;

    auto& settings = mainWindow.settingsStore();
    auto& cached = mainWindow.cachedSettings();
    auto& languages = mainWindow.languageState();
    auto* translation = translationPage();
    auto* options = optionsPage();
    auto* list = cached.translationLanguages.get();

    if (translation != nullptr)
    {
        // 1. Source language; the swap needs a language to swap with.
        if (comboBox == translation->comboSource.get())
        {
            translation->swapButton->setEnabled (comboBox->getSelectedId() != 1);

            if (list != nullptr)
            {
                languages.sourceLanguageIndex = list->indexOfDisplayName (comboBox->getText());
                setSetting (settings, settingKeys::sourceLanguage, list->codeAt (languages.sourceLanguageIndex));
            }
        }

        // 2. Target language.
        if (comboBox == translation->comboTarget.get() && list != nullptr)
        {
            languages.targetLanguageIndex = list->indexOfDisplayName (comboBox->getText());
            setSetting (settings, settingKeys::targetLanguage, list->codeAt (languages.targetLanguageIndex));
        }

        // 3. The hotkey, from the next key press on.
        if (comboBox == translation->hotkey.get())
        {
            const int id = comboBox->getSelectedId();
            cached.hotkeyIndex = id;
            mainWindow.setHotkeyVirtualKey (hotkeyForIndex (id));
            setSetting (settings, settingKeys::hotkeyIndex.name, id);
        }

        // 4. What else happens with a translation.
        if (comboBox == translation->additionalAction.get())
        {
            comboBox->setTooltip ({});
            const int id = comboBox->getSelectedId();
            additionalActionSettings (id, cached.workflow.copyToClipboard, cached.workflow.substitute);

            if (id == 2)
                comboBox->setTooltip (SettingsPageComp::replaceHint());

            setSetting (settings, settingKeys::copyTranslatedTextToClipboard.name, cached.workflow.copyToClipboard);
            setSetting (settings, settingKeys::substituteSelectedTextWithTranslation.name, cached.workflow.substitute);
        }
    }

    // 5. Any list enables the apply buttons.
    setApplyButtonsEnabled (true);

    // 6. The interface language: stored now, loaded by the restart that the
    // next apply or minimise performs.
    if (options != nullptr && comboBox == options->comboUILang.get() && cached.uiLanguages != nullptr)
    {
        auto& uiLanguages = *cached.uiLanguages;
        const int index = uiLanguages.findByDisplayName (comboBox->getText());

        if (auto entry = uiLanguages.entryAt (index))
        {
            cached.interfaceLanguage = entry->englishName;
            setSetting (settings, settingKeys::uiLanguage, cached.interfaceLanguage);
            cached.restartRequested = true;
        }
    }
}

void CTabbedComponent::sliderValueChanged (juce::Slider* slider)
{
    if (! isNormalMode())
        return;

    auto& cached = mainWindow.cachedSettings();
    cached.translationFontScale = static_cast<float> (slider->getValue() / 100.0);
    setSetting (mainWindow.settingsStore(), settingKeys::translationFontScaleFactor.name,
                static_cast<double> (cached.translationFontScale));
    setApplyButtonsEnabled (true);
}

void CTabbedComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    // Only the proxy page has text editors.
    if (! isNormalMode() && proxyListener != nullptr)
        proxyListener->proxyPageTextChanged (editor);
}
