#include "AboutPageComponent.h"

#include "BuildConfiguration.h"
#include "app/ResourceImage.h"

using namespace verbalynx;

juce::String applicationVersion()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationVersion();

    return build::versionString;
}

AboutPageComponent::AboutPageComponent (juce::Button::Listener* buttonListener, int W, int H, SettingsWindowHost& mainWindow)
{
    const auto style = PageStyle::of (mainWindow);

    // 1. The product logo, centred at the top.
    productLogo = loadImageResource (productLogoResource, resourceType::png, false);
    productLogoButton = std::make_unique<juce::ImageButton> ("imagebutton");
    setUpPictureButton (*productLogoButton, productLogo);
    productLogoButton->setTopLeftPosition (W / 2 - productLogo.getWidth() / 2, 20);
    productLogoButton->addListener (buttonListener);

    // 2. The description below it, two lines high. Lines are measured at the
    // drawn glyph height, so fonts that draw small for their size (Angsana
    // New) keep the maker's logo on the page.
    descriptionLabel = std::make_unique<PageLabel> ("", translated (u8"Der Google Übersetzer integriert in Microsoft Windows."),
                                                    style.labelFont, juce::Justification::centredLeft);
    const int lineHeight = static_cast<int> (std::ceil (style.labelFont.font.getHeight() * style.glyphHeightFactor));
    const int w = style.labelFont.widthOf (descriptionLabel->getText());
    descriptionLabel->setBorderSize ({});
    descriptionLabel->setBounds (W / 2 - w / 2, 140, w, 2 * lineHeight);

    // 3. The maker's logo below the description.
    makerLogo = loadImageResource (makerLogoResource, resourceType::png, false);
    makerLogoButton = std::make_unique<juce::ImageButton> ("imgBtnZandorix");
    setUpPictureButton (*makerLogoButton, makerLogo);
    makerLogoButton->setTopLeftPosition (W / 2 - makerLogo.getWidth() / 2, descriptionLabel->getBottom());
    makerLogoButton->addListener (buttonListener);

    // 4. The version in the bottom-right corner.
    versionLabel = std::make_unique<PageLabel> ("", applicationVersion(), style.labelFont, juce::Justification::centredLeft);
    const int versionWidth = style.labelFont.widthOf (versionLabel->getText());
    versionLabel->setBorderSize ({});
    versionLabel->setBounds (W - versionWidth - 8, H - lineHeight - 6, versionWidth, lineHeight);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             productLogoButton.get(), descriptionLabel.get(), makerLogoButton.get(), versionLabel.get() })
        addAndMakeVisible (c);
}

AboutPageComponent::~AboutPageComponent() = default;
