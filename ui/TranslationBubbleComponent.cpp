#include "TranslationBubbleComponent.h"

#include <cmath>

#include "app/ResourceImage.h"
#include "engine/TimingLog.h"
#include "app/WindowShape.h"
#include "settings/SettingKeys.h"
#include "ui/BubbleLayout.h"
#include "ui/BubbleText.h"
#include "ui/FontHeight.h"

namespace
{
constexpr int resourceLogo = 114;           // PNG
constexpr int resourceCloseNormal = 105;    // RCDATA, JPEG
constexpr int resourceCloseOver = 104;      // RCDATA, JPEG
constexpr int resourceClosePressed = 107;   // PNG

const char* const keyPopUpX = "Internal_PopUpX";
const char* const keyPopUpY = "Internal_PopUpY";

// A drawable's size, each value truncated to whole pixels.
juce::Rectangle<int> boundsOf (const juce::Drawable* drawable)
{
    if (drawable == nullptr)
        return {};

    const auto b = drawable->getDrawableBounds();
    return { static_cast<int> (b.getX()), static_cast<int> (b.getY()),
             static_cast<int> (b.getWidth()), static_cast<int> (b.getHeight()) };
}

verbalynx::PixelRect pixelRectOf (const juce::Rectangle<int>& r)
{
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

// The work area (without taskbars) of the monitor that holds the point, or
// of the nearest one when no monitor does.
juce::Rectangle<int> workAreaAt (juce::Point<int> point)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (point))
        return display->userArea;

    return { 0, 0, 1024, 768 };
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
// The laid-out text, as tall as it is; the viewport around it shows as much
// as fits on the screen.
class TranslationBubbleComponent::TextView : public juce::Component
{
public:
    explicit TextView (TranslationBubbleComponent& bubbleToDrawFor) : bubble (bubbleToDrawFor)
    {
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        bubble.paintText (g, getLocalBounds().toFloat());
    }

private:
    TranslationBubbleComponent& bubble;
};

// Takes the mouse only on its scroll bar: a press anywhere else on the text
// falls through to the bubble and drags it, and the bubble hands the wheel on.
class TranslationBubbleComponent::TextViewport : public juce::Viewport
{
public:
    TextViewport()
    {
        setComponentID ("textViewport");
        // Only ever up and down: long words are wrapped to the width.
        setScrollBarsShown (true, false);
    }

    bool hitTest (int x, int y) override
    {
        const auto& bar = getVerticalScrollBar();
        return bar.isVisible() && bar.getBounds().contains (x, y);
    }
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

    textView = std::make_unique<TextView> (*this);
    textViewport = std::make_unique<TextViewport>();
    textViewport->setViewedComponent (textView.get(), false);
    addAndMakeVisible (*textViewport);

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
juce::Point<int> TranslationBubbleComponent::pointerPosition()
{
    return juce::Desktop::getMousePosition();
}

void TranslationBubbleComponent::showResult (int x, int y, const juce::String& text,
                                             const juce::String& detectedCode, bool translated)
{
    if (isVisible())
        setVisible (false);

    detectedLanguageCode = detectedCode;
    textLayout = juce::TextLayout();

    const juce::String fontName = translated ? owner.targetFontName() : owner.interfaceFontName();
    const auto scale = static_cast<float> (verbalynx::getFontScaleSetting (owner.bubbleSettings()));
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
            label->setText (verbalynx::originalInLine (TRANS ("Original in"), owner.languageDisplayName (index),
                                                       owner.isInterfaceRightToLeft()),
                            juce::dontSendNotification);
            const juce::Font bold = font.boldened();
            label->setFont (bold);
            labelTextWidth = static_cast<int> (std::ceil (bold.getStringWidthFloat (label->getText())));
            labelFontHeight = static_cast<int> (bold.getHeight());
            labelWidth = verbalynx::labelWidthFor (labelTextWidth);
        }
    }

    const juce::Point<int> target = (popUpX == -1 && popUpY == -1) ? juce::Point<int> (x, y)
                                                                   : juce::Point<int> (popUpX, popUpY);
    const auto workArea = workAreaAt (target);

    // The bubble never grows beyond the work area: a text too tall for it
    // scrolls, and the layout is never wider than the area.
    const auto room = verbalynx::textRoomIn (pixelRectOf (workArea), headerHeight, reservedLabelSpace());
    const int scrollBarWidth = textViewport->getScrollBarThickness();
    int maxWidth = juce::jmin (verbalynx::maximumTextWidth (scale, labelTextWidth), room.width);
    layOutText (text, font, rightToLeft, maxWidth, juce::jmin (labelTextWidth, maxWidth));
    auto visible = verbalynx::visibleTextFor (textLayout.getWidth(), textLayout.getHeight(), room, scrollBarWidth);

    if (visible.scrolls && visible.width > static_cast<float> (room.width))
    {
        maxWidth = juce::jmax (1, room.width - scrollBarWidth);
        layOutText (text, font, rightToLeft, maxWidth, juce::jmin (labelTextWidth, maxWidth));
        visible = verbalynx::visibleTextFor (textLayout.getWidth(), textLayout.getHeight(), room, scrollBarWidth);
    }

    visibleTextWidth = visible.width;
    visibleTextHeight = visible.height;
    textScrolls = visible.scrolls;

    placeAt (target.x, target.y, workArea);

    const int w = getWidth();
    const int h = getHeight();
    const auto closeSize = boundsOf (closeNormalImage.get());
    bubbleCloseButton->setBounds (w - closeSize.getWidth() - 6, 6, closeSize.getWidth(), closeSize.getHeight());
    const auto logoSize = boundsOf (logoImage.get());
    logoButton->setBounds (6, 6, logoSize.getWidth(), logoSize.getHeight());

    // The text's area of the content (see paint), as a scrolling view.
    const int contentLeft = (w - contentWidth) / 2 + 3;
    const int contentTop = (h - contentHeight) / 2 + 3;
    const int viewHeight = contentHeight - 6 - headerHeight - reservedLabelSpace();
    textViewport->setBounds (contentLeft, contentTop + headerHeight, contentWidth - 6, viewHeight);
    textView->setSize (contentWidth - 6 - (textScrolls ? scrollBarWidth : 0),
                       juce::jmax (viewHeight, static_cast<int> (std::ceil (textLayout.getHeight()))));
    textViewport->setViewPosition (0, 0);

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
    const auto widthOf = [&font] (const juce::String& word) { return font.getStringWidthFloat (word); };
    juce::AttributedString attributed;
    attributed.append (verbalynx::breakOverlongWords (text, static_cast<float> (maxWidth), widthOf), font,
                       juce::Colours::black);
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
    return verbalynx::reservedLabelSpace (detectedLanguageCode.isEmpty() ? -1 : labelFontHeight);
}

void TranslationBubbleComponent::getContentSize (int& width, int& height)
{
    const auto size = verbalynx::bubbleContentSize (visibleTextWidth, visibleTextHeight, labelWidth,
                                                    headerHeight, detectedLanguageCode.isEmpty() ? -1 : labelFontHeight);
    width = size.width;
    height = size.height;
}

//==============================================================================
void TranslationBubbleComponent::placeAt (int x, int y, const juce::Rectangle<int>& workArea)
{
    getContentSize (contentWidth, contentHeight);
    const auto placement = verbalynx::placeBubble (pixelRectOf (workArea), contentWidth, contentHeight, x, y);

    // Frame and region depend on the size alone; a bubble of the same size
    // as the last one (the usual case) keeps both, which saves milliseconds
    // between the answer and the bubble on screen. The shape follows the
    // window's real size by itself (a monitor of another scale).
    const juce::Rectangle<int> bounds (placement.left, placement.top, placement.width, placement.height);

    if (! frameImage.isValid() || frameImage.getWidth() != placement.width || frameImage.getHeight() != placement.height)
    {
        buildFrameImage (placement.width, placement.height);
        shape.setImageAndBounds (frameImage, bounds);
    }
    else
    {
        setBounds (bounds);
    }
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

void TranslationBubbleComponent::paintContent (juce::Graphics&, int, int)
{
    // The text is drawn by its own view (paintText), which scrolls.
}

void TranslationBubbleComponent::paintText (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black);

    // Text in the target language's font gets that font's glyph height;
    // the interface's own value is put back afterwards.
    const float interfaceFactor = owner.glyphHeightFactor();
    owner.setGlyphHeightFactor (verbalynx::glyphHeightFactorFor (owner.targetFontName()));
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

void TranslationBubbleComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    textViewport->useMouseWheelMoveIfNeeded (e.getEventRelativeTo (textViewport.get()), wheel);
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
