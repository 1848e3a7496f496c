#pragma once

// What the system shows of a JUCE window, in the physical pixels the system
// works in: its real bounds and the box of its region. On a scaled screen
// (150 % is 144 DPI) these are the logical sizes times the scale.

#include <windows.h>

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's own step of its message loop (the same one the program's loop runs).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace nativewindow
{
inline RECT boundsOf (const juce::Component& c)
{
    RECT r {};
    GetWindowRect (static_cast<HWND> (c.getWindowHandle()), &r);
    return r;
}

inline int widthOf (const RECT& r) { return r.right - r.left; }
inline int heightOf (const RECT& r) { return r.bottom - r.top; }

// The bounding box of the window's region, in window coordinates; empty
// when the window has no region.
inline RECT regionBoxOf (const juce::Component& c)
{
    RECT box {};
    HRGN region = CreateRectRgn (0, 0, 0, 0);

    if (GetWindowRgn (static_cast<HWND> (c.getWindowHandle()), region) != ERROR)
        GetRgnBox (region, &box);

    DeleteObject (region);
    return box;
}

// The scale of the main monitor (1.5 at 144 DPI).
inline double screenScale()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->scale : 1.0;
}

inline int physical (int logical) { return juce::roundToInt (logical * screenScale()); }

inline juce::Point<int> physical (juce::Point<int> logical)
{
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (logical);
}

// The main monitor's work area in logical pixels, where windows are placed.
inline juce::Rectangle<int> logicalWorkArea()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1024, 768);
}
// Runs the message loop for a while, as the program's own loop does.
inline void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            Sleep (5);
}

// A picture with transparent corners: a white rounded card on nothing.
inline juce::Image card (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 20.0f);
    return image;
}

} // namespace nativewindow
