#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "settings/PageCommon.h"

// The about page: product logo, a one-line description, the maker's logo
// and the version. The logos link to the two home pages.
class AboutPageComponent : public juce::Component
{
public:
    AboutPageComponent (juce::Button::Listener* buttonListener, int pageWidth, int pageHeight,
                        verbalynx::SettingsWindowHost& mainWindow);
    ~AboutPageComponent() override;

    juce::Image productLogo, makerLogo;
    std::unique_ptr<juce::ImageButton> productLogoButton; // "imagebutton"
    std::unique_ptr<juce::ImageButton> makerLogoButton;   // "imgBtnZandorix"
    std::unique_ptr<verbalynx::PageLabel> descriptionLabel, versionLabel;

    static constexpr int productLogoResource = 112;
    static constexpr int makerLogoResource = 121;

private:
    JUCE_DECLARE_NON_COPYABLE (AboutPageComponent)
};

// The version the about page shows: the application's own, or the build's
// when no application runs (tests).
juce::String applicationVersion();
