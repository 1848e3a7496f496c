#include "capture/HookWatchdog.h"

namespace verbalynx
{
void recordUserActivity (SupervisionFlags& flags, HookLibrary& hookLibrary)
{
    hookLibrary.setMonitorPoweredOff (false);
    flags.monitorOff = false;
    flags.skipNextHookCheck = true;
}

void noteInputThreadWork (SupervisionFlags& flags, std::uint64_t started, std::uint64_t ended)
{
    if (ended >= started && ended - started >= hookTimeoutAllowance)
        flags.inputThreadStalled = true;
}

void answerWatchdogProbe (SupervisionFlags& flags, std::uint64_t sent, std::uint64_t answered)
{
    noteInputThreadWork (flags, sent, answered);
    flags.heartbeatSeen = true;
}

HookWatchdog::HookWatchdog (SupervisionFlags& f, HookLibrary& h, WatchdogPort& p, juce::PropertySet& s,
                            bool vista, bool isWow64)
    : flags (f), hookLibrary (h), port (p), settings (s), vistaOrLater (vista), wow64 (isWow64)
{
}

void HookWatchdog::begin()
{
    justRestarted = settings.getBoolValue (justRestartedKey, false);
    settings.setValue (justRestartedKey, false);
}

HookWatchdog::Pass HookWatchdog::runPass()
{
    const ForegroundProcess foreground = wow64 ? port.inspectForegroundProcess() : ForegroundProcess {};

    // Before Vista the library's CBT hook is the only source of the monitor state.
    if (! vistaOrLater)
        flags.monitorOff = hookLibrary.monitorPoweredOff();

    if (! flags.monitorOff)
        port.sendHeartbeat();
    else
        flags.skipNextHookCheck = true;

    if (port.waitForExitRequest (hookCheckInterval))
        return Pass::exitRequested;

    if (flags.skipNextHookCheck.exchange (false))
        return Pass::keepChecking;

    if (! foreground.queried)
        return Pass::keepChecking;

    if (foreground.native64)
    {
        // Our hooks cannot reach a 64-bit process; the companion answers for it.
        const bool a = flags.companionAliveA.exchange (false);
        const bool b = flags.companionAliveB.exchange (false);
        const WindowHandle companion = flags.companionWindow;

        if (companion != nullptr)
        {
            if (a && b)
                justRestarted = false;
            else if (! justRestarted)
                port.closeCompanion (companion);
        }

        return Pass::keepChecking;
    }

    // Both must have answered: the library's message hook saw the heartbeat
    // in the GUI thread, and the input thread answered its probe without
    // having been held past the hook time-out since the last verdict.
    const bool alive = hookLibrary.isHookAlive();
    const bool answered = flags.heartbeatSeen.exchange (false);
    const bool stalled = flags.inputThreadStalled.exchange (false);
    const bool seen = answered && ! stalled;

    if (alive && seen)
    {
        justRestarted = false;
        return Pass::keepChecking;
    }

    if (justRestarted)
        return Pass::keepChecking;

    settings.setValue (justRestartedKey, true);

    if (port.restartProgram())
    {
        port.quit();
        return Pass::restarting;
    }

    // The updater could not be started: quitting now would leave the user
    // with no program at all. Keep running, and try again only after the
    // hooks have answered once.
    settings.setValue (justRestartedKey, false);
    justRestarted = true;
    return Pass::keepChecking;
}
} // namespace verbalynx
