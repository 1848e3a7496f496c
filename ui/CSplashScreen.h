#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowShape.h"

// The program's borderless splash window: a picture that is also the
// window's shape, with an optional line of text near its bottom. It serves
// the update progress window and the arrow to the notification area.
//
// The window deletes itself: once its owner has asked for that
// (requestDeletion), it goes on its next timer tick (50 ms). Owners keep it
// in a SafePointer. Windows still alive when JUCE shuts down are deleted then.
//
// JUCE's own SplashScreen shows itself from its constructor, centred; the
// arrow has to exist hidden at a place of its own, so this class is a
// component, a timer and deleted at shutdown, like JUCE's splash, without
// being one.
class CSplashScreen : public juce::Component,
                      private juce::Timer,
                      private juce::DeletedAtShutdown
{
public:
    explicit CSplashScreen (juce::Component* owner);
    ~CSplashScreen() override;

    // The toolkit splash: centred on the main screen, visible (unless
    // visibleWhenShown was cleared), always on top, without keyboard focus.
    // Lets the message loop run for 300 ms so that it is painted.
    void show (const juce::String& title, const juce::Image& image, int minimumTimeMilliseconds,
               bool useDropShadow, bool removeOnMouseClick, const juce::String& text = {});

    // The same window at (left, top), kept hidden until someone makes it
    // visible; no drop shadow.
    void show (int left, int top, const juce::String& title, const juce::Image& image,
               const juce::String& text, bool removeOnMouseClick);

    // The window deletes itself within one timer period.
    void requestDeletion() noexcept { deletionRequested = true; }
    bool isDeletionRequested() const noexcept { return deletionRequested; }

    const juce::String& getText() const noexcept { return text; }
    const juce::Image& getImage() const noexcept { return image; }

    // Whether showing makes the window visible.
    bool visibleWhenShown = true;

    void paint (juce::Graphics& g) override;

    // The text's font height and where its base line sits above the bottom.
    static constexpr float textHeight = 21.0f;
    static constexpr int textBaseLineAboveBottom = 60;

private:
    void showAt (int left, int top, const juce::String& title, const juce::Image& image, const juce::String& text,
                 int minimumTimeMilliseconds, bool useDropShadow, bool removeOnMouseClick);
    void timerCallback() override;

    juce::Component* owner;
    juce::Image image;
    juce::String text;
    bool deletionRequested = false;
    // Remembered like the toolkit splash does; only a deletion request ends
    // the window.
    int clickCountAtShow = 0;
    juce::uint32 minimumEndTime = 0;
    WindowShape shape { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSplashScreen)
};
