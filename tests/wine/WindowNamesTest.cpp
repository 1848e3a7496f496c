/*
 * Checks, through the Win32 API, the names that the toolkit's native windows carry. The first test
 * puts a component on the desktop and inspects its window; the second looks up the toolkit's
 * message window by title. Both read names back through the same helpers.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::String classNameOf (HWND window)
{
    // Zero-filled, so a failed call yields an empty string.
    wchar_t name[256] = {};
    GetClassNameW (window, name, 256);
    return juce::String (name);
}

juce::String titleOf (HWND window)
{
    wchar_t title[256] = {};
    GetWindowTextW (window, title, 256);
    return juce::String (title);
}

bool isPrefixThenNumber (const juce::String& text, const juce::String& prefix)
{
    // An empty rest needs its own test because containsOnly accepts it: "VERBALYNX_12" passes,
    // "VERBALYNX_" does not.
    const auto rest = text.fromFirstOccurrenceOf (prefix, false, false);
    return text.startsWith (prefix) && rest.isNotEmpty() && rest.containsOnly ("0123456789");
}
} // namespace

TEST (WindowNames, DesktopWindowsCarryTheProgramsClassStylesAndTitle)
{
    // Declared before the component so that it is destroyed after it.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component component ("some component name");
    component.setSize (50, 40);
    component.addToDesktop (0x800);

    const auto window = static_cast<HWND> (component.getWindowHandle());
    ASSERT_NE (window, nullptr);

    EXPECT_TRUE (isPrefixThenNumber (classNameOf (window), "VERBALYNX_")) << classNameOf (window);
    EXPECT_EQ (titleOf (window), "VERBALYNX");

    const auto style = static_cast<UINT> (GetClassLongPtrW (window, GCL_STYLE));
    EXPECT_EQ (style & (CS_OWNDC | CS_DROPSHADOW), static_cast<UINT> (CS_OWNDC | CS_DROPSHADOW));

    // Renaming the component does not change the native title.
    component.setName ("another name");
    EXPECT_EQ (titleOf (window), "VERBALYNX");
}

TEST (WindowNames, MessageWindowHasTheProgramsNames)
{
    juce::ScopedJuceInitialiser_GUI gui;

    // The single-instance notification is addressed to this title.
    const HWND window = FindWindowW (nullptr, L"VERBALYNXWindow");
    ASSERT_NE (window, nullptr);

    // FindWindowW searches other processes' windows too, so a match by title alone would not prove
    // ownership.
    DWORD process = 0;
    GetWindowThreadProcessId (window, &process);
    EXPECT_EQ (process, GetCurrentProcessId());
    EXPECT_TRUE (isPrefixThenNumber (classNameOf (window), "VERBALYNXcs_")) << classNameOf (window);
}
