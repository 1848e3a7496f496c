/*
 * Runs the hook watchdog on its own thread and carries out the system calls it asks for. run()
 * gives the HookWatchdog this object as its port and repeats passes until one asks to stop or the
 * thread is told to exit. The finished event links run() to the destructor, which waits on it
 * before it stops the thread and closes the handle.
 */
#include "capture/CheckHookThread.h"

#include <juce_events/juce_events.h>

#include "engine/SentMessageWait.h"
#include "hooklib/HookProtocol.h"

namespace verbalynx
{
bool isRunningUnderWow64()
{
    // A failed query counts as not running under WOW64.
    BOOL wow64 = FALSE;
    return IsWow64Process (GetCurrentProcess(), &wow64) && wow64;
}
} // namespace verbalynx

CCheckHookThread::CCheckHookThread (HWND window, verbalynx::SupervisionFlags& f, verbalynx::HookLibrary& h,
                                    juce::PropertySet& s, bool isWow64, std::function<bool()> restartProgram,
                                    std::function<void()> probe)
    : juce::Thread ("Verbalynx Check Hook Thread"),
      mainWindow (window), flags (f), hookLibrary (h), settings (s), wow64 (isWow64),
      vista (verbalynx::isVistaOrLater()), restart (std::move (restartProgram)), probeInputThread (std::move (probe)),
      finished (CreateEventW (nullptr, TRUE, FALSE, nullptr))
{
    // Set before the thread starts, so the first pass cannot see old values. The start comes last
    // because run() uses the members at once.
    flags.monitorOff = false;
    flags.skipNextHookCheck = false;
    startThread (juce::Thread::Priority::normal);
}

CCheckHookThread::~CCheckHookThread()
{
    // The notify ends a wait() in waitForExitRequest early, so shutdown does not sit out the rest
    // of the interval.
    signalThreadShouldExit();
    notify();

    // The thread may be inside its heartbeat, a SendMessageW to this very
    // thread: serve it while waiting. The kill of stopThread stays the last
    // resort for a thread stuck elsewhere.
    if (finished != nullptr)
        verbalynx::waitServingSentMessages (finished, 5000);

    stopThread (2000);

    // Closed only after stopThread, since the thread signals this handle on its way out.
    if (finished != nullptr)
        CloseHandle (finished);
}

void CCheckHookThread::run()
{
    // Declared before the watchdog and so destroyed after it: once the event is set, the watchdog
    // is gone too.
    struct SignalWhenOver
    {
        HANDLE event;
        ~SignalWhenOver()
        {
            if (event != nullptr)
                SetEvent (event);
        }
    } signalWhenOver { finished };

    verbalynx::HookWatchdog watchdog (flags, hookLibrary, *this, settings, vista, wow64);
    watchdog.begin();

    // Our synthetic keys must not keep the screen saver away.
    BOOL blocked = FALSE;
    if (SystemParametersInfoW (SPI_GETBLOCKSENDINPUTRESETS, 0, &blocked, 0) && ! blocked)
        SystemParametersInfoW (SPI_SETBLOCKSENDINPUTRESETS, 1, nullptr, 0);

    while (! threadShouldExit())
        if (watchdog.runPass() != verbalynx::HookWatchdog::Pass::keepChecking)
            break;
}

verbalynx::ForegroundProcess CCheckHookThread::inspectForegroundProcess()
{
    verbalynx::ForegroundProcess result;
    DWORD processId = 0;
    GetWindowThreadProcessId (GetForegroundWindow(), &processId);

    // The limited right exists from Vista on and is granted for more processes than the full one;
    // older systems know only the full right.
    const DWORD access = vista ? PROCESS_QUERY_LIMITED_INFORMATION : PROCESS_QUERY_INFORMATION;
    const HANDLE process = OpenProcess (access, FALSE, processId);

    // Without a foreground window processId stays 0, which OpenProcess refuses, so that case also
    // ends here as not queried.
    if (process == nullptr)
    {
        result.queried = false;
        return result;
    }

    BOOL processWow64 = FALSE;
    if (IsWow64Process (process, &processWow64) && ! processWow64)
        result.native64 = true;

    CloseHandle (process);
    return result;
}

void CCheckHookThread::sendHeartbeat()
{
    // Posted first: the send below waits for the GUI thread, which may be busy.
    if (probeInputThread != nullptr)
        probeInputThread();

    SendMessageW (mainWindow, verbalynx::hook::MSG_HEARTBEAT, 0, static_cast<LPARAM> (verbalynx::hook::MESSAGE_TAG));
}

bool CCheckHookThread::waitForExitRequest (int milliseconds)
{
    // wait() may return early through notify(), so the exit flag decides the answer, not the
    // elapsed time.
    wait (milliseconds);
    return threadShouldExit();
}

void CCheckHookThread::closeCompanion (verbalynx::WindowHandle companionWindow)
{
    // Another program's window: never wait on it for good.
    DWORD_PTR result = 0;
    SendMessageTimeoutW (static_cast<HWND> (companionWindow), WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 5000, &result);
}

bool CCheckHookThread::restartProgram()
{
    return restart != nullptr && restart();
}

// Only asks the message loop to end, so it returns to the watchdog thread before the program is
// over.
void CCheckHookThread::quit()
{
    juce::JUCEApplicationBase::quit();
}
