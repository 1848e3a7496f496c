#pragma once

#include <juce_core/juce_core.h>

#include "capture/CaptureState.h"
#include "capture/HookLibrary.h"

namespace verbalynx
{
// What the watchdog learned about the process in front (64-bit Windows only).
struct ForegroundProcess
{
    bool queried = true;   // false: the process could not be opened, no verdict this pass
    bool native64 = false; // a 64-bit process, out of reach of our 32-bit hooks
};

// The watchdog's view of the system. CCheckHookThread provides the real one.
class WatchdogPort
{
public:
    virtual ~WatchdogPort() = default;
    virtual ForegroundProcess inspectForegroundProcess() = 0;
    // SendMessageW (main window, MSG_HEARTBEAT, 0, MESSAGE_TAG): returns once
    // the GUI thread has handled it, heartbeat key included.
    virtual void sendHeartbeat() = 0;
    // Waits up to the given time; true when the thread is to end.
    virtual bool waitForExitRequest (int milliseconds) = 0;
    virtual void closeCompanion (WindowHandle companionWindow) = 0;
    // Restarts through the updater (plain restart); true when it was started.
    virtual bool restartProgram() = 0;
    virtual void quit() = 0;
};

inline constexpr const char* justRestartedKey = "Internal_JustRestartedMyself";
inline constexpr int hookCheckInterval = 1000;

// Every key or mouse event is user activity: the monitor is on, and the next
// verdict is skipped (a busy user may starve the heartbeat).
void recordUserActivity (SupervisionFlags& flags, HookLibrary& hookLibrary);

// The watchdog's rules: one heartbeat a second, a verdict on the hooks, and a
// restart of the program when they stopped working, guarded against loops.
class HookWatchdog
{
public:
    HookWatchdog (SupervisionFlags& flags, HookLibrary& hookLibrary, WatchdogPort& port,
                  juce::PropertySet& settings, bool vistaOrLater, bool wow64);

    // Takes the "just restarted" note of the previous run and clears it.
    void begin();

    enum class Pass
    {
        keepChecking,
        exitRequested,
        restarting   // the program is quitting; the thread ends
    };

    Pass runPass();

    // Failed verdicts are tolerated until one check succeeds.
    bool justRestarted = false;

private:
    SupervisionFlags& flags;
    HookLibrary& hookLibrary;
    WatchdogPort& port;
    juce::PropertySet& settings;
    const bool vistaOrLater;
    const bool wow64;
};
} // namespace verbalynx
