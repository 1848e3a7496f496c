#pragma once

#include <vector>

// The geometry of a shaped window, free of any window code: the solid
// rectangles of the shape's picture are stretched onto the native window's
// real size. A window that the system scales (125 %, 150 %, a monitor of
// another scale) is larger than its picture in physical pixels, and a
// region cut in picture pixels would cover only its top-left part.
namespace verbalynx
{
struct ShapeRect
{
    int left = 0, top = 0, right = 0, bottom = 0;

    bool operator== (const ShapeRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

// `rects` (in a picture of pictureWidth x pictureHeight) on a window of
// windowWidth x windowHeight. Every edge goes to the nearest window pixel
// by one rule, so rectangles that touch in the picture still touch, and an
// edge of the picture lands on the same edge of the window. Rectangles that
// shrink to nothing are dropped; a picture without size gives nothing.
std::vector<ShapeRect> stretchShape (const std::vector<ShapeRect>& rects, int pictureWidth, int pictureHeight,
                                     int windowWidth, int windowHeight);
} // namespace verbalynx
