#pragma once

#include <windows.h>

#include "capture/CaptureController.h"

namespace verbalynx
{
// How long a message to another program's window may take before the
// capture gives up on it (a window whose thread has stopped answering for
// five seconds is given up on at once).
inline constexpr UINT sendTimeoutMilliseconds = 1000;

// The real capture port: the clipboard-viewer chain and the window calls of
// user32.
class CapturePortWin32 : public CapturePort
{
public:
    explicit CapturePortWin32 (HWND mainWindow);

    WindowHandle mainWindow() override;
    WindowHandle clipboardViewer() override;
    void leaveClipboardChain (WindowHandle next) override;
    WindowHandle joinClipboardChain (bool& lastErrorNegative) override;
    void reportChainFailure() override;
    WindowHandle foregroundWindow() override;
    juce::String windowClassName (WindowHandle window) override;
    WindowHandle findWindow (const juce::String& className, const juce::String& title) override;
    bool haveSameWindowRect (WindowHandle a, WindowHandle b) override;
    std::intptr_t sendMessage (WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void notifyWindow (WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void setKeyStateDown (std::uint16_t virtualKey, bool down) override;

    HWND window;
};

// Brings a window in front of all others without leaving it topmost (the
// last step of showing the settings with the hotkey and Space).
void bringToFront (HWND window);
} // namespace verbalynx
