#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/ArrowPlacement.h"
#include "ui/CSplashScreen.h"

// The arrow that shows a new user where the program's tray icon lives: a
// hidden splash window, prepared at start, turned towards the side the
// taskbar is on, and shown for a moment when the instructions page asks.
class InfoArrow
{
public:
    // The main monitor's work area and full area, in the toolkit's
    // coordinates. The program reads JUCE's primary display; tests pass
    // areas of their own.
    using AreasSource = std::function<void (verbalynx::ScreenArea& workArea, verbalynx::ScreenArea& fullArea)>;

    // Loads the arrow picture (PNG 116, trimmed) and prepares its window.
    // `busy` is the main window's flag that its window procedure reads: it
    // ignores clicks while the arrow is on screen.
    InfoArrow (juce::Component* owner, bool& busy, AreasSource areas = {});
    ~InfoArrow();

    // Places the window for the taskbar's current side; a new side builds a
    // new, turned window.
    void update();

    // Shows the arrow for about 900 ms, letting the message loop run.
    void blink();

    bool isBusy() const noexcept { return busy; }
    int getAngle() const noexcept { return angle; }
    CSplashScreen* getSplash() const noexcept { return splash.getComponent(); }
    const juce::Image& getArrow() const noexcept { return arrow; }

    // The window title of the arrow's splash.
    static constexpr const char* windowTitle = "ArrowInfoDesktop";

private:
    juce::Component* owner;
    juce::Component::SafePointer<CSplashScreen> splash;
    bool& busy;
    juce::Image arrow;
    juce::Image turnedArrow;
    int angle = -1;
    AreasSource areas;

    JUCE_DECLARE_NON_COPYABLE (InfoArrow)
};

// `image` turned by `angle` (0, 180, -90 or 90), pixel by pixel; an ARGB copy.
juce::Image turnImage (const juce::Image& image, int angle);
