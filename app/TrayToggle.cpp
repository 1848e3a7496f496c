/*
 * Decides what a tray click does to the main window, from plain values and without system calls.
 * The result of isMainWindowCovered is meant as the covered argument of
 * mainWindowVisibleAfterTrayClick.
 */
#include "TrayToggle.h"

namespace verbalynx
{
namespace
{
bool isOurWindow (const ZOrderWindow& window)
{
    return window.className.startsWith (windowClassPrefix);
}
} // namespace

bool isMainWindowCovered (const std::vector<ZOrderWindow>& below)
{
    if (below.empty() || isOurWindow (below.front()))
        return false;

    const auto& first = below.front();

    for (size_t i = 1; i < below.size(); ++i)
    {
        if (! isOurWindow (below[i]))
            continue;

        const auto& ours = below[i];
        const int width = juce::jmin (first.right, ours.right) - juce::jmax (first.left, ours.left);
        const int height = juce::jmin (first.bottom, ours.bottom) - juce::jmax (first.top, ours.top);
        // The first of our windows decides alone; later ones are not tried. Windows that merely
        // touch, one ending at x = 100 where the other starts, give width 0 and do not count.
        return width > 0 && height > 0;
    }

    return false;
}

bool mainWindowVisibleAfterTrayClick (bool visible, bool covered, int settingsTabCount)
{
    if (settingsTabCount < 3)
        return true;

    const bool shown = visible && ! covered;
    return ! shown;
}
} // namespace verbalynx
