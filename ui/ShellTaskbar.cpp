#include "ShellTaskbar.h"

#include <windows.h>
#include <shellapi.h>

#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

namespace verbalynx
{
namespace
{
ScreenArea toArea (juce::Rectangle<int> r)
{
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

// Each edge to the nearest logical pixel, so that the inner edge stays where
// it is however wide the taskbar is.
ScreenArea toArea (juce::Rectangle<float> r)
{
    const int left = juce::roundToInt (r.getX()), top = juce::roundToInt (r.getY());
    return { left, top, juce::roundToInt (r.getRight()) - left, juce::roundToInt (r.getBottom()) - top };
}

TaskbarEdge edgeOf (UINT edge)
{
    switch (edge)
    {
        case ABE_LEFT:  return TaskbarEdge::left;
        case ABE_TOP:   return TaskbarEdge::top;
        case ABE_RIGHT: return TaskbarEdge::right;
        default:        return TaskbarEdge::bottom;
    }
}
} // namespace

Taskbar readShellTaskbar()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    APPBARDATA data {};
    data.cbSize = sizeof (data);

    // The shell answers in physical pixels (the process is aware of each
    // monitor's scale); the windows are placed in the toolkit's logical ones.
    if (SHAppBarMessage (ABM_GETTASKBARPOS, &data) != 0 && data.rc.right > data.rc.left && data.rc.bottom > data.rc.top)
    {
        const juce::Rectangle<int> physical (data.rc.left, data.rc.top, data.rc.right - data.rc.left, data.rc.bottom - data.rc.top);
        const auto* display = displays.getDisplayForRect (physical, true);

        if (display == nullptr)
            display = displays.getPrimaryDisplay();

        if (display != nullptr)
        {
            Taskbar taskbar;
            taskbar.edge = edgeOf (data.uEdge);
            taskbar.bounds = toArea (displays.physicalToLogical (physical.toFloat(), display));
            taskbar.monitor = toArea (display->totalArea);
            return taskbar;
        }
    }

    if (const auto* primary = displays.getPrimaryDisplay())
        return taskbarFromAreas (toArea (primary->userArea), toArea (primary->totalArea));

    return {};
}
} // namespace verbalynx
