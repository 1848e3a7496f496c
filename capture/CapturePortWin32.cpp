/*
 * Carries out the capture's requests as user32 calls on the main window or on a window the caller
 * names. The object keeps only the main window's handle, so the caller must store the successor
 * that joinClipboardChain returns and hand it back to leaveClipboardChain. Messages to other
 * windows either wait with a time limit or do not wait for an answer.
 */
#include "capture/CapturePortWin32.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "capture/LowLevelHooks.h"

namespace verbalynx
{
namespace
{
HWND asHwnd (WindowHandle w) { return static_cast<HWND> (w); }
} // namespace

CapturePortWin32::CapturePortWin32 (HWND mainWindow) : window (mainWindow) {}

WindowHandle CapturePortWin32::mainWindow() { return window; }

WindowHandle CapturePortWin32::clipboardViewer() { return GetClipboardViewer(); }

void CapturePortWin32::leaveClipboardChain (WindowHandle next)
{
    ChangeClipboardChain (window, asHwnd (next));
}

WindowHandle CapturePortWin32::joinClipboardChain (bool& lastErrorNegative)
{
    // SetClipboardViewer returns null both when it fails and when the chain was empty, so the last
    // error has to tell them apart. Without this reset, a code left by an earlier call could pass
    // for a failure.
    SetLastError (0);
    const HWND successor = SetClipboardViewer (window);
    // An ordinary code such as 5 stays positive and gives false; codes from 0x80000000 up turn
    // negative and give true.
    lastErrorNegative = static_cast<LONG> (GetLastError()) < 0;
    return successor;
}

void CapturePortWin32::reportChainFailure()
{
    MessageBoxW (nullptr, TRANS ("Clipboard Chain konnte nicht initialisiert werden!").toWideCharPointer(),
                 L"Verbalynx", MB_SETFOREGROUND);
}

WindowHandle CapturePortWin32::foregroundWindow() { return GetForegroundWindow(); }

juce::String CapturePortWin32::windowClassName (WindowHandle w)
{
    wchar_t name[256] = {};
    GetClassNameW (asHwnd (w), name, 255);
    return juce::String (name);
}

WindowHandle CapturePortWin32::findWindow (const juce::String& className, const juce::String& title)
{
    return FindWindowW (className.toWideCharPointer(), title.toWideCharPointer());
}

bool CapturePortWin32::haveSameWindowRect (WindowHandle a, WindowHandle b)
{
    RECT ra {}, rb {};

    // Without this check, two failed calls would leave both rectangles at zero and compare as
    // equal.
    if (! GetWindowRect (asHwnd (a), &ra) || ! GetWindowRect (asHwnd (b), &rb))
        return false;

    return ra.left == rb.left && ra.top == rb.top && ra.right == rb.right && ra.bottom == rb.bottom;
}

std::intptr_t CapturePortWin32::sendMessage (WindowHandle w, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // While it waits, this thread still handles what is sent to it (the
    // hooks); a hung application costs at most the time-out, never the
    // desktop's input.
    DWORD_PTR result = 0;
    // On a time-out or failure the result normally stays 0, which the caller cannot tell from a
    // window that answered 0.
    SendMessageTimeoutW (asHwnd (w), message, static_cast<WPARAM> (wParam), static_cast<LPARAM> (lParam),
                         SMTO_NORMAL | SMTO_ABORTIFHUNG, sendTimeoutMilliseconds, &result);
    return static_cast<std::intptr_t> (result);
}

void CapturePortWin32::notifyWindow (WindowHandle w, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    SendNotifyMessageW (asHwnd (w), message, static_cast<WPARAM> (wParam), static_cast<LPARAM> (lParam));
}

void CapturePortWin32::setKeyStateDown (std::uint16_t virtualKey, bool down)
{
    setThreadKeyStateDown (virtualKey, down);
}

void bringToFront (HWND window)
{
    // Passing through the topmost group lifts the window over the ordinary ones; the second call
    // drops it from that group but leaves it above them.
    SetWindowPos (window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos (window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}
} // namespace verbalynx
