#include "ArrowPlacement.h"

namespace verbalynx
{
namespace
{
// The right part of the arrow stands this far left of the work area's right
// edge, above the tray icons at the right end of a horizontal taskbar.
constexpr int distanceFromRightEdge = 190;
} // namespace

ArrowPlacement placeArrow (const ScreenArea& work, const ScreenArea& full, int arrowWidth, int arrowHeight)
{
    ArrowPlacement p;

    // A horizontal taskbar: at the bottom the arrow stands on the taskbar's
    // edge; at the top it hangs from it, turned round.
    if (work.top + work.height < full.top + full.height)
    {
        p.left = work.width - distanceFromRightEdge;
        p.top = work.top + work.height - arrowHeight;
    }

    if (work.top > full.top)
    {
        p.left = work.width - distanceFromRightEdge;
        p.top = work.top;
        p.angle = 180;
    }

    // A vertical taskbar: the tray sits at its bottom end, so the arrow lies
    // on its side in the bottom corner next to it.
    if (work.left > full.left)
    {
        p.left = work.left;
        p.top = work.top + work.height - arrowWidth;
        p.angle = -90;
    }
    else if (work.width < full.width)
    {
        p.left = work.width - arrowHeight;
        p.top = work.top + work.height - arrowWidth;
        p.angle = 90;
    }

    return p;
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
