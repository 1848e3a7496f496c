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

// Flags shared between the GUI thread and the watchdog thread. Each is a
// single lock-free byte (or pointer) written by one side and cleared by the
// other; a lost race costs at most one watchdog pass.
struct SupervisionFlags
{
    std::atomic<bool> monitorOff { false };
    std::atomic<bool> skipNextHookCheck { false };
    std::atomic<bool> heartbeatSeen { false };
    std::atomic<bool> companionAliveA { false };
    std::atomic<bool> companionAliveB { false };
    std::atomic<WindowHandle> companionWindow { nullptr };
};

// The keyboard hook's fields of the main window.
struct KeyboardHookState
{
    std::uint16_t hotkeyVirtualKey = keys::leftWin;
    // The watchdog's heartbeat key, chosen at start for the system we run on.
    std::uint16_t heartbeatVirtualKey = static_cast<std::uint16_t> (hook::HEARTBEAT_KEY);
    bool hotkeyHeld = false;            // the hotkey is down and its press was swallowed
    bool chordActive = false;           // another key came while the hotkey was held
    int passThroughCount = 0;           // own injected events still to be let through
    bool swallowHotkeyRelease = false;  // pressed during a capture: swallow the release too
    bool swallowEscapeRelease = false;  // an Escape press was taken: swallow its release
    bool bubbleShown = false;           // kept up to date by the bubble
};

// The capture controller's fields of the main window.
struct CaptureState
{
    bool expectingSelection = false;      // clipboard notifications belong to a capture
    bool awaitingSentinel = false;        // the sentinel's own notification is still to come
    bool reinjectHotkeyOnTimeout = false; // started by the hotkey: re-send it on timeout
    bool captureInProgress = false;       // set by the keyboard hook; hotkey presses are swallowed
    WindowHandle nextClipboardViewer = nullptr;
    bool inClipboardChain = false;        // joined, at start-up or by a trigger; left at exit
    WindowHandle foregroundWindowAtCapture = nullptr;
    WindowHandle busyCursorWindow = nullptr;
    ClipboardBackup clipboardBackup;
    int detectionTimeout = 500;           // "TimeoutDetection", milliseconds
    bool infoArrowRunning = false;        // kept up to date by the notification-area arrow
};
} // namespace verbalynx
