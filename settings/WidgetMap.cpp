#include "WidgetMap.h"

#include "settings/CSettingsPage2Comp.h"
#include "settings/CTabbedComponent.h"
#include "settings/MainPageComp.h"
#include "settings/ProxySettingsPage.h"
#include "settings/SettingsPageComp.h"

namespace verbalynx
{
void writeWidgetMapIfAsked (const CTabbedComponent& window, std::initializer_list<NamedWidget> mainWindowWidgets)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VERBALYNX_TEST_WIDGET_MAP", {});

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    // Only the page in front is a child of the window; the others stand at
    // the same place when their tab is chosen.
    juce::Point<int> pageOrigin = window.getScreenPosition();

    if (auto* shown = window.getCurrentContentComponent())
        pageOrigin += shown->getPosition();

    juce::String map;
    auto add = [&] (const juce::String& name, const juce::Component* c, const juce::String& extra = {})
    {
        if (c == nullptr)
            return;

        // Widgets of a page: from the page's corner, whether it is shown or not.
        juce::Point<int> centre = c->getScreenBounds().getCentre();

        for (auto* p = c; p != nullptr; p = p->getParentComponent())
            if (dynamic_cast<const MainPageComp*> (p) != nullptr || dynamic_cast<const SettingsPageComp*> (p) != nullptr
                || dynamic_cast<const CSettingsPage2Comp*> (p) != nullptr)
            {
                centre = pageOrigin + p->getLocalPoint (c, c->getLocalBounds().getCentre());
                break;
            }

        // In the system's pixels, where a pointer is moved to (the windows
        // are laid out in logical ones, larger on a scaled screen).
        centre = juce::Desktop::getInstance().getDisplays().logicalToPhysical (centre);
        map << name << " " << centre.x << " " << centre.y << (extra.isNotEmpty() ? " " + extra : juce::String()) << "\n";
    };

    auto& bar = window.getTabbedButtonBar();

    for (int i = 0; i < bar.getNumTabs(); ++i)
        add ("tab" + juce::String (i), bar.getTabButton (i), bar.getTabButton (i)->getButtonText());

    if (auto* page = window.instructionsPage())
        add ("showInfoAreaButton", page->showInfoAreaButton.get());

    if (auto* page = window.translationPage())
    {
        add ("comboSource", page->comboSource.get());
        add ("comboTarget", page->comboTarget.get());
        add ("swapButton", page->swapButton.get());
        add ("additionalAction", page->additionalAction.get());
        add ("hotkey", page->hotkey.get());
        add ("startWithWindowsToggle", page->startWithWindowsToggle.get());
        add ("translationApply", page->applyButton.get());
    }

    if (auto* page = window.optionsPage())
    {
        add ("comboUILang", page->comboUILang.get());
        add ("showInstructionsToggle", page->showInstructionsToggle.get());
        add ("dictionaryToggle", page->dictionaryToggle.get());
        add ("optionsApply", page->applyButton.get());

        // The slider's two buttons: decrement left, increment right.
        juce::Array<juce::Component*> buttons;

        for (auto* child : page->fontScaleSlider->getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr)
                buttons.add (child);

        if (buttons.size() == 2)
        {
            if (buttons[0]->getX() > buttons[1]->getX())
                buttons.swap (0, 1);

            add ("sliderDecrement", buttons[0]);
            add ("sliderIncrement", buttons[1]);
        }
    }

    // Proxy mode: the proxy page is the only tab, in front.
    if (auto* page = dynamic_cast<const ProxySettingsPage*> (window.getTabContentComponent (0)))
    {
        add ("useProxyToggle", page->useProxyToggle.get());
        add ("proxyHost", page->hostEditor.get());
        add ("proxyPort", page->portEditor.get());
        add ("authenticationToggle", page->authenticationToggle.get());
        add ("proxyUsername", page->usernameEditor.get());
        add ("proxyPassword", page->passwordEditor.get());
        add ("detectButton", page->detectButton.get());
        add ("proxyCancel", page->cancelButton.get());
        add ("proxyApply", page->applyButton.get());
    }

    // The main window's own buttons, with their state.
    for (const auto& [name, c] : mainWindowWidgets)
        if (c != nullptr)
            add (name, c, c->isEnabled() ? "enabled" : "disabled");

    juce::File (path).replaceWithText (map);
}
} // namespace verbalynx
