#include "TranslationBubbleComponent.h"

#include <cmath>

#include "app/ResourceImage.h"
#include "engine/TimingLog.h"
#include "app/WindowShape.h"
#include "ui/BubbleLayout.h"
#include "ui/FontHeight.h"

namespace
{
constexpr int resourceLogo = 114;           // PNG
constexpr int resourceCloseNormal = 105;    // RCDATA, JPEG
constexpr int resourceCloseOver = 104;      // RCDATA, JPEG
constexpr int resourceClosePressed = 107;   // PNG

const char* const keyPopUpX = "Internal_PopUpX";
const char* const keyPopUpY = "Internal_PopUpY";
const char* const keyFontScale = "TranslationFontScaleFactor";

// A drawable's size, each value truncated to whole pixels.
juce::Rectangle<int> boundsOf (const juce::Drawable* drawable)
{
    if (drawable == nullptr)
        return {};

    const auto b = drawable->getDrawableBounds();
    return { static_cast<int> (b.getX()), static_cast<int> (b.getY()),
             static_cast<int> (b.getWidth()), static_cast<int> (b.getHeight()) };
}
} // namespace

//==============================================================================
// The logo in the top left corner doubles as the drag handle: its mouse
// events move the whole bubble.
class TranslationBubbleComponent::LogoButton : public juce::DrawableButton
{
public:
    explicit LogoButton (TranslationBubbleComponent& bubbleToMove)
        : juce::DrawableButton (juce::String(), juce::DrawableButton::ImageRaw), bubble (bubbleToMove)
    {
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        bubble.mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        bubble.mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        bubble.mouseUp (e);
    }

private:
    TranslationBubbleComponent& bubble;
};

//==============================================================================
TranslationBubbleComponent::TranslationBubbleComponent (verbalynx::BubbleOwner& ownerToUse)
    : owner (ownerToUse)
{
    // The frame image replaces the toolkit's speech bubble and its shadow,
    // and the bubble is dragged by the user, so it takes mouse clicks.
    setComponentEffect (nullptr);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    label = std::make_unique<juce::Label> ("labelDetectedSourceLanguage", juce::String());
    label->setColour (juce::Label::textColourId, juce::Colour (150, 96, 152));
    label->setJustificationType (juce::Justification::centred);
    // The label is sized to its text exactly; a border would squeeze it.
    label->setBorderSize ({});
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*label);

    logoImage = loadDrawableResource (resourceLogo, verbalynx::resourceType::png);
    closeNormalImage = loadDrawableResource (resourceCloseNormal, verbalynx::resourceType::rcData);
    closeOverImage = loadDrawableResource (resourceCloseOver, verbalynx::resourceType::rcData);
    closeDownImage = loadDrawableResource (resourceClosePressed, verbalynx::resourceType::png);

    logoButton = std::make_unique<LogoButton> (*this);
    logoButton->setComponentID ("logoButton");
    addAndMakeVisible (*logoButton);

    bubbleCloseButton = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageRaw);
    bubbleCloseButton->setComponentID ("bubbleCloseButton");
    addAndMakeVisible (*bubbleCloseButton);

    // A missing image leaves its button without it.
    if (closeNormalImage != nullptr)
        bubbleCloseButton->setImages (closeNormalImage.get(), closeOverImage.get(), closeDownImage.get());

    bubbleCloseButton->addListener (this);

    auto& settings = owner.bubbleSettings();
    popUpX = settings.getIntValue (keyPopUpX, -1);
    popUpY = settings.getIntValue (keyPopUpY, -1);

    if (logoImage != nullptr)
        logoButton->setImages (logoImage.get());

    setOpaque (true);
    headerHeight = boundsOf (logoImage.get()).getHeight();
    labelWidth = 200;
    labelMinimumSpace = 20;

    // Borderless, without a taskbar button; shown by showResult.
    addToDesktop (0);
}

TranslationBubbleComponent::~TranslationBubbleComponent()
{
    bubbleCloseButton->removeListener (this);
}

void TranslationBubbleComponent::setFrameSource (const juce::Image& source)
{
    frameSource = source;
    frameImage = {};
}

//==============================================================================
void TranslationBubbleComponent::showResult (int x, int y, const juce::String& text,
                                             const juce::String& detectedCode, bool translated)
{
    if (isVisible())
        setVisible (false);

    detectedLanguageCode = detectedCode;
    textLayout = juce::TextLayout();

    const juce::String fontName = translated ? owner.targetFontName() : owner.interfaceFontName();
    const float scale = static_cast<float> (owner.bubbleSettings().getDoubleValue (keyFontScale, 1.0));
    const float height = verbalynx::clampFontHeight (
        verbalynx::computeFontHeight (owner.interfaceLanguageName(), fontName, true, scale));
    const juce::Font font (fontName, height, juce::Font::plain);

    // The target language decides the alignment, also of messages.
    const bool rightToLeft = owner.isTargetRightToLeft();

    labelWidth = 200;
    labelTextWidth = 0;
    labelFontHeight = 0;

    if (detectedLanguageCode.isNotEmpty())
    {
        const int index = owner.indexOfCode (detectedLanguageCode);

        if (index < 0)
        {
            detectedLanguageCode = {};
        }
        else
        {
            label->setText (TRANS ("Original in") + " " + owner.languageDisplayName (index), juce::dontSendNotification);
            const juce::Font bold = font.boldened();
            label->setFont (bold);
            labelTextWidth = static_cast<int> (std::ceil (bold.getStringWidthFloat (label->getText())));
            labelFontHeight = static_cast<int> (bold.getHeight());
            labelWidth = verbalynx::labelWidthFor (labelTextWidth);
        }
    }

    layOutText (text, font, rightToLeft, verbalynx::maximumTextWidth (scale, labelTextWidth), labelTextWidth);

    if (popUpX == -1 && popUpY == -1)
        placeAt (x, y);
    else
        placeAt (popUpX, popUpY);

    const int w = getWidth();
    const int h = getHeight();
    const auto closeSize = boundsOf (closeNormalImage.get());
    bubbleCloseButton->setBounds (w - closeSize.getWidth() - 6, 6, closeSize.getWidth(), closeSize.getHeight());
    const auto logoSize = boundsOf (logoImage.get());
    logoButton->setBounds (6, 6, logoSize.getWidth(), logoSize.getHeight());

    if (detectedLanguageCode.isNotEmpty())
    {
        label->setBounds (w / 2 - labelTextWidth / 2, h - labelFontHeight - 12, labelTextWidth, labelFontHeight);
        label->setVisible (true);
    }
    else
    {
        label->setVisible (false);
    }

    // Always on top brings it to the front without taking the keyboard focus.
    setAlwaysOnTop (true);
    setVisible (true);
    repaint();
    owner.setBubbleShown (true);
    verbalynx::timing::mark ("bubble-visible");
    markNextPaint = verbalynx::timing::isEnabled();
}

void TranslationBubbleComponent::layOutText (const juce::String& text, const juce::Font& font,
                                             bool rightToLeft, int maxWidth, int leastWidth)
{
    juce::AttributedString attributed;
    attributed.append (text, font, juce::Colours::black);
    attributed.setJustification (rightToLeft ? juce::Justification::centredRight : juce::Justification::centredLeft);

    const auto lineWidthsAt = [&attributed] (int width)
    {
        juce::TextLayout trial;
        trial.createLayout (attributed, static_cast<float> (width));
        std::vector<float> widths;

        for (int i = 0; i < trial.getNumLines(); ++i)
            widths.push_back (trial.getLine (i).getLineBoundsX().getLength());

        return widths;
    };

    const int width = verbalynx::balancedTextWidth (maxWidth, leastWidth, lineWidthsAt);
    textLayout.createLayout (attributed, static_cast<float> (width));
}

int TranslationBubbleComponent::reservedLabelSpace() const
{
    return detectedLanguageCode.isEmpty() ? 0 : juce::jmax (labelMinimumSpace, labelFontHeight + 8);
}

void TranslationBubbleComponent::getContentSize (int& width, int& height)
{
    const auto size = verbalynx::bubbleContentSize (textLayout.getWidth(), textLayout.getHeight(), labelWidth,
                                                    headerHeight, detectedLanguageCode.isEmpty() ? -1 : labelFontHeight);
    width = size.width;
    height = size.height;
}

//==============================================================================
void TranslationBubbleComponent::placeAt (int x, int y)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto toRect = [] (juce::Rectangle<int> r) { return verbalynx::PixelRect { r.getX(), r.getY(), r.getWidth(), r.getHeight() }; };

    verbalynx::PixelRect workArea { 0, 0, 1024, 768 };
    verbalynx::PixelRect mainWorkArea = workArea;

    if (const auto* display = displays.getDisplayForPoint ({ x, y }))
        workArea = toRect (display->userArea);

    if (const auto* primary = displays.getPrimaryDisplay())
        mainWorkArea = toRect (primary->userArea);

    getContentSize (contentWidth, contentHeight);
    const auto placement = verbalynx::placeBubble (workArea, mainWorkArea, contentWidth, contentHeight, x, y);

    // Frame and region depend on the size alone; a bubble of the same size
    // as the last one (the usual case) keeps both, which saves milliseconds
    // between the answer and the bubble on screen.
    if (! frameImage.isValid() || frameImage.getWidth() != placement.width || frameImage.getHeight() != placement.height
        || shapedWindow != getWindowHandle())
    {
        buildFrameImage (placement.width, placement.height);
        setShapeFromImage (frameImage, getWindowHandle());
        shapedWindow = getWindowHandle();
    }

    setBounds (placement.left, placement.top, placement.width, placement.height);
}

void TranslationBubbleComponent::buildFrameImage (int width, int height)
{
    frameImage = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (frameImage);

    // Without the frame artwork the bubble is a plain white rectangle.
    if (! frameSource.isValid() || frameSource.getWidth() < verbalynx::bubbleFrame::sourceWidth
        || frameSource.getHeight() < verbalynx::bubbleFrame::sourceHeight)
    {
        g.fillAll (juce::Colours::white);
        return;
    }

    for (const auto& tile : verbalynx::planBubbleFrame (width, height).tiles)
    {
        const juce::Rectangle<int> source (tile.source.x, tile.source.y, tile.source.width, tile.source.height);
        g.drawImageAt (frameSource.getClippedImage (source), tile.destination.x, tile.destination.y);
    }
}

//==============================================================================
void TranslationBubbleComponent::paint (juce::Graphics& g)
{
    // Half-transparent edge pixels inside the region blend with white.
    g.fillAll (juce::Colours::white);
    g.setOpacity (1.0f);
    g.drawImageAt (frameImage, 0, 0);

    g.setOrigin ((getWidth() - contentWidth) / 2 + 3, (getHeight() - contentHeight) / 2 + 3);
    g.reduceClipRegion (0, 0, contentWidth - 6, contentHeight - 6);
    paintContent (g, contentWidth - 6, contentHeight - 6);

    if (markNextPaint)
    {
        markNextPaint = false;
        verbalynx::timing::mark ("bubble-painted");
        verbalynx::timing::flush();
    }
}

void TranslationBubbleComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::black);

    // Text in the target language's font gets that font's glyph height;
    // the interface's own value is put back afterwards.
    const float interfaceFactor = owner.glyphHeightFactor();
    owner.setGlyphHeightFactor (verbalynx::glyphHeightFactorFor (owner.targetFontName()));

    const juce::Rectangle<float> area (0.0f, static_cast<float> (headerHeight), static_cast<float> (width),
                                       static_cast<float> (height - headerHeight - reservedLabelSpace()));
    textLayout.draw (g, area);

    owner.setGlyphHeightFactor (interfaceFactor);
}

//==============================================================================
// The pointer is read from the system, not from the event: an event's
// position is relative to where the window was when it was queued, and the
// window moves during the drag.
void TranslationBubbleComponent::mouseDown (const juce::MouseEvent&)
{
    dragPointer = juce::Desktop::getMousePosition();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void TranslationBubbleComponent::mouseDrag (const juce::MouseEvent&)
{
    const juce::Point<int> pointer = juce::Desktop::getMousePosition();
    const juce::Point<int> topLeft = getPosition() + (pointer - dragPointer);
    setTopLeftPosition (topLeft);
    dragPointer = pointer;

    popUpX = topLeft.x;
    popUpY = topLeft.y;
    // Written on every step; the store itself saves shortly after the last change.
    auto& settings = owner.bubbleSettings();
    settings.setValue (keyPopUpX, popUpX);
    settings.setValue (keyPopUpY, popUpY);
    repaint();
}

void TranslationBubbleComponent::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

bool TranslationBubbleComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != 27)
        return false;

    hideBubble();
    return true;
}

void TranslationBubbleComponent::buttonClicked (juce::Button* button)
{
    if (button == bubbleCloseButton.get())
        hideBubble();
}

void TranslationBubbleComponent::hideBubble()
{
    setVisible (false);
    owner.setBubbleShown (false);
}
