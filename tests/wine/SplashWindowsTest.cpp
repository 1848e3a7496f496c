#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include <shellapi.h>

#include "NativeWindowChecks.h"
#include "ui/CSplashScreen.h"
#include "ui/InfoArrow.h"

using namespace verbalynx;
using namespace nativewindow;

namespace
{
bool regionCutsCorners (const juce::Component& c)
{
    const RECT r = boundsOf (c);
    HRGN region = CreateRectRgn (0, 0, 0, 0);
    const int type = GetWindowRgn (static_cast<HWND> (c.getWindowHandle()), region);
    const bool cut = type == COMPLEXREGION && ! PtInRegion (region, 0, 0)
                     && PtInRegion (region, widthOf (r) / 2, heightOf (r) / 2);
    DeleteObject (region);
    return cut;
}

// The region reaches every edge of the native window, whatever its scale.
void expectRegionBoxIsTheWindow (const juce::Component& c)
{
    const RECT r = boundsOf (c);
    const RECT box = regionBoxOf (c);
    EXPECT_EQ (box.left, 0);
    EXPECT_EQ (box.top, 0);
    EXPECT_EQ (box.right, widthOf (r));
    EXPECT_EQ (box.bottom, heightOf (r));
}

// The dark pixels of the window's own painting in a band of rows, away from
// the rounded corners (an opaque window's snapshot is black there).
juce::Range<int> inkColumns (juce::Component& c, int top, int bottom)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds());
    int first = -1, last = -1;

    for (int x = 24; x < image.getWidth() - 24; ++x)
        for (int y = top; y < bottom; ++y)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 128 && pixel.getBrightness() < 0.4f)
            {
                if (first < 0)
                    first = x;

                last = x;
                break;
            }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

struct SplashWindows : ::testing::Test
{
    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// The main monitor (logical pixels) with a taskbar 40 wide on one side.
struct TaskbarSide
{
    const char* name;
    TaskbarEdge edge;
    int angle;
};

const TaskbarSide sides[] = {
    { "bottom", TaskbarEdge::bottom, 0 },
    { "top", TaskbarEdge::top, 180 },
    { "left", TaskbarEdge::left, -90 },
    { "right", TaskbarEdge::right, 90 },
};

ScreenArea mainMonitor()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto r = display != nullptr ? display->totalArea : juce::Rectangle<int> (0, 0, 1280, 1024);
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

Taskbar taskbarAt (TaskbarEdge edge, int thickness = 40)
{
    const auto m = mainMonitor();
    Taskbar t;
    t.edge = edge;
    t.monitor = m;

    switch (edge)
    {
        case TaskbarEdge::bottom: t.bounds = { m.left, m.bottom() - thickness, m.width, thickness }; break;
        case TaskbarEdge::top:    t.bounds = { m.left, m.top, m.width, thickness }; break;
        case TaskbarEdge::left:   t.bounds = { m.left, m.top, thickness, m.height }; break;
        case TaskbarEdge::right:  t.bounds = { m.right() - thickness, m.top, thickness, m.height }; break;
    }

    return t;
}
} // namespace

TEST_F (SplashWindows, PositionedShowPreparesAHiddenShapedWindow)
{
    juce::Component::SafePointer<CSplashScreen> splash (new CSplashScreen (nullptr));
    splash->show (100, 120, "ArrowInfoDesktop", card (80, 60), {}, true);

    ASSERT_NE (splash->getPeer(), nullptr);
    EXPECT_FALSE (splash->isVisible());
    EXPECT_FALSE (IsWindowVisible (static_cast<HWND> (splash->getWindowHandle())));
    EXPECT_TRUE (splash->isAlwaysOnTop());
    EXPECT_EQ (splash->getName(), "ArrowInfoDesktop");
    EXPECT_EQ (splash->getBounds(), juce::Rectangle<int> (100, 120, 80, 60));
    EXPECT_EQ (widthOf (boundsOf (*splash)), physical (80));
    EXPECT_TRUE (regionCutsCorners (*splash));
    expectRegionBoxIsTheWindow (*splash);

    // Only a deletion request ends it, within a timer period or two.
    pump (200);
    EXPECT_NE (splash.getComponent(), nullptr);
    splash->requestDeletion();
    pump (200);
    EXPECT_EQ (splash.getComponent(), nullptr);
}

TEST_F (SplashWindows, ToolkitShowCentresAVisibleWindowWithItsTextAboveTheBottom)
{
    juce::Component::SafePointer<CSplashScreen> splash (new CSplashScreen (nullptr));
    splash->show ("Aktualisiere", card (440, 260), 1000000, true, true, "Aktualisiere 1.74 --> 1.75");

    ASSERT_NE (splash->getPeer(), nullptr);
    EXPECT_TRUE (splash->isVisible());
    EXPECT_TRUE (IsWindowVisible (static_cast<HWND> (splash->getWindowHandle())));
    EXPECT_TRUE (splash->isAlwaysOnTop());
    EXPECT_FALSE (splash->hasKeyboardFocus (true));

    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (splash->getBounds(), display->userArea.withSizeKeepingCentre (440, 260));
    EXPECT_EQ (widthOf (boundsOf (*splash)), physical (440));
    EXPECT_TRUE (regionCutsCorners (*splash));
    expectRegionBoxIsTheWindow (*splash);

    // The text sits on a base line 60 above the bottom, centred: ink in the
    // band just above the base line, none below it down to the edge.
    const int baseLine = 260 - 60;
    const auto ink = inkColumns (*splash, baseLine - 14, baseLine);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2, 220, 3);
    EXPECT_GT (ink.getLength(), 150);
    EXPECT_TRUE (inkColumns (*splash, baseLine + 6, 260).isEmpty());

    // The minimum time does not end the window: only the request does.
    splash->requestDeletion();
    pump (200);
    EXPECT_EQ (splash.getComponent(), nullptr);
}

TEST_F (SplashWindows, ArrowIsPreparedHiddenAndTurnedForEachTaskbarSide)
{
    for (const auto& side : sides)
    {
        SCOPED_TRACE (side.name);
        bool busy = true;
        const auto taskbar = taskbarAt (side.edge);
        InfoArrow arrow (nullptr, busy, [&] { return taskbar; });

        EXPECT_FALSE (busy);
        // The shipped arrow, trimmed to its opaque area.
        ASSERT_EQ (arrow.getArrow().getWidth(), 179);
        ASSERT_EQ (arrow.getArrow().getHeight(), 338);
        EXPECT_EQ (arrow.getAngle(), side.angle);

        auto* splash = arrow.getSplash();
        ASSERT_NE (splash, nullptr);
        EXPECT_FALSE (splash->isVisible());
        EXPECT_EQ (splash->getName(), InfoArrow::windowTitle);

        const auto expected = placeArrow (taskbar, 179, 338);
        const bool quarter = side.angle == 90 || side.angle == -90;
        EXPECT_EQ (splash->getBounds(), juce::Rectangle<int> (expected.left, expected.top, quarter ? 338 : 179, quarter ? 179 : 338));
        EXPECT_EQ (widthOf (boundsOf (*splash)), physical (quarter ? 338 : 179));
        expectRegionBoxIsTheWindow (*splash);

        // The window shows the arrow turned pixel by pixel.
        const auto& shown = splash->getImage();
        const auto& original = arrow.getArrow();

        for (const auto& point : { juce::Point<int> (89, 0), juce::Point<int> (89, 330), juce::Point<int> (10, 100), juce::Point<int> (170, 250) })
        {
            int x = point.x, y = point.y;

            if (side.angle == 180)       y = 337 - point.y;
            else if (side.angle == -90)  { x = 337 - point.y; y = point.x; }
            else if (side.angle == 90)   { x = point.y; y = point.x; }

            EXPECT_EQ (shown.getPixelAt (x, y).getARGB(), original.getPixelAt (point.x, point.y).getARGB())
                << point.x << "," << point.y;
        }
    }
}

TEST_F (SplashWindows, ArrowKeepsItsWindowOnlyWhileTheTaskbarStaysWhereItIs)
{
    Taskbar taskbar = taskbarAt (TaskbarEdge::bottom);
    bool busy = false;
    InfoArrow arrow (nullptr, busy, [&] { return taskbar; });
    juce::Component::SafePointer<CSplashScreen> first (arrow.getSplash());
    ASSERT_NE (first.getComponent(), nullptr);

    // Nothing moved: the prepared window stays.
    arrow.update();
    EXPECT_EQ (arrow.getSplash(), first.getComponent());

    // A taller taskbar at the bottom (two rows, another resolution): the
    // same side, but the arrow moves with its edge, in a new window.
    taskbar = taskbarAt (TaskbarEdge::bottom, 80);
    arrow.update();
    pump (200);
    EXPECT_EQ (first.getComponent(), nullptr);
    ASSERT_NE (arrow.getSplash(), nullptr);
    EXPECT_EQ (arrow.getSplash()->getBottom(), taskbar.bounds.top);
    juce::Component::SafePointer<CSplashScreen> second (arrow.getSplash());

    // The taskbar moved to the left: a new window, turned; the old one goes.
    taskbar = taskbarAt (TaskbarEdge::left);
    arrow.update();
    pump (200);
    EXPECT_EQ (second.getComponent(), nullptr);
    ASSERT_NE (arrow.getSplash(), nullptr);
    EXPECT_EQ (arrow.getAngle(), -90);
    EXPECT_EQ (arrow.getSplash()->getWidth(), 338);
    EXPECT_EQ (arrow.getSplash()->getX(), taskbar.bounds.right());
}

// The arrow the program prepares: where the shell says the taskbar is
// (Wine reports an auto-hidden one along the bottom), its tip on the
// taskbar's inner edge at the tray's end, in the system's real pixels.
TEST_F (SplashWindows, ArrowTipTouchesTheTaskbarTheShellReports)
{
    APPBARDATA data {};
    data.cbSize = sizeof (data);
    ASSERT_NE (SHAppBarMessage (ABM_GETTASKBARPOS, &data), 0u);
    ASSERT_EQ (data.uEdge, static_cast<UINT> (ABE_BOTTOM)) << "the checks below are for a taskbar at the bottom";

    bool busy = false;
    InfoArrow arrow (nullptr, busy);
    auto* splash = arrow.getSplash();
    ASSERT_NE (splash, nullptr);
    EXPECT_EQ (arrow.getAngle(), 0);

    // The picture points down, its tip in the middle of its bottom edge.
    const RECT r = boundsOf (*splash);
    EXPECT_NEAR (r.bottom, data.rc.top, 1);
    // The right end of the taskbar is the tray's: the tip is 190 - 179 / 2
    // logical pixels left of it.
    EXPECT_NEAR ((r.left + r.right) / 2, data.rc.right - physical (190) + physical (179) / 2, 2);
    EXPECT_LE (r.right, data.rc.right);
    expectRegionBoxIsTheWindow (*splash);
}

TEST_F (SplashWindows, BlinkShowsTheArrowForAMomentWhileBusy)
{
    bool busy = false;
    InfoArrow arrow (nullptr, busy, [] { return taskbarAt (TaskbarEdge::bottom); });
    auto* splash = arrow.getSplash();
    ASSERT_NE (splash, nullptr);

    // What the message loop sees while the blink lets it run.
    struct Watcher : juce::Timer
    {
        bool& busy;
        CSplashScreen* splash;
        int busyTicks = 0, visibleTicks = 0, ticks = 0;
        double firstVisibleAt = 0, lastVisibleAt = 0;

        Watcher (bool& b, CSplashScreen* s) : busy (b), splash (s) { startTimer (20); }
        void timerCallback() override
        {
            ++ticks;
            busyTicks += busy ? 1 : 0;

            if (IsWindowVisible (static_cast<HWND> (splash->getWindowHandle())))
            {
                ++visibleTicks;
                lastVisibleAt = juce::Time::getMillisecondCounterHiRes();
                if (firstVisibleAt == 0)
                    firstVisibleAt = lastVisibleAt;
            }
        }
    } watcher (busy, splash);

    arrow.blink();
    watcher.stopTimer();

    EXPECT_GT (watcher.ticks, 0);
    EXPECT_EQ (watcher.busyTicks, watcher.ticks);
    EXPECT_GT (watcher.visibleTicks, 0);
    EXPECT_LT (watcher.visibleTicks, watcher.ticks);
    // The loop ran for the whole time the arrow was up (about 900 ms), not
    // only for its first paint: the blink never sleeps on this thread.
    EXPECT_GE (watcher.lastVisibleAt - watcher.firstVisibleAt, 600.0);
    EXPECT_FALSE (busy);
    EXPECT_EQ (arrow.getSplash(), splash);
    EXPECT_FALSE (splash->isVisible());
}

TEST_F (SplashWindows, DestroyingTheArrowRemovesItsWindow)
{
    bool busy = false;
    auto arrow = std::make_unique<InfoArrow> (nullptr, busy);
    juce::Component::SafePointer<CSplashScreen> splash (arrow->getSplash());
    ASSERT_NE (splash.getComponent(), nullptr);

    arrow.reset();
    pump (200);
    EXPECT_EQ (splash.getComponent(), nullptr);
}
