/*
 * Checks the two decisions behind a click on the tray icon: whether another window covers ours,
 * and whether the main window is to be visible afterwards. Both are plain functions of their
 * arguments, so the tables need no real windows. The first result is an input of the second, since
 * a covered window is brought forward instead of hidden.
 */
#include <gtest/gtest.h>

#include "app/TrayToggle.h"

using namespace verbalynx;

namespace
{
// The four numbers are edges, not a position with a size: 50, 50, 300, 300 is 250 wide.
ZOrderWindow window (const char* className, int left, int top, int right, int bottom)
{
    return { className, left, top, right, bottom };
}
} // namespace

TEST (TrayToggle, CoveredWhenAnotherWindowAboveOverlapsOurs)
{
    const struct
    {
        const char* name;
        // Listed from the topmost window down. Only entries ahead of ours can cover it, and one
        // overlapping entry is enough, whatever lies between.
        std::vector<ZOrderWindow> below;
        bool covered;
    } cases[] = {
        { "nothing below", {}, false },
        { "ours on top", { window ("VERBALYNX_123", 0, 0, 100, 100), window ("Notepad", 0, 0, 100, 100) }, false },
        { "overlapping editor above ours", { window ("Notepad", 50, 50, 300, 300), window ("Other", 0, 0, 10, 10), window ("VERBALYNX_9", 0, 0, 100, 100) }, true },
        { "editor beside ours", { window ("Notepad", 200, 0, 300, 100), window ("VERBALYNX_9", 0, 0, 100, 100) }, false },
        { "edges only touch", { window ("Notepad", 100, 0, 200, 100), window ("VERBALYNX_9", 0, 0, 100, 100) }, false },
        { "none of ours below", { window ("Notepad", 0, 0, 100, 100), window ("Explorer", 0, 0, 100, 100) }, false },
        { "prefix compared with case", { window ("Notepad", 0, 0, 100, 100), window ("verbalynx_9", 0, 0, 100, 100) }, false },
        { "message window class does not count", { window ("Notepad", 0, 0, 100, 100), window ("VERBALYNXcs_9", 0, 0, 100, 100) }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isMainWindowCovered (c.below), c.covered) << c.name;
}

TEST (TrayToggle, ClickHidesAVisibleWindowAndShowsOtherwise)
{
    const struct
    {
        bool visible, covered;
        // A count of 1 stands for proxy mode and overrides the other two inputs.
        int tabs;
        bool visibleAfter;
    } cases[] = {
        { false, false, 4, true },  // hidden: show
        { true, false, 4, false },  // on top: hide
        { true, true, 4, true },    // covered: bring to front
        { true, false, 1, true },   // proxy mode: only ever shows
        { false, false, 1, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mainWindowVisibleAfterTrayClick (c.visible, c.covered, c.tabs), c.visibleAfter)
            << c.visible << c.covered << c.tabs;
}
