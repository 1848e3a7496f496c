/*
 * Shows the tray icon and turns a press on it into showing, raising or hiding the main window.
 * mouseDown gathers the state of the desktop, lets the functions of TrayToggle decide on plain
 * data, and applies their verdict to the owner.
 */
#include "TaskbarComponent.h"

#include <windows.h>

#include "MainWinVerbalynxComponent.h"
#include "app/ResourceImage.h"
#include "app/TrayToggle.h"

namespace
{
constexpr int resourceTrayIcon = 113;

// The visible windows under the foreground window, top first.
std::vector<verbalynx::ZOrderWindow> visibleWindowsBelowForeground()
{
    std::vector<verbalynx::ZOrderWindow> windows;
    HWND window = GetForegroundWindow();

    // The walk steps on before it looks, so the foreground window itself is not listed. Without a
    // foreground window the list stays empty.
    while (window != nullptr && (window = GetWindow (window, GW_HWNDNEXT)) != nullptr)
    {
        if (! IsWindowVisible (window))
            continue;

        // A longer class name is cut to 63 characters, which still leaves its start for the prefix
        // test.
        wchar_t className[64] = {};
        GetClassNameW (window, className, 64);
        WINDOWINFO info {};
        info.cbSize = sizeof (info);
        GetWindowInfo (window, &info);
        windows.push_back ({ juce::String (className), info.rcWindow.left, info.rcWindow.top,
                             info.rcWindow.right, info.rcWindow.bottom });
    }

    return windows;
}

// A plain icon, used when the image resource is missing.
juce::Image makeFallbackIcon()
{
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff2b6cb0));
    g.fillRoundedRectangle (0.5f, 0.5f, 15.0f, 15.0f, 3.0f);
    return image;
}
} // namespace

TaskbarComponent::TaskbarComponent (MainWinVerbalynxComponent& ownerWindow)
    : owner (ownerWindow),
      icon (loadImageResource (resourceTrayIcon, verbalynx::resourceType::png, false))
{
    if (! icon.isValid())
        icon = makeFallbackIcon();

    setIconImage (icon, icon);
    setIconTooltip ("Verbalynx!");
}

TaskbarComponent::~TaskbarComponent() = default;

void TaskbarComponent::mouseDown (const juce::MouseEvent&)
{
    const bool visible = owner.isVisible();
    // A hidden window cannot be covered, so the walk over the desktop is skipped for it.
    const bool covered = visible && verbalynx::isMainWindowCovered (visibleWindowsBelowForeground());
    const bool show = verbalynx::mainWindowVisibleAfterTrayClick (visible, covered, owner.settingsTabCount());

    owner.setVisible (show);

    // A covered window is already visible, so setVisible changes nothing for it; this call is what
    // raises it.
    if (show)
        owner.toFront (true);
}
