#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "ui/CSplashScreen.h"
#include "ui/InfoArrow.h"

using namespace verbalynx;

// JUCE's own step of its message loop (the same one the program's loop runs).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            Sleep (5);
}

// A picture with transparent corners: a white rounded card on nothing.
juce::Image card (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 20.0f);
    return image;
}

RECT windowRect (const juce::Component& c)
{
    RECT r {};
    GetWindowRect (static_cast<HWND> (c.getWindowHandle()), &r);
    return r;
}

bool regionCutsCorners (const juce::Component& c)
{
    HRGN region = CreateRectRgn (0, 0, 0, 0);
    const int type = GetWindowRgn (static_cast<HWND> (c.getWindowHandle()), region);
    const bool cut = type == COMPLEXREGION && ! PtInRegion (region, 0, 0)
                     && PtInRegion (region, c.getWidth() / 2, c.getHeight() / 2);
    DeleteObject (region);
    return cut;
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

// Work and full areas of a 1280 x 1024 screen with a taskbar on one side.
struct TaskbarSide
{
    const char* name;
    ScreenArea work;
    int angle;
};

const ScreenArea fullScreen { 0, 0, 1280, 1024 };
const TaskbarSide sides[] = {
    { "bottom", { 0, 0, 1280, 984 }, 0 },
    { "top", { 0, 40, 1280, 984 }, 180 },
    { "left", { 60, 0, 1220, 1024 }, -90 },
    { "right", { 0, 0, 1220, 1024 }, 90 },
};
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
    EXPECT_TRUE (regionCutsCorners (*splash));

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
    const RECT r = windowRect (*splash);
    EXPECT_EQ (r.right - r.left, 440);
    EXPECT_TRUE (regionCutsCorners (*splash));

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
        InfoArrow arrow (nullptr, busy, [&] (ScreenArea& work, ScreenArea& full) { work = side.work; full = fullScreen; });

        EXPECT_FALSE (busy);
        // The shipped arrow, trimmed to its opaque area.
        ASSERT_EQ (arrow.getArrow().getWidth(), 179);
        ASSERT_EQ (arrow.getArrow().getHeight(), 338);
        EXPECT_EQ (arrow.getAngle(), side.angle);

        auto* splash = arrow.getSplash();
        ASSERT_NE (splash, nullptr);
        EXPECT_FALSE (splash->isVisible());
        EXPECT_EQ (splash->getName(), InfoArrow::windowTitle);

        const auto expected = placeArrow (side.work, fullScreen, 179, 338);
        const bool quarter = side.angle == 90 || side.angle == -90;
        EXPECT_EQ (splash->getBounds(), juce::Rectangle<int> (expected.left, expected.top, quarter ? 338 : 179, quarter ? 179 : 338));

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

TEST_F (SplashWindows, ArrowKeepsItsWindowForTheSameSideAndRebuildsItForANewOne)
{
    ScreenArea work = sides[0].work;
    bool busy = false;
    InfoArrow arrow (nullptr, busy, [&] (ScreenArea& w, ScreenArea& full) { w = work; full = fullScreen; });
    juce::Component::SafePointer<CSplashScreen> first (arrow.getSplash());

    // A taller taskbar at the bottom: same side, the prepared window stays.
    work.height = 900;
    arrow.update();
    EXPECT_EQ (arrow.getSplash(), first.getComponent());
    EXPECT_EQ (first->getY(), 984 - 338);

    // The taskbar moved to the left: a new window, turned; the old one goes.
    work = sides[2].work;
    arrow.update();
    pump (200);
    EXPECT_EQ (first.getComponent(), nullptr);
    ASSERT_NE (arrow.getSplash(), nullptr);
    EXPECT_EQ (arrow.getAngle(), -90);
    EXPECT_EQ (arrow.getSplash()->getWidth(), 338);
}

TEST_F (SplashWindows, BlinkShowsTheArrowForAMomentWhileBusy)
{
    bool busy = false;
    InfoArrow arrow (nullptr, busy, [] (ScreenArea& work, ScreenArea& full) { work = sides[0].work; full = fullScreen; });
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
