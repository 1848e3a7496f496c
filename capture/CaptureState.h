#pragma once

#include <atomic>
#include <cstdint>

#include <juce_core/juce_core.h>

#include "capture/ClipboardBackup.h"
#include "capture/KeyCodes.h"
#include "hooklib/HookProtocol.h"

namespace verbalynx
{
// A native window handle, opaque to the rules (HWND on Windows).
using WindowHandle = void*;

// Flags shared among the GUI thread, the input thread (the low-level hooks)
// and the watchdog thread. Each is a single lock-free byte (or pointer)
// written by one side and cleared by the other; a lost race costs at most one
// watchdog pass.
struct SupervisionFlags
{
    std::atomic<bool> monitorOff { false };
    std::atomic<bool> skipNextHookCheck { false };
    // The input thread answered the watchdog's probe since the last verdict.
    std::atomic<bool> heartbeatSeen { false };
    // The input thread was held for a hook time-out or longer since the last
    // verdict: the system may have removed its hooks.
    std::atomic<bool> inputThreadStalled { false };
    std::atomic<bool> companionAliveA { false };
    std::atomic<bool> companionAliveB { false };
    std::atomic<WindowHandle> companionWindow { nullptr };
};

// The keyboard hook's fields of the main window. The hook runs on the input
// thread; the few fields that the GUI thread also writes are atomic.
struct KeyboardHookState
{
    // Shared with the GUI thread: the settings choose the hotkey, the bubble
    // reports what is on screen, and the capture's own key sequences add to
    // the events the hook lets through.
    std::atomic<std::uint16_t> hotkeyVirtualKey { keys::leftWin };
    std::atomic<int> passThroughCount { 0 }; // own injected events still to be let through
    // The number of the result the bubble shows, 0 while it is hidden. An
    // Escape names the result it was meant for, so it never hides a newer one.
    std::atomic<std::uint32_t> bubbleOnScreen { 0 };

    // The input thread's own.
    bool hotkeyHeld = false;            // the hotkey is down and its press was swallowed
    bool chordActive = false;           // another key came while the hotkey was held
    bool swallowHotkeyRelease = false;  // pressed during a capture: swallow the release too
    bool swallowEscapeRelease = false;  // an Escape press was taken: swallow its release

    bool bubbleShown() const noexcept { return bubbleOnScreen.load() != 0; }

    // On the GUI thread, when the bubble shows a result or goes away.
    void setBubbleShown (bool shown) noexcept
    {
        if (shown && ++resultsShown == 0)
            ++resultsShown;
        bubbleOnScreen = shown ? resultsShown : 0u;
    }

private:
    std::uint32_t resultsShown = 0; // GUI thread only
};

// The capture controller's fields of the main window.
struct CaptureState
{
    bool expectingSelection = false;      // clipboard notifications belong to a capture
    bool awaitingSentinel = false;        // the sentinel's own notification is still to come
    bool reinjectHotkeyOnTimeout = false; // started by the hotkey: re-send it on timeout
    // Set by the keyboard hook on the input thread, cleared by the GUI thread
    // when the capture ends; while set, hotkey presses are swallowed.
    std::atomic<bool> captureInProgress { false };
    WindowHandle nextClipboardViewer = nullptr;
    bool inClipboardChain = false;        // joined, at start-up or by a trigger; left at exit
    WindowHandle foregroundWindowAtCapture = nullptr;
    WindowHandle busyCursorWindow = nullptr;
    ClipboardBackup clipboardBackup;
    int detectionTimeout = 500;           // "TimeoutDetection", milliseconds
    bool infoArrowRunning = false;        // kept up to date by the notification-area arrow
};
} // namespace verbalynx
