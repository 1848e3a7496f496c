/*
 * Checks the layout arithmetic of the text bubble with worked numbers, without opening a window.
 * The frame tests cover how a 200 x 100 source picture is cut into pieces that fill a frame of
 * another size. The placement and content tests follow a text's size through the room on the work
 * area, the visible part, the content size and the final place, first as separate steps and once
 * as a chain. The balancing tests replace the real text layout with a table of line widths, so
 * that both the chosen width and the sequence of widths tried can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "ui/BubbleLayout.h"

using namespace verbalynx;

namespace
{
// Which of the nine parts of the frame a pixel belongs to, at the given size:
// 0 1 2 / 3 4 5 / 6 7 8, rows top to bottom.
int partAt (int x, int y, int width, int height)
{
    // The left test comes first, so a frame narrower than 32 would count its overlap as the left
    // column. The sizes used here are at least 32 each way, where the corners don't overlap. At
    // width 200 the columns are 0 to 15, 16 to 183 and 184 to 199.
    const int column = x < 16 ? 0 : (x >= width - 16 ? 2 : 1);
    const int row = y < 16 ? 0 : (y >= height - 16 ? 2 : 1);
    return row * 3 + column;
}

// The right and bottom limits are exclusive: a piece may end exactly at the source's width, as the
// corner at x = 184 does with 184 + 16 = 200. An empty piece is refused, since it would cover
// nothing.
bool insideSource (const PixelRect& r)
{
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0
        && r.x + r.width <= bubbleFrame::sourceWidth && r.y + r.height <= bubbleFrame::sourceHeight;
}
} // namespace

TEST (BubbleFrame, TileSizesDivideTheSpaceBetweenTheCorners)
{
    // The corners take 16 pixels on each side, so a span is the frame's size less 32. The expected
    // tile is the largest whole divisor of the span that is no larger than the source's own 168 or
    // 68. For 330 x 180 the height leaves 148: 148 / 2 = 74 is too tall, 3 doesn't divide it, and
    // 148 / 4 = 37 fits, giving four rows.
    const struct
    {
        int width, height;
        int tileWidth, tileHeight, columns, rows;
    } cases[] = {
        { 200, 100, 168, 68, 1, 1 },   // the source size: one tile each way
        { 368, 168, 168, 68, 2, 2 },   // multiples of the full tile
        { 232, 132, 100, 50, 2, 2 },   // 200 = 2 x 100, 100 = 2 x 50
        { 330, 180, 149, 37, 2, 4 },   // 298 = 2 x 149, 148 = 4 x 37
        { 346, 90, 157, 58, 2, 1 },    // 314 = 2 x 157; 58 fits in one tile
        { 420, 130, 97, 49, 4, 2 },    // 388 = 4 x 97, 98 = 2 x 49
        { 400, 64, 92, 32, 4, 1 },     // 368 = 4 x 92 (184 is too wide)
        { 32, 32, 168, 68, 0, 0 },     // corners only
    };

    for (const auto& c : cases)
    {
        const FrameTilePlan plan = planBubbleFrame (c.width, c.height);
        EXPECT_EQ (plan.tileWidth, c.tileWidth) << c.width << " x " << c.height;
        EXPECT_EQ (plan.tileHeight, c.tileHeight) << c.width << " x " << c.height;
        EXPECT_EQ (plan.columns, c.columns) << c.width << " x " << c.height;
        EXPECT_EQ (plan.rows, c.rows) << c.width << " x " << c.height;
        // Four corners, a top and a bottom piece for each column, a left and a right piece for
        // each row, and the centre grid. For 232 x 132 that is 4 + 4 + 4 + 4 = 16; for 32 x 32
        // only the 4 corners remain.
        EXPECT_EQ (plan.tiles.size(), static_cast<size_t> (4 + 2 * c.columns + 2 * c.rows + c.columns * c.rows));
    }
}

TEST (BubbleFrame, TileSizeFallsToOneForALargePrimeSpan)
{
    // 173 is prime and over the limit of 168, so only single-pixel tiles divide it evenly. 169 is
    // just as far out of reach but is 13 x 13, which gives 13.
    EXPECT_EQ (frameTileSize (173, 168), 1);
    EXPECT_EQ (frameTileSize (168, 168), 168);
    EXPECT_EQ (frameTileSize (169, 168), 13);
    // Without a span there is nothing to divide, and the full tile size comes back rather than 0.
    // Frames of exactly 32 pixels, or less, thus still get a usable tile size.
    EXPECT_EQ (frameTileSize (0, 68), 68);
    EXPECT_EQ (frameTileSize (-4, 68), 68);
}

TEST (BubbleFrame, PiecesCoverTheFrameOnceFromTheMatchingPartOfTheSource)
{
    // The last size leaves a middle of 198 x 14: two columns of 99 and a single row lower than the
    // source's 68. The others mix even multiples, odd tile sizes and several rows.
    const std::pair<int, int> sizes[] = { { 200, 100 }, { 232, 132 }, { 330, 180 }, { 420, 130 }, { 400, 64 }, { 230, 46 } };

    for (const auto& [width, height] : sizes)
    {
        // The -1 marks pixels no piece has reached; it matches none of the part numbers 0 to 8.
        std::vector<int> sourcePart (static_cast<size_t> (width * height), -1);
        std::vector<int> covered (static_cast<size_t> (width * height), 0);

        for (const FrameTile& tile : planBubbleFrame (width, height).tiles)
        {
            ASSERT_TRUE (insideSource (tile.source)) << width << " x " << height;
            // Equal sizes mean that a piece is copied, not stretched. The loops below depend on
            // it, as they use one offset (dx, dy) for both source and destination.
            ASSERT_EQ (tile.source.width, tile.destination.width);
            ASSERT_EQ (tile.source.height, tile.destination.height);

            for (int dy = 0; dy < tile.destination.height; ++dy)
            {
                for (int dx = 0; dx < tile.destination.width; ++dx)
                {
                    const int x = tile.destination.x + dx;
                    const int y = tile.destination.y + dy;
                    // This has to be an ASSERT: the index computed next is used to write into both
                    // vectors, and a pixel outside the frame would write past their ends or into
                    // another row.
                    ASSERT_TRUE (x >= 0 && x < width && y >= 0 && y < height) << width << " x " << height;
                    const size_t index = static_cast<size_t> (y * width + x);
                    ++covered[index];
                    sourcePart[index] = partAt (tile.source.x + dx, tile.source.y + dy,
                                                bubbleFrame::sourceWidth, bubbleFrame::sourceHeight);
                }
            }
        }

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const size_t index = static_cast<size_t> (y * width + x);
                // Exactly 1 rules out gaps and overlaps together. It also gives the next check its
                // meaning, as sourcePart keeps only the last piece written to a pixel.
                ASSERT_EQ (covered[index], 1) << width << " x " << height << " at " << x << ", " << y;
                // The same nine-part division is applied to the source's size and to the frame's,
                // so a top right corner pixel must come from the source's top right corner, and a
                // centre pixel from its centre.
                ASSERT_EQ (sourcePart[index], partAt (x, y, width, height)) << width << " x " << height << " at " << x << ", " << y;
            }
        }
    }
}

TEST (BubbleFrame, PiecesOfA232By132Frame)
{
    const FrameTilePlan plan = planBubbleFrame (232, 132);
    // The order is fixed too, since the pieces are compared by index: the four corners, then top
    // and bottom for each column, left and right for each row, and last the centre, going down one
    // column before the next. Repeated edge pieces start at the same source position each time;
    // only the destination moves on.
    const std::vector<FrameTile> expected = {
        { { 0, 0, 16, 16 }, { 0, 0, 16, 16 } },
        { { 184, 0, 16, 16 }, { 216, 0, 16, 16 } },
        { { 0, 84, 16, 16 }, { 0, 116, 16, 16 } },
        { { 184, 84, 16, 16 }, { 216, 116, 16, 16 } },
        { { 16, 0, 100, 16 }, { 16, 0, 100, 16 } },
        { { 16, 84, 100, 16 }, { 16, 116, 100, 16 } },
        { { 16, 0, 100, 16 }, { 116, 0, 100, 16 } },
        { { 16, 84, 100, 16 }, { 116, 116, 100, 16 } },
        { { 0, 16, 16, 50 }, { 0, 16, 16, 50 } },
        { { 184, 16, 16, 50 }, { 216, 16, 16, 50 } },
        { { 0, 16, 16, 50 }, { 0, 66, 16, 50 } },
        { { 184, 16, 16, 50 }, { 216, 66, 16, 50 } },
        // The centre comes from the middle of the source: (100 - 50, 50 - 25).
        { { 50, 25, 100, 50 }, { 16, 16, 100, 50 } },
        { { 50, 25, 100, 50 }, { 16, 66, 100, 50 } },
        { { 50, 25, 100, 50 }, { 116, 16, 100, 50 } },
        { { 50, 25, 100, 50 }, { 116, 66, 100, 50 } },
    };

    // Stops the test on a different count, because the loop reads plan.tiles at every index of the
    // expected list.
    ASSERT_EQ (plan.tiles.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (plan.tiles[i].source, expected[i].source) << "piece " << i;
        EXPECT_EQ (plan.tiles[i].destination, expected[i].destination) << "piece " << i;
    }
}

//==============================================================================
TEST (BubblePlacement, SitsBelowRightOfThePointAndStaysInsideTheWorkArea)
{
    const PixelRect screen { 0, 0, 1920, 1040 };
    const PixelRect rightMonitor { 1920, 0, 1280, 1024 };
    const PixelRect lowerMonitor { 0, 1080, 1920, 1040 };
    const PixelRect leftTaskbar { 60, 0, 1860, 1080 };
    const PixelRect leftMonitor { -1920, 0, 1920, 1040 };
    const PixelRect upperMonitor { 0, -1080, 1920, 1040 };
    const PixelRect upperLeftMonitor { -1280, -1024, 1280, 984 };

    // The bubble starts 9 right of and 21 below the point, and is 30 larger each way than its
    // content once that is rounded up to even. A place past the right or bottom edge is pulled
    // back: at x = 1582, 1591 + 330 would end at 1921, so left becomes 1920 - 330 = 1590. The left
    // and top limits win when the bubble is larger than the area, which keeps its beginning in
    // view: 1130 high on 1040 gives top 0, not -90.
    const struct
    {
        const char* what;
        PixelRect area;
        int contentWidth, contentHeight, x, y;
        BubblePlacement expected;
    } cases[] = {
        { "free space", screen, 300, 150, 100, 100, { 109, 121, 330, 180 } },
        { "odd content sizes are rounded up to even", screen, 301, 151, 100, 100, { 109, 121, 332, 182 } },
        { "ends exactly at the right edge", screen, 300, 150, 1581, 100, { 1590, 121, 330, 180 } },
        { "one pixel too far right", screen, 300, 150, 1582, 100, { 1590, 121, 330, 180 } },
        { "near the right edge", screen, 300, 150, 1900, 100, { 1590, 121, 330, 180 } },
        { "ends exactly at the bottom", screen, 300, 150, 100, 839, { 109, 860, 330, 180 } },
        { "near the bottom edge", screen, 300, 150, 100, 1000, { 109, 860, 330, 180 } },
        { "near the bottom right corner", screen, 300, 150, 1910, 1030, { 1590, 860, 330, 180 } },
        { "taller than the work area", screen, 300, 1100, 100, 500, { 109, 0, 330, 1130 } },
        { "as tall as the work area", screen, 300, 1010, 100, 500, { 109, 0, 330, 1040 } },
        { "monitor right of the main one", rightMonitor, 300, 150, 3100, 100, { 2870, 121, 330, 180 } },
        { "monitor right of the main one, free space", rightMonitor, 300, 150, 2000, 100, { 2009, 121, 330, 180 } },
        { "work area starts right of a taskbar", leftTaskbar, 300, 150, 1700, 100, { 1590, 121, 330, 180 } },
        { "monitor below the main one", lowerMonitor, 300, 150, 100, 2000, { 109, 1940, 330, 180 } },
        // A remembered position off the screen: back inside, on every side.
        { "left of the screen", screen, 300, 150, -500, 100, { 0, 121, 330, 180 } },
        { "above the screen", screen, 300, 150, 100, -400, { 109, 0, 330, 180 } },
        { "far beyond the bottom right", screen, 300, 150, 90000, 90000, { 1590, 860, 330, 180 } },
        { "left of a taskbar on the left", leftTaskbar, 300, 150, 10, 100, { 60, 121, 330, 180 } },
        // Monitors at negative coordinates have their edges as limits.
        { "monitor left of the main one", leftMonitor, 300, 150, -100, 100, { -330, 121, 330, 180 } },
        { "monitor left of the main one, free space", leftMonitor, 300, 150, -1900, 100, { -1891, 121, 330, 180 } },
        { "left of the left monitor", leftMonitor, 300, 150, -5000, 100, { -1920, 121, 330, 180 } },
        { "monitor above the main one", upperMonitor, 300, 150, 100, -100, { 109, -220, 330, 180 } },
        { "monitor above and left", upperLeftMonitor, 300, 150, -10, -10, { -330, -220, 330, 180 } },
        { "taller than a monitor above", upperMonitor, 300, 1100, 100, -500, { 109, -1080, 330, 1130 } },
    };

    for (const auto& c : cases)
    {
        const BubblePlacement p = placeBubble (c.area, c.contentWidth, c.contentHeight, c.x, c.y);
        EXPECT_EQ (p.left, c.expected.left) << c.what;
        EXPECT_EQ (p.top, c.expected.top) << c.what;
        EXPECT_EQ (p.width, c.expected.width) << c.what;
        EXPECT_EQ (p.height, c.expected.height) << c.what;
    }
}

TEST (BubblePlacement, AnyTextAnywhereGivesABubbleInsideTheWorkArea)
{
    // The whole road from a laid-out text to the bubble's place: the room on
    // the work area, the visible part of the text, the content, the place.
    const PixelRect areas[] = { { 0, 0, 1280, 984 }, { -1920, -300, 1920, 1050 }, { 60, 0, 1860, 1080 }, { 0, 0, 800, 570 } };
    // From a text that fits everywhere to ones far beyond any of the areas: 15050 is much too
    // wide, 40000 much too tall, and 960 x 2676 is too tall for all four and also wider than the
    // room on the 800 wide area.
    const struct { float width, height; } texts[] = {
        { 40.0f, 20.0f }, { 480.0f, 300.0f }, { 960.0f, 2676.0f }, { 15050.0f, 23.0f }, { 1200.0f, 40000.0f },
    };
    const int headerHeight = 37;
    // -1 stands for no label. The other two reserve their height plus 8, so 25 and 68 pixels.
    const int labelHeights[] = { -1, 17, 60 };
    const int scrollBar = 18;

    for (const auto& area : areas)
    {
        // Far beyond the top left, the centre, the last pixel inside the bottom right corner, and
        // a point too far right and too far up at once.
        const int targets[][2] = { { area.x - 3000, area.y - 3000 }, { area.x + area.width / 2, area.y + area.height / 2 },
                                   { area.x + area.width - 1, area.y + area.height - 1 }, { 100000, -100000 } };

        for (const auto& text : texts)
            for (int labelHeight : labelHeights)
                for (const auto& target : targets)
                {
                    // The room has to be asked for with the same header and label that go into
                    // bubbleContentSize below. If the two differed, the text could fill its room
                    // and the finished bubble would still be too tall for the area.
                    const TextRoom room = textRoomIn (area, headerHeight, reservedLabelSpace (labelHeight));
                    // The layout is never wider than the room (long words wrap).
                    const float layoutWidth = std::min (text.width, static_cast<float> (room.width));
                    VisibleText visible = visibleTextFor (layoutWidth, text.height, room, scrollBar);

                    // The scroll bar's width is added to the text's, which can push it past the
                    // room, so the text is laid out once more, narrower by the bar. On the 800
                    // wide area the room is 753: a 753 wide layout gives 753 + 18 = 771, and the
                    // second try at 735 gives exactly 753.
                    if (visible.scrolls && visible.width > static_cast<float> (room.width))
                        visible = visibleTextFor (static_cast<float> (room.width - scrollBar), text.height, room, scrollBar);

                    const ContentSize content = bubbleContentSize (visible.width, visible.height, 200, headerHeight, labelHeight);
                    const BubblePlacement p = placeBubble (area, content.width, content.height, target[0], target[1]);

                    // Streaming returns a reference to the temporary Message, and plain auto
                    // copies it, so the text is still there for the five checks below.
                    const auto what = ::testing::Message() << "area " << area.x << "," << area.y << " " << area.width << "x"
                                                           << area.height << ", text " << text.width << "x" << text.height
                                                           << ", label " << labelHeight << ", at " << target[0] << "," << target[1];
                    EXPECT_GE (p.left, area.x) << what;
                    EXPECT_GE (p.top, area.y) << what;
                    // Touching the edge is allowed, so the comparison includes equality. A text
                    // that uses up its room ends exactly there.
                    EXPECT_LE (p.left + p.width, area.x + area.width) << what;
                    EXPECT_LE (p.top + p.height, area.y + area.height) << what;
                    // Compares the rounded-up height, because the content is sized in whole
                    // pixels: a text a fraction taller than the room already needs the bar.
                    EXPECT_EQ (visible.scrolls, std::ceil (text.height) > static_cast<float> (room.height)) << what;
                }
    }
}

TEST (BubblePlacement, TheRoomIsTheWorkAreaLessFrameMarginHeaderAndLabel)
{
    // Each direction loses 47: 30 for the frame, 16 for the margin and 1 for rounding the content
    // up to an even size. With a room of 1233, the content is 1233 + 16 = 1249, rounded to 1250,
    // and with the frame 1280, just the area's width. The height also loses the header and the
    // label space: 1024 - 47 - 37 = 940. Without the odd pixel, such a bubble could stick out by
    // one.
    const struct { PixelRect area; int header, labelSpace; TextRoom room; } cases[] = {
        { { 0, 0, 1280, 1024 }, 37, 0, { 1233, 940 } },
        { { 0, 0, 1280, 1024 }, 37, 25, { 1233, 915 } },
        { { -1920, -200, 1920, 1040 }, 0, 20, { 1873, 973 } },
        { { 0, 0, 40, 60 }, 37, 20, { 1, 1 } },   // a tiny area still leaves a pixel
    };

    for (const auto& c : cases)
    {
        const TextRoom room = textRoomIn (c.area, c.header, c.labelSpace);
        EXPECT_EQ (room.width, c.room.width) << c.area.width << " x " << c.area.height;
        EXPECT_EQ (room.height, c.room.height) << c.area.width << " x " << c.area.height;
    }
}

TEST (BubblePlacement, ATextTallerThanTheRoomScrollsBesideAScrollBar)
{
    const TextRoom room { 900, 800 };
    // When the text scrolls, the height is cut to the room and the width is rounded up before the
    // bar's 18 is added: 479.5 becomes 480, then 498. A text that fits keeps its size unrounded.
    const struct { float width, height; VisibleText visible; } cases[] = {
        { 480.0f, 300.0f, { 480.0f, 300.0f, false } },
        { 480.0f, 800.0f, { 480.0f, 800.0f, false } },     // exactly the room
        { 480.0f, 800.2f, { 498.0f, 800.0f, true } },      // would round up past it
        { 479.5f, 2676.0f, { 498.0f, 800.0f, true } },
    };

    for (const auto& c : cases)
    {
        const VisibleText visible = visibleTextFor (c.width, c.height, room, 18);
        EXPECT_FLOAT_EQ (visible.width, c.visible.width) << c.height;
        EXPECT_FLOAT_EQ (visible.height, c.visible.height) << c.height;
        EXPECT_EQ (visible.scrolls, c.visible.scrolls) << c.height;
    }
}

//==============================================================================
TEST (BubbleContent, SizeWithAndWithoutLabel)
{
    // The height is the rounded-up text height plus 16, the header and the label space; the width
    // is the larger of the text plus 16 and the label width. With a 17 high label, 40 + 16 + 37 +
    // 25 = 118. A 10 high label would reserve 18, so the least of 20 applies and gives 113. The
    // label width counts even when there is no label, which is why the first case is 200 wide and
    // not 136.
    const struct
    {
        const char* what;
        float textWidth, textHeight;
        int labelWidth, headerHeight, labelHeight;
        int width, height;
    } cases[] = {
        { "no label: nothing reserved below the text", 120.0f, 40.0f, 200, 37, -1, 200, 93 },
        { "wide text without label", 400.0f, 60.0f, 200, 37, -1, 416, 113 },
        { "fractional text sizes round up", 400.25f, 59.5f, 200, 37, -1, 417, 113 },
        { "label: its height plus 8 reserved", 120.0f, 40.0f, 200, 37, 17, 200, 118 },
        { "low label: at least 20 reserved", 120.0f, 40.0f, 200, 37, 10, 200, 113 },
        { "label wider than a short text", 50.0f, 20.0f, 250, 37, 17, 250, 98 },
        { "text wider than the label", 300.0f, 20.0f, 250, 37, 17, 316, 98 },
        { "no logo: no header", 120.0f, 40.0f, 200, 0, -1, 200, 56 },
    };

    for (const auto& c : cases)
    {
        const ContentSize size = bubbleContentSize (c.textWidth, c.textHeight, c.labelWidth, c.headerHeight, c.labelHeight);
        EXPECT_EQ (size.width, c.width) << c.what;
        EXPECT_EQ (size.height, c.height) << c.what;
    }
}

TEST (BubbleContent, LabelWidthIsTheLabelTextPlus16AndAtLeast200)
{
    EXPECT_EQ (labelWidthFor (0), 200);
    // 184 + 16 meets the minimum exactly; one pixel more is the first width to exceed it.
    EXPECT_EQ (labelWidthFor (184), 200);
    EXPECT_EQ (labelWidthFor (185), 201);
    EXPECT_EQ (labelWidthFor (234), 250);
}

TEST (BubbleContent, MaximumTextWidthGrowsWithHalfTheMagnification)
{
    // The width is 480 x (1 + (scale - 1) / 2), so a scale of 3 doubles it to 960 instead of
    // tripling it. The result is held between 480 and 16384, and a label text wider than the
    // result replaces it. The limits matter for the extreme scales because converting a float that
    // is out of int's range, or not a number, is undefined in C++.
    const struct
    {
        float scale;
        int labelTextWidth;
        int expected;
    } cases[] = {
        { 1.0f, 0, 480 },
        { 3.0f, 0, 960 },
        { 0.5f, 0, 480 },    // never narrower than at 1.0
        { 2.0f, 0, 720 },
        { 1.25f, 0, 540 },
        { 1.1f, 0, 504 },    // 480 x 1.05, truncated
        { 1.0f, 600, 600 },  // a long label widens the text
        { 3.0f, 600, 960 },
        // Hand-edited nonsense stays within a screen's width.
        { 1.0e30f, 0, 16384 },
        { std::numeric_limits<float>::quiet_NaN(), 0, 480 },
        { -2.0f, 0, 480 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (maximumTextWidth (c.scale, c.labelTextWidth), c.expected) << c.scale << " / " << c.labelTextWidth;
}

//==============================================================================
namespace
{
// A text whose lines at each trial width are given by a table; widths not in
// the table give `otherwise`. Records the widths it was laid out at.
struct FixedLayouts
{
    FixedLayouts (std::map<int, std::vector<float>> linesAt, std::vector<float> otherLines)
        : lines (std::move (linesAt)), otherwise (std::move (otherLines)) {}

    std::map<int, std::vector<float>> lines;
    std::vector<float> otherwise;
    std::vector<int> trials;

    // The callback holds a pointer to this object, so the object must outlive it and stay where it
    // is. The tests keep it in a local variable and read trials after the search is over.
    LineWidthsAt callback()
    {
        return [this] (int width)
        {
            // Recorded before the lookup, so widths answered with `otherwise` are in the list as
            // well.
            trials.push_back (width);
            const auto found = lines.find (width);
            return found != lines.end() ? found->second : otherwise;
        };
    }
};

// Lists the trials expected of a full search, in steps of 10 and with both ends included when the
// steps reach `to`. It keeps the last digit of `from`: 485 goes down through 475 to 245.
std::vector<int> widthsFromDownTo (int from, int to)
{
    std::vector<int> widths;

    for (int w = from; w >= to; w -= 10)
        widths.push_back (w);

    return widths;
}
} // namespace

TEST (BubbleBalancing, OneLineIsTakenAsItIs)
{
    // With a single line there is no line before the last to compare with, so the search ends at
    // the first trial.
    FixedLayouts text { {}, { 300.0f } };
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 480);
    EXPECT_EQ (text.trials, std::vector<int> ({ 480 }));
}

TEST (BubbleBalancing, StopsAtTheFirstLastLineLongerThanNineTenthsOfTheOneBefore)
{
    FixedLayouts text { { { 480, { 480.0f, 100.0f } },
                          { 470, { 470.0f, 200.0f } },
                          { 460, { 450.0f, 410.0f } } },
                        { 300.0f, 290.0f } };
    // The ratios of the last line to the one before are about 0.21, 0.43 and 0.91. The next width,
    // 450, would be more even still (290 / 300), but the trials show that it isn't asked for.
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 460);
    EXPECT_EQ (text.trials, std::vector<int> ({ 480, 470, 460 }));
}

TEST (BubbleBalancing, ExactlyNineTenthsIsNotEnough)
{
    // 360 / 400 is exactly 0.9 and the search goes on; 361 / 400 = 0.9025 ends it.
    FixedLayouts text { { { 480, { 400.0f, 360.0f } }, { 470, { 400.0f, 361.0f } } }, { 100.0f, 10.0f } };
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 470);
}

TEST (BubbleBalancing, ALongerLastLineEndsTheSearch)
{
    // Only the last two lines count. At 480 that is 200 / 470, about 0.43, although the last line
    // is twice as long as the first. At 470 it is 460 / 120, well over 0.9, so a last line longer
    // than its neighbour counts as even enough.
    FixedLayouts text { { { 480, { 100.0f, 470.0f, 200.0f } }, { 470, { 300.0f, 120.0f, 460.0f } } }, { 100.0f, 10.0f } };
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 470);
}

TEST (BubbleBalancing, WithoutAnEvenLayoutTheBestRatioWins)
{
    // Ratios 0.2 at 480, 0.5 at 420, 0.6 at 300 (first of two equal), 0.1 elsewhere.
    FixedLayouts text { { { 480, { 400.0f, 80.0f } },
                          { 420, { 400.0f, 200.0f } },
                          { 300, { 300.0f, 180.0f } },
                          { 290, { 290.0f, 174.0f } } },
                        { 400.0f, 40.0f } };
    // Both 180 / 300 and 174 / 290 are 0.6. The trials go from wide to narrow and an equal ratio
    // doesn't replace the best so far, so the wider one stays.
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 300);
    // Trials run down to the last width above half the maximum.
    EXPECT_EQ (text.trials, widthsFromDownTo (480, 250));
}

TEST (BubbleBalancing, NeverNarrowerThanTheLeastWidthOrHalfTheMaximum)
{
    // The lower limit is the larger of the least width and half the maximum, and it is not tried
    // itself. For 960 and 300, half is 480, which outweighs the 300, so the last trial is 490.
    const struct
    {
        int maxWidth, leastWidth, lastTrial;
    } cases[] = {
        { 480, 0, 250 },     // half: 240, not reached
        { 480, 400, 410 },   // the label's width
        { 485, 0, 245 },     // half rounds down to 242
        { 960, 300, 490 },
        { 480, 480, -1 },    // nothing to try: the maximum stays
    };

    for (const auto& c : cases)
    {
        // Every width gives the same ratio of 0.1, so no trial beats the first and the maximum is
        // the expected result, however far the search runs.
        FixedLayouts text { {}, { 400.0f, 40.0f } };
        const int width = balancedTextWidth (c.maxWidth, c.leastWidth, text.callback());
        EXPECT_EQ (width, c.maxWidth) << c.maxWidth << " / " << c.leastWidth;

        if (c.lastTrial < 0)
            EXPECT_TRUE (text.trials.empty());
        else
            EXPECT_EQ (text.trials, widthsFromDownTo (c.maxWidth, c.lastTrial)) << c.maxWidth << " / " << c.leastWidth;
    }
}

TEST (BubbleBalancing, AnEmptyLineBeforeTheLastEndsTheSearch)
{
    // The line before the last is 0 wide, so the ratio 50 / 0 can't be used. The 100 wide steps of
    // a normal search never come: the single trial proves that it stopped here, as any other width
    // would have answered with a ratio of 0.1 and let it go on.
    FixedLayouts text { { { 480, { 300.0f, 0.0f, 50.0f } } }, { 400.0f, 40.0f } };
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 480);
    EXPECT_EQ (text.trials.size(), 1u);
}
