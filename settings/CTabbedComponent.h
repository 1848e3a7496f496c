#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "settings/SettingsWindowHost.h"

class MainPageComp;
class SettingsPageComp;
class CSettingsPage2Comp;
class AboutPageComponent;

// The settings window: the tabbed area inside the main window. In normal
// mode it holds the instructions, translation, options and about pages; in
// proxy mode the proxy page is its only tab. It is the one listener of every
// widget of every page and applies each change at once: into the main
// window's fields and into the settings file in the same step.
class CTabbedComponent : public juce::TabbedComponent,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Slider::Listener,
                         public juce::TextEditor::Listener
{
public:
    // JUCE's four orientations, and a fifth: tabs at the top, laid out from
    // the right edge of the bar (right-to-left interfaces).
    static constexpr int TabsAtTopRightToLeft = 4;

    // width x height: the window's size; orientation 0 (TabsAtTop) or 4.
    CTabbedComponent (verbalynx::SettingsWindowHost& mainWindow, int width, int height, int orientation);
    ~CTabbedComponent() override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

    void buttonStateChanged (juce::Button*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    const int tabOrientation;

    // The pages of normal mode; null once proxy mode has removed them.
    MainPageComp* instructionsPage() const;
    SettingsPageComp* translationPage() const;
    CSettingsPage2Comp* optionsPage() const;
    AboutPageComponent* aboutPage() const;

    // Tab indexes of the pages in this window's orientation.
    int instructionsTabIndex() const { return isRightToLeft() ? 3 : 0; }
    int translationTabIndex() const { return isRightToLeft() ? 2 : 1; }
    int optionsTabIndex() const { return isRightToLeft() ? 1 : 2; }
    int aboutTabIndex() const { return isRightToLeft() ? 0 : 3; }
    bool isRightToLeft() const { return tabOrientation == TabsAtTopRightToLeft; }

    // More than two tabs: normal mode.
    bool isNormalMode() const { return getNumTabs() > 2; }

    // Enables or disables the apply buttons of the translation and options pages.
    void setApplyButtonsEnabled (bool enabled);

    // Proxy mode: the four tabs go, the main window's two buttons are
    // disabled, and `proxyPage` becomes the only tab (owned by the window).
    // From then on the window hands the clicks and text changes of that
    // page's widgets to `proxyPageListener`.
    struct ProxyPageListener
    {
        virtual ~ProxyPageListener() = default;
        virtual void proxyPageButtonClicked (juce::Button* button) = 0;
        virtual void proxyPageTextChanged (juce::TextEditor& editor) = 0;
    };

    void switchToProxyMode (juce::Component* proxyPage, juce::Button* minimiseButton, juce::Button* closeButton,
                            ProxyPageListener* proxyPageListener);

    // Opens an address in the default browser (the about page's logos).
    std::function<void (const juce::URL&)> openAddress = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    // Tab colours.
    static juce::Colour instructionsColour() { return { 235, 235, 235 }; }
    static juce::Colour settingsColour() { return { 213, 199, 215 }; }
    static juce::Colour aboutColour() { return { 176, 186, 195 }; }

protected:
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

private:
    class RightAlignedTabButton;
    void alignTabsFromTheRight();
    void addPage (const juce::String& caption, juce::Colour colour, juce::Component* page, int insertIndex);

    verbalynx::SettingsWindowHost& mainWindow;
    // The pages are owned by their tabs; these go null with them.
    juce::Component::SafePointer<juce::Component> mainPage, settingsPage, settingsPage2, aboutPageComponent;
    ProxyPageListener* proxyListener = nullptr;
    juce::Image mousePicture, keyboardPicture;
    bool aligningTabs = false;

    JUCE_DECLARE_NON_COPYABLE (CTabbedComponent)
};
