#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the arrow that points at the notification area goes and how it is
// turned, free of any window code: the decision comes from where the
// taskbar is (the shell reports its rectangle and the screen edge it is
// docked to), or, where the shell tells nothing, from the main monitor's
// work area (the screen less the taskbar) and its full area.
namespace verbalynx
{
struct ScreenArea
{
    int left = 0, top = 0, width = 0, height = 0;

    int right() const noexcept { return left + width; }
    int bottom() const noexcept { return top + height; }
};

enum class TaskbarEdge
{
    left,
    top,
    right,
    bottom
};

// The taskbar as the shell reports it. An auto-hidden taskbar leaves the
// work area as large as the monitor and may lie partly off the monitor
// while it is hidden.
struct Taskbar
{
    TaskbarEdge edge = TaskbarEdge::bottom;
    ScreenArea bounds;  // the taskbar itself
    ScreenArea monitor; // the full area of the monitor it is docked to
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

    bool operator!= (const ArrowPlacement& other) const { return ! (*this == other); }
};

// The arrow's top-left corner and angle: its tip touches the taskbar's inner
// edge (the one facing the rest of the monitor, kept on the monitor while an
// auto-hidden taskbar is away) at the end where the notification area is,
// the right end of a horizontal taskbar and the bottom end of a vertical
// one. `arrowWidth` and `arrowHeight` are those of the picture as drawn
// (angle 0).
ArrowPlacement placeArrow (const Taskbar& taskbar, int arrowWidth, int arrowHeight);

// The taskbar that a monitor's work area leaves out of its full area, for
// when the shell tells nothing: docked to the side where the work area stops
// short. A work area as large as the monitor means a hidden taskbar, which
// is taken to be at the bottom, as Windows puts it.
Taskbar taskbarFromAreas (const ScreenArea& workArea, const ScreenArea& fullArea);

// Both steps: placeArrow (taskbarFromAreas (workArea, fullArea), ...).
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
