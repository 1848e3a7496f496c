#pragma once

#include <windows.h>

#include <thread>

#include "capture/LowLevelHooks.h"

namespace verbalynx
{
// The thread of the low-level keyboard and mouse hooks. The system calls a
// low-level hook on the thread that installed it, and every key and pointer
// event of the desktop waits for that call; on Windows a hook that keeps it
// waiting past the hook time-out is removed without a word. So the hooks live
// here, on a thread that runs nothing but its own message loop: whatever the
// GUI thread does (a capture, a layout, a clipboard owner that renders
// slowly) never holds up the desktop's input. The hook shares a few atomic
// flags with the GUI thread and posts its commands to the main window.
//
// The thread also answers the watchdog's probe, which is how the watchdog
// learns that the hooks are served (answerWatchdogProbe).
class InputThread
{
public:
    InputThread (KeyboardHook& keyboard, UserActivity& mouse, SupervisionFlags& flags);
    // Removes both hooks on their thread and ends it.
    ~InputThread();

    // Starts the thread and installs both hooks there; returns once they are
    // in place (or could not be set). True when both were set.
    bool start();

    // Posts the watchdog's probe, stamped with the time it was sent.
    void probe();

    // For the end-to-end test of the watchdog: after `delay` milliseconds the
    // thread is held for longer than the hook time-out, then its keyboard
    // hook is removed behind its back, as Windows does with a hook that timed
    // out (Wine never removes one).
    void dropKeyboardHookAfter (int delayMilliseconds);

    DWORD threadId() const noexcept { return id; }

private:
    void run();
    void handleCommand (const MSG& message);

    KeyboardHook& keyboard;
    UserActivity& mouse;
    SupervisionFlags& flags;
    HANDLE ready = nullptr;
    DWORD id = 0;
    HHOOK keyboardHook = nullptr;
    HHOOK mouseHook = nullptr;
    UINT_PTR dropTimer = 0; // the thread timer of the test seam
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (InputThread)
};
} // namespace verbalynx
