#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the arrow that points at the notification area goes and how it is
// turned, free of any window code: the decision comes from the main
// monitor's work area (the screen less the taskbar) and its full area.
namespace verbalynx
{
struct ScreenArea
{
    int left = 0, top = 0, width = 0, height = 0;
};

struct ArrowPlacement
{
    int left = 0, top = 0;
    // 0: taskbar at the bottom (the picture as drawn, pointing down);
    // 180 at the top, -90 at the left, 90 at the right.
    int angle = 0;

    bool operator== (const ArrowPlacement& other) const
    {
        return left == other.left && top == other.top && angle == other.angle;
    }
};

// The arrow's top-left corner and angle for a taskbar on the side where the
// work area stops short of the full area. `arrowWidth` and `arrowHeight` are
// those of the picture as drawn (angle 0). Without a taskbar the place stays
// (0, 0), angle 0.
ArrowPlacement placeArrow (const ScreenArea& workArea, const ScreenArea& fullArea, int arrowWidth, int arrowHeight);

// The size of the picture turned by `angle`: width and height change places
// for -90 and 90.
void turnedSize (int angle, int width, int height, int& turnedWidth, int& turnedHeight);

// The picture turned by `angle`, pixels copied unchanged (row by row, width
// pixels a row):
//   180  flipped top to bottom;
//   -90  a quarter turn clockwise: turned (x, y) is (y, height - 1 - x);
//    90  mirrored at the diagonal: turned (x, y) is (y, x).
// Any other angle gives an unchanged copy.
std::vector<std::uint32_t> turnPixels (const std::vector<std::uint32_t>& pixels, int width, int height, int angle);
} // namespace verbalynx
