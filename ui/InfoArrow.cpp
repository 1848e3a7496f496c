/*
 * Keeps a hidden splash window ready with an arrow turned to suit the taskbar's side, and shows it
 * briefly on request. The constructor loads the picture and calls update, which compares the
 * taskbar's current placement with the stored one and replaces the window only when they differ or
 * the window is gone. The blink method repeats that check, then shows and hides the window.
 * Waiting is done by running the message loop, so other messages are handled in the middle of
 * these methods and the window is held through a SafePointer.
 */
#include "InfoArrow.h"

#include "app/ResourceImage.h"
#include "ui/ShellTaskbar.h"

using namespace verbalynx;

namespace
{
constexpr int resourceArrow = 116;
constexpr int paintTimeMilliseconds = 300;
constexpr int replaceTimeMilliseconds = 100;
constexpr int shownMilliseconds = 600;

void letMessagesRun (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

juce::Image turnImage (const juce::Image& image, int angle)
{
    if (! image.isValid())
        return {};

    const juce::Image source = image.convertedToFormat (juce::Image::ARGB);
    const int width = source.getWidth();
    const int height = source.getHeight();
    std::vector<std::uint32_t> pixels (static_cast<size_t> (width) * static_cast<size_t> (height));

    {
        const juce::Image::BitmapData data (source, juce::Image::BitmapData::readOnly);

        // Pixels are stored row by row: in an image 3 wide, the pixel at x 1, y 2 has index 2 * 3
        // + 1 = 7.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t> (y * width + x)] = data.getPixelColour (x, y).getARGB();
    }

    int turnedWidth = 0, turnedHeight = 0;
    turnedSize (angle, width, height, turnedWidth, turnedHeight);
    const auto turned = turnPixels (pixels, width, height, angle);

    juce::Image result (juce::Image::ARGB, turnedWidth, turnedHeight, true);
    const juce::Image::BitmapData data (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < turnedHeight; ++y)
        for (int x = 0; x < turnedWidth; ++x)
            data.setPixelColour (x, y, juce::Colour (turned[static_cast<size_t> (y * turnedWidth + x)]));

    return result;
}

InfoArrow::InfoArrow (juce::Component* owner_, bool& busy_, TaskbarSource taskbar_)
    : owner (owner_), busy (busy_), taskbar (taskbar_ ? std::move (taskbar_) : TaskbarSource (readShellTaskbar))
{
    busy = false;
    arrow = loadImageResource (resourceArrow, resourceType::png, true);
    update();
}

InfoArrow::~InfoArrow()
{
    // The window is not deleted here; it deletes itself on a later timer tick, which needs a
    // running message loop.
    if (auto* window = splash.getComponent())
        window->requestDeletion();

    splash = nullptr;
    turnedArrow = {};
    arrow = {};
}

void InfoArrow::update()
{
    // 1. Where the taskbar is now.
    const auto place = placeArrow (taskbar(), arrow.getWidth(), arrow.getHeight());

    // 2. The same place: the prepared window stays.
    if (place == placement && angle != -1 && splash.getComponent() != nullptr)
        return;

    placement = place;

    // 3. The picture for that side.
    if (place.angle != angle)
    {
        angle = place.angle;
        turnedArrow = {};

        if (angle != 0)
            turnedArrow = turnImage (arrow, angle);
    }

    const juce::Image& picture = angle != 0 ? turnedArrow : arrow;

    // 4. The window at the previous place goes.
    if (auto* previous = splash.getComponent())
    {
        previous->requestDeletion();
        // The old window checks for its deletion request every 50 ms, so 100 ms gives it time to
        // go before the new one is created.
        letMessagesRun (replaceTimeMilliseconds);
    }

    // 5. A new window, hidden, at its place.
    auto* window = new CSplashScreen (owner);
    splash = window;
    window->show (place.left, place.top, windowTitle, picture, {}, true);
}

void InfoArrow::blink()
{
    // Set before update, because replacing the window already runs the message loop, for about 100
    // + 300 ms.
    busy = true;
    update();

    if (auto* window = splash.getComponent())
    {
        window->setVisible (true);
        letMessagesRun (paintTimeMilliseconds);
    }

    // Looked up again after each wait, since the window can be deleted while messages run.
    if (auto* window = splash.getComponent())
    {
        window->repaint();
        // On screen for a moment; the message loop keeps running meanwhile.
        letMessagesRun (shownMilliseconds);
    }

    if (auto* window = splash.getComponent())
    {
        window->setVisible (false);
        letMessagesRun (paintTimeMilliseconds);
    }

    if (auto* window = splash.getComponent())
    {
        window->repaint();
        window->setVisible (false);
    }

    busy = false;
}
