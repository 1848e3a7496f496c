/*
 * Scales rectangles edge by edge from picture pixels to window pixels, each axis with its own
 * ratio.
 */
#include "ShapeGeometry.h"

namespace verbalynx
{
namespace
{
int stretchEdge (int edge, int from, int to)
{
    // Rounded to nearest; 64 bits, so that no size of window overflows.
    const long long scaled = static_cast<long long> (edge) * to;
    // Adding half the divisor rounds to nearest: edge 101 of 580 on 870 gives (87870 + 290) / 580
    // = 152.
    return static_cast<int> ((scaled + from / 2) / from);
}
} // namespace

std::vector<ShapeRect> stretchShape (const std::vector<ShapeRect>& rects, int pictureWidth, int pictureHeight,
                                     int windowWidth, int windowHeight)
{
    std::vector<ShapeRect> stretched;

    // stretchEdge divides by the picture's size, so zero must stop here.
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return stretched;

    stretched.reserve (rects.size());

    for (const auto& r : rects)
    {
        const ShapeRect s { stretchEdge (r.left, pictureWidth, windowWidth), stretchEdge (r.top, pictureHeight, windowHeight),
                            stretchEdge (r.right, pictureWidth, windowWidth), stretchEdge (r.bottom, pictureHeight, windowHeight) };

        // From 100 pixels to 10, edges 12 and 14 both become 1, and the rectangle is dropped.
        if (s.right > s.left && s.bottom > s.top)
            stretched.push_back (s);
    }

    return stretched;
}
} // namespace verbalynx
