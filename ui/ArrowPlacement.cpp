#include "ArrowPlacement.h"

#include <algorithm>

namespace verbalynx
{
namespace
{
// The right part of the arrow stands this far left of the right end of a
// horizontal taskbar, above the tray icons there.
constexpr int distanceFromRightEnd = 190;
} // namespace

ArrowPlacement placeArrow (const Taskbar& taskbar, int arrowWidth, int arrowHeight)
{
    const auto& bar = taskbar.bounds;
    const auto& monitor = taskbar.monitor;
    // The taskbar's inner edge, on the monitor even when the taskbar is
    // hidden beyond it; its far ends no further out than the monitor's.
    const auto onMonitorX = [&] (int x) { return std::clamp (x, monitor.left, monitor.right()); };
    const auto onMonitorY = [&] (int y) { return std::clamp (y, monitor.top, monitor.bottom()); };
    ArrowPlacement p;

    switch (taskbar.edge)
    {
        // A horizontal taskbar: at the bottom the arrow stands on its edge;
        // at the top it hangs from it, turned round.
        case TaskbarEdge::bottom:
            p.left = onMonitorX (bar.right()) - distanceFromRightEnd;
            p.top = onMonitorY (bar.top) - arrowHeight;
            p.angle = 0;
            break;

        case TaskbarEdge::top:
            p.left = onMonitorX (bar.right()) - distanceFromRightEnd;
            p.top = onMonitorY (bar.bottom());
            p.angle = 180;
            break;

        // A vertical taskbar: the tray sits at its bottom end, so the arrow
        // lies on its side in the bottom corner next to it.
        case TaskbarEdge::left:
            p.left = onMonitorX (bar.right());
            p.top = onMonitorY (bar.bottom()) - arrowWidth;
            p.angle = -90;
            break;

        case TaskbarEdge::right:
            p.left = onMonitorX (bar.left) - arrowHeight;
            p.top = onMonitorY (bar.bottom()) - arrowWidth;
            p.angle = 90;
            break;
    }

    return p;
}

Taskbar taskbarFromAreas (const ScreenArea& work, const ScreenArea& full)
{
    Taskbar t;
    t.monitor = full;

    if (work.left > full.left)
    {
        t.edge = TaskbarEdge::left;
        t.bounds = { full.left, full.top, work.left - full.left, full.height };
    }
    else if (work.right() < full.right())
    {
        t.edge = TaskbarEdge::right;
        t.bounds = { work.right(), full.top, full.right() - work.right(), full.height };
    }
    else if (work.top > full.top)
    {
        t.edge = TaskbarEdge::top;
        t.bounds = { full.left, full.top, full.width, work.top - full.top };
    }
    else
    {
        // At the bottom, or hidden: taken to be at the bottom.
        t.edge = TaskbarEdge::bottom;
        t.bounds = { full.left, work.bottom(), full.width, full.bottom() - work.bottom() };
    }

    return t;
}

ArrowPlacement placeArrow (const ScreenArea& workArea, const ScreenArea& fullArea, int arrowWidth, int arrowHeight)
{
    return placeArrow (taskbarFromAreas (workArea, fullArea), arrowWidth, arrowHeight);
}

void turnedSize (int angle, int width, int height, int& turnedWidth, int& turnedHeight)
{
    const bool quarter = angle == 90 || angle == -90;
    turnedWidth = quarter ? height : width;
    turnedHeight = quarter ? width : height;
}

std::vector<std::uint32_t> turnPixels (const std::vector<std::uint32_t>& pixels, int width, int height, int angle)
{
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t> (width) * static_cast<std::size_t> (height))
        return pixels;

    int tw = 0, th = 0;
    turnedSize (angle, width, height, tw, th);
    std::vector<std::uint32_t> turned (pixels.size());
    auto source = [&] (int x, int y) { return pixels[static_cast<std::size_t> (y) * static_cast<std::size_t> (width) + static_cast<std::size_t> (x)]; };

    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
        {
            std::uint32_t value;

            switch (angle)
            {
                case 180: value = source (x, height - 1 - y); break;
                case -90: value = source (y, height - 1 - x); break;
                case 90:  value = source (y, x); break;
                default:  value = source (x, y); break;
            }

            turned[static_cast<std::size_t> (y) * static_cast<std::size_t> (tw) + static_cast<std::size_t> (x)] = value;
        }

    return turned;
}
} // namespace verbalynx
