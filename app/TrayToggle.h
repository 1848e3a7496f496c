#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace verbalynx
{
// A visible top-level window as the tray click sees it.
struct ZOrderWindow
{
    juce::String className;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Whether the visible main window is covered by another application's
// window. `below` lists the visible windows under the foreground window, top
// first. The first of them covers ours when it is not one of our windows and
// overlaps the first of our windows further down.
bool isMainWindowCovered (const std::vector<ZOrderWindow>& below);

// The tray click's verdict: whether the main window is to be visible after
// the click. In proxy mode (fewer than three tabs) the click only shows it.
bool mainWindowVisibleAfterTrayClick (bool visible, bool covered, int settingsTabCount);

// The class-name prefix of every window of the program.
inline constexpr const char* windowClassPrefix = "VERBALYNX_";
} // namespace verbalynx
