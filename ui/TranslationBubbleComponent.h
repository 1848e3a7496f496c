#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/WindowShape.h"
#include "ui/BubbleOwner.h"

// The borderless, image-framed popup that shows a translation (or a message)
// next to the mouse pointer. The user drags it anywhere (the place is
// remembered in the settings) and closes it with its close button or Escape.
class TranslationBubbleComponent : public juce::BubbleComponent,
                                   public juce::Button::Listener
{
public:
    // Reads the remembered position from the owner's settings and puts the
    // (hidden) bubble on the desktop.
    explicit TranslationBubbleComponent (verbalynx::BubbleOwner& owner);
    ~TranslationBubbleComponent() override;

    // The image the frame is tiled from (PNG 134, trimmed: 200 x 100 with
    // 16-pixel corners). Without a usable one the bubble is a plain rectangle.
    void setFrameSource (const juce::Image& source);

    // Fills and shows the bubble at (x, y) + (9, 21), or at the remembered
    // position once the user has dragged it, always inside the work area of
    // that point's monitor (x, y in JUCE's logical pixels, see
    // pointerPosition). `translated`: the text is in the target language
    // (else it is a message in the interface language); `detectedCode`: the
    // detected source language, named below the text. A text taller than the
    // screen scrolls, a word wider than the bubble wraps.
    void showResult (int x, int y, const juce::String& text, const juce::String& detectedCode, bool translated);

    // The mouse pointer in the logical pixels that windows are placed in. The
    // process is aware of each monitor's scaling, so the system's own pointer
    // position (physical pixels) would put the bubble elsewhere on a scaled
    // display.
    static juce::Point<int> pointerPosition();

    void hideBubble();

    // The frame of the bubble's current size, as last built.
    const juce::Image& getFrameImage() const { return frameImage; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

protected:
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

private:
    bool markNextPaint = false; // the benchmark times the first paint after a show
    class LogoButton;
    class TextView;
    class TextViewport;

    // Lays the text out no wider than maxWidth (long words cut to fit), with
    // its last two lines balanced but never narrower than leastWidth.
    void layOutText (const juce::String& text, const juce::Font& font, bool rightToLeft, int maxWidth, int leastWidth);
    void placeAt (int x, int y, const juce::Rectangle<int>& workArea);
    void buildFrameImage (int width, int height);
    int reservedLabelSpace() const;
    void paintText (juce::Graphics& g, juce::Rectangle<float> area);

    juce::Point<int> dragPointer;
    int popUpX = -1, popUpY = -1;
    verbalynx::BubbleOwner& owner;
    juce::TextLayout textLayout;
    std::unique_ptr<juce::DrawableButton> bubbleCloseButton;
    std::unique_ptr<LogoButton> logoButton;
    std::unique_ptr<juce::Drawable> logoImage, closeNormalImage, closeOverImage, closeDownImage;
    int labelWidth = 200;
    int headerHeight = 0;
    juce::String detectedLanguageCode;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<TextViewport> textViewport; // the text, scrolling when taller than the screen allows
    std::unique_ptr<TextView> textView;
    bool textScrolls = false;
    float visibleTextWidth = 0.0f, visibleTextHeight = 0.0f;

    int labelTextWidth = 0;
    int labelFontHeight = 0;
    int contentWidth = 0, contentHeight = 0;
    juce::Image frameSource;
    juce::Image frameImage;
    WindowShape shape { *this }; // the window's region, cut from frameImage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TranslationBubbleComponent)
};
