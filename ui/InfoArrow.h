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
    // Where the taskbar is, in the toolkit's coordinates. The program asks
    // the shell (readShellTaskbar); tests pass taskbars of their own.
    using TaskbarSource = std::function<verbalynx::Taskbar()>;

    // Loads the arrow picture (PNG 116, trimmed) and prepares its window.
    // `busy` is the main window's flag that its window procedure reads: it
    // ignores clicks while the arrow is on screen.
    InfoArrow (juce::Component* owner, bool& busy, TaskbarSource taskbar = {});
    ~InfoArrow();

    // Places the window for the taskbar's current position: wherever that
    // has moved (another side, another monitor, a taller or hidden taskbar,
    // a new resolution), a new window goes there.
    void update();

    // Shows the arrow for about 900 ms, letting the message loop run.
    void blink();

    bool isBusy() const noexcept { return busy; }
    int getAngle() const noexcept { return angle; }
    verbalynx::ArrowPlacement getPlacement() const noexcept { return placement; }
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
    verbalynx::ArrowPlacement placement;
    TaskbarSource taskbar;

    JUCE_DECLARE_NON_COPYABLE (InfoArrow)
};

// `image` turned by `angle` (0, 180, -90 or 90), pixel by pixel; an ARGB copy.
juce::Image turnImage (const juce::Image& image, int angle);
