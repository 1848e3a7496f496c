#include <gtest/gtest.h>

#include "app/ShapeGeometry.h"

using namespace verbalynx;

namespace
{
// A picture of 580 x 590 whose shape is a band at the top over a body with
// a notch: three rectangles that touch each other.
const std::vector<ShapeRect> skinLike {
    { 10, 0, 570, 7 },     // top band, inset at the rounded corners
    { 0, 7, 300, 590 },    // left body, down to the bottom edge
    { 300, 7, 580, 583 },  // right body, touching the left one, 7 short of the bottom
};
} // namespace

TEST (ShapeGeometry, StretchesOntoTheWindowsRealSizeAtEachScale)
{
    const struct
    {
        const char* scale;
        int width, height;
        std::vector<ShapeRect> expected;
    } cases[] = {
        { "100 %", 580, 590, skinLike },
        { "125 %", 725, 738, { { 13, 0, 713, 9 }, { 0, 9, 375, 738 }, { 375, 9, 725, 729 } } },
        { "150 %", 870, 885, { { 15, 0, 855, 11 }, { 0, 11, 450, 885 }, { 450, 11, 870, 875 } } },
        { "200 %", 1160, 1180, { { 20, 0, 1140, 14 }, { 0, 14, 600, 1180 }, { 600, 14, 1160, 1166 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto stretched = stretchShape (skinLike, 580, 590, c.width, c.height);
        ASSERT_EQ (stretched.size(), c.expected.size());

        for (size_t i = 0; i < stretched.size(); ++i)
            EXPECT_EQ (stretched[i], c.expected[i]) << "rectangle " << i;

        // The shape's box is the whole window: the right and bottom edges of
        // the picture are the window's.
        EXPECT_EQ (stretched[1].bottom, c.height);
        EXPECT_EQ (stretched[2].right, c.width);
        // Neighbours still touch: no seam opens between them.
        EXPECT_EQ (stretched[0].bottom, stretched[1].top);
        EXPECT_EQ (stretched[1].right, stretched[2].left);
    }
}

TEST (ShapeGeometry, OddScalesKeepNeighboursTouching)
{
    // One-pixel columns side by side, stretched by awkward factors.
    std::vector<ShapeRect> columns;

    for (int x = 0; x < 37; ++x)
        columns.push_back ({ x, 0, x + 1, 5 });

    for (const int width : { 37, 41, 46, 55, 74, 93, 111 })
    {
        const auto stretched = stretchShape (columns, 37, 5, width, 8);
        ASSERT_EQ (stretched.size(), columns.size()) << width;
        EXPECT_EQ (stretched.front().left, 0) << width;
        EXPECT_EQ (stretched.back().right, width) << width;

        for (size_t i = 1; i < stretched.size(); ++i)
            EXPECT_EQ (stretched[i - 1].right, stretched[i].left) << width << ", column " << i;
    }
}

TEST (ShapeGeometry, ShrinkingDropsWhatVanishesAndNoSizeGivesNothing)
{
    // Smaller than the picture: a one-pixel sliver may round away.
    const auto smaller = stretchShape ({ { 0, 0, 1, 10 }, { 1, 0, 10, 10 } }, 10, 10, 4, 4);
    ASSERT_EQ (smaller.size(), 1u);
    EXPECT_EQ (smaller[0], (ShapeRect { 0, 0, 4, 4 }));

    EXPECT_TRUE (stretchShape (skinLike, 0, 590, 870, 885).empty());
    EXPECT_TRUE (stretchShape (skinLike, 580, 590, 0, 885).empty());
    EXPECT_TRUE (stretchShape ({}, 580, 590, 870, 885).empty());
}
