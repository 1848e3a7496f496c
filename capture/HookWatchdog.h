#pragma once

#include <cstdint>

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
    // The heartbeat's two legs: a probe posted to the input thread, which
    // answers it on its own (answerWatchdogProbe), and SendMessageW (main
    // window, MSG_HEARTBEAT, 0, MESSAGE_TAG), which the hook library's message
    // hook sees in the GUI thread; returns once the GUI thread has handled it.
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

// The input thread's own account of its hooks. The system removes a
// low-level hook, without telling its program, only when the hook's thread
// keeps it waiting past the hook time-out (LowLevelHooksTimeout, at most one
// second since Windows 10 1709; a hook is removed after repeated time-outs).
// The input thread does nothing but serve its two hooks, so what it can see of
// itself decides: it answered the watchdog's probe, and nothing held it for a
// second or longer since the last verdict. Neither depends on the window in
// front, on input reaching any program, or on synthetic keys, which the
// system blocks silently while a program of higher integrity is in front.
inline constexpr std::uint64_t hookTimeoutAllowance = 1000; // milliseconds

// A stretch of the input thread's own work (a hook call, a command): one as
// long as the allowance may have cost the hooks.
void noteInputThreadWork (SupervisionFlags& flags, std::uint64_t started, std::uint64_t ended);

// The watchdog's probe, posted at `sent`, answered by the input thread at
// `answered` (milliseconds of one clock). A probe that waited as long as the
// allowance tells of a thread that could not serve its hooks meanwhile.
void answerWatchdogProbe (SupervisionFlags& flags, std::uint64_t sent, std::uint64_t answered);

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
