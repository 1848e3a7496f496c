#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

#include "ui/BubbleLayout.h"

using namespace verbalynx;

namespace
{
// Which of the nine parts of the frame a pixel belongs to, at the given size:
// 0 1 2 / 3 4 5 / 6 7 8, rows top to bottom.
int partAt (int x, int y, int width, int height)
{
    const int column = x < 16 ? 0 : (x >= width - 16 ? 2 : 1);
    const int row = y < 16 ? 0 : (y >= height - 16 ? 2 : 1);
    return row * 3 + column;
}

bool insideSource (const PixelRect& r)
{
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0
        && r.x + r.width <= bubbleFrame::sourceWidth && r.y + r.height <= bubbleFrame::sourceHeight;
}
} // namespace

TEST (BubbleFrame, TileSizesDivideTheSpaceBetweenTheCorners)
{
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
        EXPECT_EQ (plan.tiles.size(), static_cast<size_t> (4 + 2 * c.columns + 2 * c.rows + c.columns * c.rows));
    }
}

TEST (BubbleFrame, TileSizeFallsToOneForALargePrimeSpan)
{
    EXPECT_EQ (frameTileSize (173, 168), 1);
    EXPECT_EQ (frameTileSize (168, 168), 168);
    EXPECT_EQ (frameTileSize (169, 168), 13);
    EXPECT_EQ (frameTileSize (0, 68), 68);
    EXPECT_EQ (frameTileSize (-4, 68), 68);
}

TEST (BubbleFrame, PiecesCoverTheFrameOnceFromTheMatchingPartOfTheSource)
{
    const std::pair<int, int> sizes[] = { { 200, 100 }, { 232, 132 }, { 330, 180 }, { 420, 130 }, { 400, 64 }, { 230, 46 } };

    for (const auto& [width, height] : sizes)
    {
        std::vector<int> sourcePart (static_cast<size_t> (width * height), -1);
        std::vector<int> covered (static_cast<size_t> (width * height), 0);

        for (const FrameTile& tile : planBubbleFrame (width, height).tiles)
        {
            ASSERT_TRUE (insideSource (tile.source)) << width << " x " << height;
            ASSERT_EQ (tile.source.width, tile.destination.width);
            ASSERT_EQ (tile.source.height, tile.destination.height);

            for (int dy = 0; dy < tile.destination.height; ++dy)
            {
                for (int dx = 0; dx < tile.destination.width; ++dx)
                {
                    const int x = tile.destination.x + dx;
                    const int y = tile.destination.y + dy;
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
                ASSERT_EQ (covered[index], 1) << width << " x " << height << " at " << x << ", " << y;
                ASSERT_EQ (sourcePart[index], partAt (x, y, width, height)) << width << " x " << height << " at " << x << ", " << y;
            }
        }
    }
}

TEST (BubbleFrame, PiecesOfA232By132Frame)
{
    const FrameTilePlan plan = planBubbleFrame (232, 132);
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

    const struct
    {
        const char* what;
        PixelRect area, main;
        int contentWidth, contentHeight, x, y;
        BubblePlacement expected;
    } cases[] = {
        { "free space", screen, screen, 300, 150, 100, 100, { 109, 121, 330, 180 } },
        { "odd content sizes are rounded up to even", screen, screen, 301, 151, 100, 100, { 109, 121, 332, 182 } },
        { "ends exactly at the right edge", screen, screen, 300, 150, 1581, 100, { 1590, 121, 330, 180 } },
        { "one pixel too far right", screen, screen, 300, 150, 1582, 100, { 1590, 121, 330, 180 } },
        { "near the right edge", screen, screen, 300, 150, 1900, 100, { 1590, 121, 330, 180 } },
        { "ends exactly at the bottom", screen, screen, 300, 150, 100, 839, { 109, 860, 330, 180 } },
        { "near the bottom edge", screen, screen, 300, 150, 100, 1000, { 109, 860, 330, 180 } },
        { "near the bottom right corner", screen, screen, 300, 150, 1910, 1030, { 1590, 860, 330, 180 } },
        { "taller than the work area", screen, screen, 300, 1100, 100, 500, { 109, 0, 330, 1130 } },
        { "as tall as the work area", screen, screen, 300, 1010, 100, 500, { 109, 0, 330, 1040 } },
        { "monitor right of the main one", rightMonitor, screen, 300, 150, 3100, 100, { 2870, 121, 330, 180 } },
        { "monitor right of the main one, free space", rightMonitor, screen, 300, 150, 2000, 100, { 2009, 121, 330, 180 } },
        { "main work area starts right of a taskbar", leftTaskbar, leftTaskbar, 300, 150, 1700, 100, { 1530, 121, 330, 180 } },
        { "monitor below the main one", lowerMonitor, screen, 300, 150, 100, 2000, { 109, 1940, 330, 180 } },
    };

    for (const auto& c : cases)
    {
        const BubblePlacement p = placeBubble (c.area, c.main, c.contentWidth, c.contentHeight, c.x, c.y);
        EXPECT_EQ (p.left, c.expected.left) << c.what;
        EXPECT_EQ (p.top, c.expected.top) << c.what;
        EXPECT_EQ (p.width, c.expected.width) << c.what;
        EXPECT_EQ (p.height, c.expected.height) << c.what;
    }
}

//==============================================================================
TEST (BubbleContent, SizeWithAndWithoutLabel)
{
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
    EXPECT_EQ (labelWidthFor (184), 200);
    EXPECT_EQ (labelWidthFor (185), 201);
    EXPECT_EQ (labelWidthFor (234), 250);
}

TEST (BubbleContent, MaximumTextWidthGrowsWithHalfTheMagnification)
{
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
    std::map<int, std::vector<float>> lines;
    std::vector<float> otherwise;
    std::vector<int> trials;

    LineWidthsAt callback()
    {
        return [this] (int width)
        {
            trials.push_back (width);
            const auto found = lines.find (width);
            return found != lines.end() ? found->second : otherwise;
        };
    }
};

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
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 460);
    EXPECT_EQ (text.trials, std::vector<int> ({ 480, 470, 460 }));
}

TEST (BubbleBalancing, ExactlyNineTenthsIsNotEnough)
{
    FixedLayouts text { { { 480, { 400.0f, 360.0f } }, { 470, { 400.0f, 361.0f } } }, { 100.0f, 10.0f } };
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 470);
}

TEST (BubbleBalancing, ALongerLastLineEndsTheSearch)
{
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
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 300);
    // Trials run down to the last width above half the maximum.
    EXPECT_EQ (text.trials, widthsFromDownTo (480, 250));
}

TEST (BubbleBalancing, NeverNarrowerThanTheLeastWidthOrHalfTheMaximum)
{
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
    FixedLayouts text { { { 480, { 300.0f, 0.0f, 50.0f } } }, { 400.0f, 40.0f } };
    EXPECT_EQ (balancedTextWidth (480, 0, text.callback()), 480);
    EXPECT_EQ (text.trials.size(), 1u);
}
