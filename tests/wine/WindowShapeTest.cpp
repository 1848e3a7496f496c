#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "NativeWindowChecks.h"
#include "app/WindowShape.h"

using namespace nativewindow;

namespace
{
// The region spans the whole native window, whatever its real size, and
// cuts the picture's transparent corners out of it.
void expectShapedAcrossTheWholeWindow (const juce::Component& c)
{
    const RECT window = boundsOf (c);
    const RECT box = regionBoxOf (c);
    EXPECT_EQ (box.left, 0);
    EXPECT_EQ (box.top, 0);
    EXPECT_EQ (box.right, widthOf (window));
    EXPECT_EQ (box.bottom, heightOf (window));

    HRGN region = CreateRectRgn (0, 0, 0, 0);
    ASSERT_EQ (GetWindowRgn (static_cast<HWND> (c.getWindowHandle()), region), COMPLEXREGION);
    EXPECT_FALSE (PtInRegion (region, 0, 0));
    EXPECT_FALSE (PtInRegion (region, widthOf (window) - 1, heightOf (window) - 1));
    EXPECT_TRUE (PtInRegion (region, widthOf (window) / 2, heightOf (window) / 2));
    EXPECT_TRUE (PtInRegion (region, widthOf (window) - 1, heightOf (window) / 2));
    EXPECT_TRUE (PtInRegion (region, widthOf (window) / 2, heightOf (window) - 1));
    DeleteObject (region);
}

struct ShapedWindow : juce::Component
{
    ShapedWindow()
    {
        setOpaque (true);
        addToDesktop (0);
    }

    WindowShape shape { *this };
};

struct WindowShapes : ::testing::Test
{
    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};
} // namespace

// A run on a scaled screen says so (VERBALYNX_TEST_DPI), and the screen
// must then really be scaled, or the run would prove nothing.
TEST_F (WindowShapes, TheScreenHasTheScaleTheRunAsksFor)
{
    const auto dpi = juce::SystemStats::getEnvironmentVariable ("VERBALYNX_TEST_DPI", {}).getIntValue();

    if (dpi == 0)
        GTEST_SKIP() << "VERBALYNX_TEST_DPI is not set";

    using GetDpiForSystemFunction = UINT (WINAPI*) ();
    const auto getDpiForSystem = reinterpret_cast<GetDpiForSystemFunction> (
        reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"user32.dll"), "GetDpiForSystem")));
    ASSERT_NE (getDpiForSystem, nullptr);
    EXPECT_EQ (static_cast<int> (getDpiForSystem()), dpi);
    EXPECT_DOUBLE_EQ (screenScale(), dpi / 96.0);

    ShapedWindow window;
    window.setBounds (100, 100, 200, 100);
    EXPECT_EQ (widthOf (boundsOf (window)), juce::roundToInt (200 * dpi / 96.0));
}

TEST_F (WindowShapes, TheRegionCoversTheWholeWindowAtEachSize)
{
    const struct
    {
        int width, height;
    } sizes[] = { { 580, 590 }, { 230, 96 }, { 179, 338 }, { 41, 37 } };

    ShapedWindow window;

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        window.shape.setImageAndBounds (card (size.width, size.height), { 60, 40, size.width, size.height });
        EXPECT_EQ (widthOf (boundsOf (window)), physical (size.width));
        expectShapedAcrossTheWholeWindow (window);
    }

    // New bounds alone: the same picture stretched to the new size.
    window.setBounds (60, 40, 300, 200);
    expectShapedAcrossTheWholeWindow (window);
}

TEST_F (WindowShapes, AMonitorOfAnotherScaleCutsTheRegionAgain)
{
    ShapedWindow window;
    window.shape.setImageAndBounds (card (200, 120), { 80, 60, 200, 120 });
    window.setVisible (true);
    pump (100);
    const RECT before = boundsOf (window);
    const auto hwnd = static_cast<HWND> (window.getWindowHandle());

    // What the system tells a window dragged onto a monitor of twice the
    // scale: the new DPI and the bounds it suggests there.
    const int dpi = juce::roundToInt (2 * 96 * screenScale());
    RECT suggested { before.left, before.top, before.left + 2 * widthOf (before), before.top + 2 * heightOf (before) };
    SendMessageW (hwnd, WM_DPICHANGED, MAKEWPARAM (dpi, dpi), reinterpret_cast<LPARAM> (&suggested));
    pump (100);

    // The native window doubles, and so does its region. (With one monitor
    // the toolkit also reads the new size as a larger logical one; on a
    // real second monitor only the scale tells.)
    EXPECT_EQ (widthOf (boundsOf (window)), 2 * widthOf (before));
    expectShapedAcrossTheWholeWindow (window);
}

TEST_F (WindowShapes, ANewNativeWindowIsShapedToo)
{
    ShapedWindow window;
    window.shape.setImageAndBounds (card (160, 100), { 80, 60, 160, 100 });
    const auto first = window.getWindowHandle();

    // Other window flags: the toolkit makes a new native window.
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ASSERT_NE (window.getWindowHandle(), first);
    expectShapedAcrossTheWholeWindow (window);
}

TEST_F (WindowShapes, ACutForTheSameRealSizeIsNotRepeated)
{
    ShapedWindow window;
    window.shape.setImageAndBounds (card (160, 100), { 80, 60, 160, 100 });
    const auto cut = window.shape.getCutSize();
    EXPECT_EQ (cut.getWidth(), physical (160));

    // A move keeps the size: the region is left as it is.
    HRGN marker = CreateRectRgn (0, 0, 5, 5);
    SetWindowRgn (static_cast<HWND> (window.getWindowHandle()), marker, FALSE);
    window.setTopLeftPosition (120, 90);
    EXPECT_EQ (regionBoxOf (window).right, 5);

    // A new size cuts it again.
    window.setSize (170, 100);
    expectShapedAcrossTheWholeWindow (window);
}
