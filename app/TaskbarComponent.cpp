#include "TaskbarComponent.h"

#include "MainWinVerbalynxComponent.h"

namespace
{
// A plain icon drawn in code until the program's artwork is embedded.
juce::Image makeTrayImage()
{
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff2b6cb0));
    g.fillRoundedRectangle (0.5f, 0.5f, 15.0f, 15.0f, 3.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("V", image.getBounds(), juce::Justification::centred);
    return image;
}
} // namespace

TaskbarComponent::TaskbarComponent (MainWinVerbalynxComponent& ownerWindow)
    : owner (ownerWindow)
{
    const juce::Image image = makeTrayImage();
    setIconImage (image, image);
    setIconTooltip ("Verbalynx!");
}

void TaskbarComponent::mouseDown (const juce::MouseEvent&)
{
    owner.setVisible (! owner.isVisible());

    if (owner.isVisible())
        owner.toFront (true);
}
