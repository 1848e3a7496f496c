#include "CSplashScreen.h"

#include "app/WindowShape.h"

namespace
{
constexpr int timerPeriodMilliseconds = 50;
constexpr int paintTimeMilliseconds = 300;
} // namespace

CSplashScreen::CSplashScreen (juce::Component* owner_)
    : owner (owner_)
{
}

CSplashScreen::~CSplashScreen()
{
    stopTimer();
}

void CSplashScreen::show (const juce::String& title, const juce::Image& newImage, int minimumTimeMilliseconds,
                          bool useDropShadow, bool removeOnMouseClick, const juce::String& newText)
{
    showAt (-1, -1, title, newImage, newText, minimumTimeMilliseconds, useDropShadow, removeOnMouseClick);
}

void CSplashScreen::show (int left, int top, const juce::String& title, const juce::Image& newImage,
                          const juce::String& newText, bool removeOnMouseClick)
{
    visibleWhenShown = false;
    showAt (left, top, title, newImage, newText, 0, false, removeOnMouseClick);
}

void CSplashScreen::showAt (int left, int top, const juce::String& title, const juce::Image& newImage,
                            const juce::String& newText, int minimumTimeMilliseconds, bool useDropShadow,
                            bool removeOnMouseClick)
{
    // 1. Text and picture; the shape cuts away what the picture does not cover.
    text = newText;
    image = newImage;
    setOpaque (true);

    // 2. The native window.
    setName (title);
    addToDesktop (useDropShadow ? juce::ComponentPeer::windowHasDropShadow : 0);

    // 4. Centred on the main screen, or where asked.
    const int width = image.isValid() ? image.getWidth() : 0;
    const int height = image.isValid() ? image.getHeight() : 0;

    if (left < 0 && top < 0)
        centreWithSize (width, height);
    else
        setBounds (left, top, width, height);

    // 3. Shaped like the picture, at the size the system gives the window
    // (and again whenever that changes).
    shape.setImage (image);

    // 5. On top of everything, without taking the keyboard focus.
    setAlwaysOnTop (true);
    setVisible (visibleWhenShown);

    if (visibleWhenShown)
        toFront (false);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (paintTimeMilliseconds);
    repaint();

    // 6. The toolkit splash's values, and the timer that watches for deletion.
    clickCountAtShow = removeOnMouseClick ? juce::Desktop::getInstance().getMouseButtonClickCounter()
                                          : std::numeric_limits<int>::max();
    minimumEndTime = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, minimumTimeMilliseconds));
    startTimer (timerPeriodMilliseconds);
}

void CSplashScreen::timerCallback()
{
    // 7. Only the owner's request ends the window.
    if (deletionRequested)
        delete this;
}

void CSplashScreen::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);

    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);

    if (text.isNotEmpty())
    {
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (textHeight, juce::Font::plain));
        const int baseLine = getHeight() - textBaseLineAboveBottom;
        g.drawSingleLineText (text, getWidth() / 2, baseLine, juce::Justification::horizontallyCentred);
    }
}
