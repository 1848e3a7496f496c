#include <gtest/gtest.h>

#include "ui/ArrowPlacement.h"

using namespace verbalynx;

namespace
{
// The shipped arrow, trimmed: 179 x 338, pointing down.
constexpr int arrowWidth = 179;
constexpr int arrowHeight = 338;
} // namespace

TEST (ArrowPlacement, FollowsTheTaskbarToEachSide)
{
    const ScreenArea full { 0, 0, 1280, 1024 };
    const struct
    {
        const char* side;
        ScreenArea work;
        ArrowPlacement expected;
    } cases[] = {
        // Standing on the taskbar's edge, 190 left of the right edge.
        { "bottom", { 0, 0, 1280, 984 }, { 1090, 646, 0 } },
        // Hanging from it, turned round.
        { "top", { 0, 40, 1280, 984 }, { 1090, 40, 180 } },
        // On its side in the bottom corner beside the taskbar.
        { "left", { 60, 0, 1220, 1024 }, { 60, 845, -90 } },
        { "right", { 0, 0, 1220, 1024 }, { 882, 845, 90 } },
        // No taskbar in the work area: hidden, taken to be at the bottom,
        // the arrow's tip on the screen's bottom edge.
        { "hidden", { 0, 0, 1280, 1024 }, { 1090, 686, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        const auto p = placeArrow (c.work, full, arrowWidth, arrowHeight);
        EXPECT_EQ (p.left, c.expected.left);
        EXPECT_EQ (p.top, c.expected.top);
        EXPECT_EQ (p.angle, c.expected.angle);
    }
}

TEST (ArrowPlacement, UsesTheWorkAreaOfAScreenThatDoesNotStartAtTheOrigin)
{
    // A taller taskbar at the bottom of a screen whose full area starts at
    // (0, 0): the arrow's bottom is on the taskbar's edge.
    const auto bottom = placeArrow ({ 0, 0, 1920, 1000 }, { 0, 0, 1920, 1080 }, arrowWidth, arrowHeight);
    EXPECT_EQ (bottom, (ArrowPlacement { 1730, 662, 0 }));
    EXPECT_EQ (bottom.top + arrowHeight, 1000);

    // Taskbar at the top, 80 high: the arrow hangs from its lower edge.
    const auto top = placeArrow ({ 0, 80, 1920, 1000 }, { 0, 0, 1920, 1080 }, arrowWidth, arrowHeight);
    EXPECT_EQ (top, (ArrowPlacement { 1730, 80, 180 }));
}

TEST (ArrowPlacement, PointsAtTheTaskbarTheShellReports)
{
    const ScreenArea main { 0, 0, 1280, 1024 };
    const ScreenArea second { 1280, -200, 1920, 1080 };
    const struct
    {
        const char* what;
        Taskbar taskbar;
        ArrowPlacement expected;
    } cases[] = {
        { "bottom", { TaskbarEdge::bottom, { 0, 984, 1280, 40 }, main }, { 1090, 646, 0 } },
        // Two rows high, or another resolution: the same side, a new place.
        { "bottom, two rows", { TaskbarEdge::bottom, { 0, 944, 1280, 80 }, main }, { 1090, 606, 0 } },
        { "top", { TaskbarEdge::top, { 0, 0, 1280, 40 }, main }, { 1090, 40, 180 } },
        { "left", { TaskbarEdge::left, { 0, 0, 60, 1024 }, main }, { 60, 845, -90 } },
        { "right", { TaskbarEdge::right, { 1220, 0, 60, 1024 }, main }, { 882, 845, 90 } },
        // Auto-hidden: the work area is the whole monitor and the taskbar
        // lies beyond its edge but two pixels; the tip touches that edge.
        { "bottom, auto-hidden", { TaskbarEdge::bottom, { 0, 1022, 1280, 40 }, main }, { 1090, 684, 0 } },
        { "left, auto-hidden", { TaskbarEdge::left, { -58, 0, 60, 1024 }, main }, { 2, 845, -90 } },
        // Wine's report: a bottom taskbar one pixel high.
        { "bottom, one pixel", { TaskbarEdge::bottom, { 0, 1023, 1280, 1 }, main }, { 1090, 685, 0 } },
        // Reported wholly off the monitor: kept on its edge.
        { "bottom, off the monitor", { TaskbarEdge::bottom, { 0, 1100, 1280, 40 }, main }, { 1090, 686, 0 } },
        // On a second monitor, right of and above the main one.
        { "second monitor, bottom", { TaskbarEdge::bottom, { 1280, 840, 1920, 40 }, second }, { 3010, 502, 0 } },
        { "second monitor, right", { TaskbarEdge::right, { 3140, -200, 60, 1080 }, second }, { 2802, 701, 90 } },
        // Shorter than the monitor: the arrow goes to the taskbar's own end.
        { "bottom, short", { TaskbarEdge::bottom, { 0, 984, 1000, 40 }, main }, { 810, 646, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = placeArrow (c.taskbar, arrowWidth, arrowHeight);
        EXPECT_EQ (p.left, c.expected.left);
        EXPECT_EQ (p.top, c.expected.top);
        EXPECT_EQ (p.angle, c.expected.angle);
    }
}

TEST (ArrowPlacement, TaskbarFromTheAreasIsWhereTheWorkAreaStopsShort)
{
    const ScreenArea full { 0, 0, 1280, 1024 };
    const struct
    {
        const char* side;
        ScreenArea work;
        TaskbarEdge edge;
        ScreenArea bounds;
    } cases[] = {
        { "bottom", { 0, 0, 1280, 984 }, TaskbarEdge::bottom, { 0, 984, 1280, 40 } },
        { "top", { 0, 40, 1280, 984 }, TaskbarEdge::top, { 0, 0, 1280, 40 } },
        { "left", { 60, 0, 1220, 1024 }, TaskbarEdge::left, { 0, 0, 60, 1024 } },
        { "right", { 0, 0, 1220, 1024 }, TaskbarEdge::right, { 1220, 0, 60, 1024 } },
        { "hidden", { 0, 0, 1280, 1024 }, TaskbarEdge::bottom, { 0, 1024, 1280, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        const auto t = taskbarFromAreas (c.work, full);
        EXPECT_EQ (t.edge, c.edge);
        EXPECT_EQ (t.bounds.left, c.bounds.left);
        EXPECT_EQ (t.bounds.top, c.bounds.top);
        EXPECT_EQ (t.bounds.width, c.bounds.width);
        EXPECT_EQ (t.bounds.height, c.bounds.height);
        EXPECT_EQ (t.monitor.width, full.width);
    }
}

TEST (ArrowPlacement, TurnedSizeExchangesWidthAndHeightForQuarterTurns)
{
    const struct
    {
        int angle, width, height;
    } cases[] = { { 0, 179, 338 }, { 180, 179, 338 }, { -90, 338, 179 }, { 90, 338, 179 } };

    for (const auto& c : cases)
    {
        int w = 0, h = 0;
        turnedSize (c.angle, arrowWidth, arrowHeight, w, h);
        EXPECT_EQ (w, c.width) << c.angle;
        EXPECT_EQ (h, c.height) << c.angle;
    }
}

TEST (ArrowPlacement, TurnsThePicturePixelByPixel)
{
    // 3 x 2:  1 2 3
    //         4 5 6
    const std::vector<std::uint32_t> picture { 1, 2, 3, 4, 5, 6 };
    const struct
    {
        int angle;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        { 0, { 1, 2, 3, 4, 5, 6 } },
        { 180, { 4, 5, 6, 1, 2, 3 } },       // flipped top to bottom
        { -90, { 4, 1, 5, 2, 6, 3 } },       // 2 x 3, a quarter turn clockwise
        { 90, { 1, 4, 2, 5, 3, 6 } },        // 2 x 3, mirrored at the diagonal
    };

    for (const auto& c : cases)
        EXPECT_EQ (turnPixels (picture, 3, 2, c.angle), c.expected) << c.angle;
}

TEST (ArrowPlacement, TurnedArrowPointsAtTheTaskbar)
{
    // A 3 x 4 arrow pointing down: its tip is the single pixel 9 in the
    // bottom row's middle.
    std::vector<std::uint32_t> arrow (12, 0);
    arrow[3 * 3 + 1] = 9;

    auto tipOf = [] (const std::vector<std::uint32_t>& pixels, int width)
    {
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] == 9)
                return std::make_pair (static_cast<int> (i) % width, static_cast<int> (i) / width);

        return std::make_pair (-1, -1);
    };

    // Taskbar at the top: tip in the top row.
    EXPECT_EQ (tipOf (turnPixels (arrow, 3, 4, 180), 3), std::make_pair (1, 0));
    // At the left (4 x 3): tip in the left column.
    EXPECT_EQ (tipOf (turnPixels (arrow, 3, 4, -90), 4), std::make_pair (0, 1));
    // At the right: tip in the right column.
    EXPECT_EQ (tipOf (turnPixels (arrow, 3, 4, 90), 4), std::make_pair (3, 1));
}

TEST (ArrowPlacement, APictureOfTheWrongSizeStaysAsItIs)
{
    const std::vector<std::uint32_t> pixels { 1, 2, 3 };
    EXPECT_EQ (turnPixels (pixels, 2, 2, 90), pixels);
}
