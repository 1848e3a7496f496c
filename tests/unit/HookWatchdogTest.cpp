/*
 * Drives the watchdog one pass at a time against a fake system and checks its verdict: keep
 * checking, restart the program or leave. A pass sends a heartbeat, waits, and then judges the
 * answers that came in. The fake gives those answers through the same flags and library object
 * that the watchdog reads, and it counts what the watchdog asks of the system. No real hooks,
 * windows or waiting are involved, so a test sets the circumstances, calls runPass and looks at
 * the counters, the flags and the stored restart note.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureFakes.h"
#include "capture/HookWatchdog.h"

using namespace verbalynx;
using namespace verbalynx::testing;

namespace
{
// The system as the watchdog sees it. Each pass the test says what happens
// during the one-second wait: whether the hooks answer, the user is active,
// a 64-bit program is in front, and so on.
struct FakeSystem : WatchdogPort
{
    ForegroundProcess inspectForegroundProcess() override { ++inspections; return foreground; }
    void sendHeartbeat() override
    {
        ++heartbeats;
        // What the GUI thread and the input thread do with it when they work.
        if (messageHookWorks)
            library->alive = true;
        // Only the difference between the two times matters to the tests: a probeWaited of 999
        // gives 5000 and 5999, which still passes, while 1000 gives 5000 and 6000, which counts as
        // a stall.
        if (keyboardHookWorks)
            answerWatchdogProbe (*flags, 5000, 5000 + probeWaited);
    }
    // Returns at once instead of waiting. Whatever a test puts in duringWait therefore happens
    // after the heartbeat and before the verdict, which is the moment real user input would
    // arrive.
    bool waitForExitRequest (int ms) override
    {
        waited = ms;
        if (duringWait)
            duringWait();
        return exitRequested;
    }
    void closeCompanion (WindowHandle w) override { closed.push_back (w); }
    // Counts the attempt even when updaterStarts is false, so a failed start shows as one restart
    // without a quit.
    bool restartProgram() override { ++restarts; return updaterStarts; }
    void quit() override { ++quits; }

    // Both pointers have to be set before the first heartbeat, which writes through them; Rig does
    // so in its constructor.
    SupervisionFlags* flags = nullptr;
    FakeHookLibrary* library = nullptr;
    ForegroundProcess foreground;
    // keyboardHookWorks: the input thread answers its probe, after probeWaited ms.
    bool messageHookWorks = true, keyboardHookWorks = true, exitRequested = false, updaterStarts = true;
    std::uint64_t probeWaited = 3;
    std::function<void()> duringWait;
    int inspections = 0, heartbeats = 0, restarts = 0, quits = 0, waited = 0;
    std::vector<WindowHandle> closed;
};

// Connects a watchdog to its fakes. The watchdog is declared last because it is built from the
// members above it and works on them, so they must exist before it and outlive it.
struct Rig
{
    explicit Rig (bool vista = true, bool wow64 = false, bool justRestarted = false)
        : settings (true), watchdog (flags, library, system, settings, vista, wow64)
    {
        system.flags = &flags;
        system.library = &library;
        // The note has to be in the settings before begin(), which takes it from there into the
        // watchdog's justRestarted.
        settings.setValue (justRestartedKey, justRestarted);
        watchdog.begin();
    }

    SupervisionFlags flags;
    FakeHookLibrary library;
    FakeSystem system;
    juce::PropertySet settings;
    HookWatchdog watchdog;
};
} // namespace

TEST (HookWatchdog, JustRestartedNoteIsTakenOnce)
{
    Rig rig (true, false, true);
    EXPECT_TRUE (rig.watchdog.justRestarted);
    EXPECT_TRUE (rig.settings.containsKey (justRestartedKey));
    // The fallback is true, so a false result can come only from a stored value: the note was
    // overwritten, not removed.
    EXPECT_FALSE (rig.settings.getBoolValue (justRestartedKey, true));
}

TEST (HookWatchdog, WorkingHooksKeepTheProgramRunning)
{
    Rig rig;
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);

    EXPECT_EQ (rig.system.heartbeats, 3);
    EXPECT_EQ (rig.system.waited, 1000);
    EXPECT_EQ (rig.system.restarts, 0);
    // The pass takes the answers and clears them. Otherwise an answer from one pass would hide a
    // hook that died before the next.
    EXPECT_FALSE (rig.flags.heartbeatSeen);
    EXPECT_FALSE (rig.library.alive);
}

// Each row starts a fresh watchdog and runs one pass. A failure leads to a restart unless the
// program has just restarted, which keeps it from restarting over and over when a restart does not
// help.
TEST (HookWatchdog, VerdictsAndRestarts)
{
    const struct
    {
        const char* name;
        bool justRestarted, messageHook, keyboardHook, updaterStarts;
        HookWatchdog::Pass pass;
        int restarts;
        // The note is for the next start of the program, so it stays true only when a restart is
        // under way. If the updater cannot be started, the note is false again and justRestarted
        // becomes true instead, so this process does not try again after each failed pass.
        bool noteAfter;          // "Internal_JustRestartedMyself" after the pass
        bool justRestartedAfter;
    } table[] = {
        { "both hooks answer", false, true, true, true, HookWatchdog::Pass::keepChecking, 0, false, false },
        { "both answer after a restart: the guard is lifted", true, true, true, true, HookWatchdog::Pass::keepChecking, 0, false, false },
        { "the input thread does not answer", false, true, false, true, HookWatchdog::Pass::restarting, 1, true, false },
        { "the library's hook is gone", false, false, true, true, HookWatchdog::Pass::restarting, 1, true, false },
        { "nothing answers right after a restart", true, false, false, true, HookWatchdog::Pass::keepChecking, 0, false, true },
        { "the updater cannot be started", false, true, false, false, HookWatchdog::Pass::keepChecking, 1, false, true },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig (true, false, row.justRestarted);
        rig.system.messageHookWorks = row.messageHook;
        rig.system.keyboardHookWorks = row.keyboardHook;
        rig.system.updaterStarts = row.updaterStarts;

        EXPECT_EQ (rig.watchdog.runPass(), row.pass);
        EXPECT_EQ (rig.system.restarts, row.restarts);
        // The program quits only once the updater has started; otherwise it would end with nothing
        // to bring it back.
        EXPECT_EQ (rig.system.quits, row.pass == HookWatchdog::Pass::restarting ? 1 : 0);
        EXPECT_EQ (rig.settings.getBoolValue (justRestartedKey, false), row.noteAfter);
        EXPECT_EQ (rig.watchdog.justRestarted, row.justRestartedAfter);
    }
}

TEST (HookWatchdog, InputThreadJudgesItsOwnHooks)
{
    // What the input thread saw of itself since the last verdict. The window
    // in front plays no part, and no key is sent: input that the system does
    // not deliver (a program of higher integrity in front) proves nothing.
    const struct
    {
        const char* name;
        std::uint64_t probeWaited;
        // A stall is a span of at least 1000 ms: from 100 to 1100 is exactly that. The times are
        // unsigned, so 100 to 50 would wrap round to a huge span if it were subtracted without a
        // check.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> work; // started, ended
        bool restarts;
    } table[] = {
        { "answered at once, short hook calls", 3, { { 10, 11 }, { 20, 20 } }, false },
        { "answered late, but within the hook time-out", 999, {}, false },
        { "the probe waited a whole hook time-out", 1000, {}, true },
        { "a hook call held the thread for the hook time-out", 3, { { 10, 11 }, { 100, 1100 } }, true },
        { "a clock that went back is no stall", 3, { { 100, 50 } }, false },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        rig.system.probeWaited = row.probeWaited;
        // The work is noted before the pass, and the probe answered within the pass must not wipe
        // out a stall already seen.
        for (const auto& [started, ended] : row.work)
            noteInputThreadWork (rig.flags, started, ended);

        EXPECT_EQ (rig.watchdog.runPass(), row.restarts ? HookWatchdog::Pass::restarting : HookWatchdog::Pass::keepChecking);
        // The verdict uses up the stall whichever way it goes, so one stall cannot cause two
        // restarts.
        EXPECT_FALSE (rig.flags.inputThreadStalled);
    }
}

TEST (HookWatchdog, AStallIsHeldAgainstTheHooksAtTheNextVerdictAfterActivity)
{
    Rig rig;
    // The user typed while the thread stalled: that pass gives no verdict,
    // the next one, with the user idle, does.
    rig.system.duringWait = [&rig]
    {
        // 1500 ms is above the limit of 1000, so this alone is enough for a restart once a verdict
        // is given.
        noteInputThreadWork (rig.flags, 0, 1500);
        recordUserActivity (rig.flags, rig.library);
        // Runs once only, so that the second pass finds the user idle. Both hooks answer in that
        // pass, which leaves the remembered stall as its one reason to restart.
        rig.system.duringWait = nullptr;
    };
    EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);
    EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::restarting);
}

// The first two failures fall under the guard of the recent restart. The third pass succeeds and
// lifts it, so the fourth, failing in the same way as the first, restarts the program.
TEST (HookWatchdog, AfterARestartTheNextFailureAfterASuccessRestartsAgain)
{
    Rig rig (true, false, true);
    rig.system.keyboardHookWorks = false;
    EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);
    EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);
    rig.system.keyboardHookWorks = true;
    EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);
    rig.system.keyboardHookWorks = false;
    EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::restarting);
    EXPECT_EQ (rig.system.restarts, 1);
}

TEST (HookWatchdog, UserActivityPostponesEveryVerdict)
{
    Rig rig;
    // With both hooks dead, the first pass would restart the program if the activity did not hold
    // the verdict back.
    rig.system.messageHookWorks = rig.system.keyboardHookWorks = false;
    // The mouse moves all the time.
    rig.system.duringWait = [&rig] { recordUserActivity (rig.flags, rig.library); };

    for (int pass = 0; pass < 5; ++pass)
        EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);
    EXPECT_EQ (rig.system.restarts, 0);
}

TEST (HookWatchdog, NoHeartbeatWhileTheMonitorIsOff)
{
    // The watchdog's vista setting decides where the monitor state is read: from the supervision
    // flags when it is true, from the hook library when it is false.
    for (const bool vista : { true, false })
    {
        SCOPED_TRACE (vista ? "power notification" : "CBT hook");
        Rig rig (vista);
        rig.system.messageHookWorks = rig.system.keyboardHookWorks = false;
        if (vista)
            rig.flags.monitorOff = true;
        else
            rig.library.monitorOff = true; // kept by the library's CBT hook

        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);
        EXPECT_EQ (rig.system.heartbeats, 0);
        EXPECT_EQ (rig.system.restarts, 0);
    }
}

// With a 64-bit program in front the companion is judged in place of our own hooks. It is closed
// when it is registered, at least one of its two reports is absent and the program has not just
// restarted. None of the rows restarts the program itself.
TEST (HookWatchdog, Native64BitProgramInFront)
{
    // The handle is only stored and compared, so any non-null value will do.
    const WindowHandle companion = reinterpret_cast<WindowHandle> (0x900);
    const struct
    {
        const char* name;
        ForegroundProcess foreground;
        WindowHandle companionWindow;
        bool reportA, reportB, justRestarted;
        bool closesCompanion, inspected;
    } table[] = {
        { "no companion registered: no verdict", { true, true }, nullptr, false, false, false, false, true },
        { "the companion reported twice", { true, true }, companion, true, true, false, false, true },
        { "the companion missed a report", { true, true }, companion, true, false, false, true, true },
        { "just restarted: the companion is spared", { true, true }, companion, false, false, true, false, true },
        { "the process in front cannot be opened", { false, false }, companion, false, false, false, false, true },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig (true, true, row.justRestarted);
        rig.system.foreground = row.foreground;
        // Our own hooks are no use with a 64-bit program in front.
        rig.system.messageHookWorks = rig.system.keyboardHookWorks = false;
        rig.flags.companionWindow = row.companionWindow;
        rig.flags.companionAliveA = row.reportA;
        rig.flags.companionAliveB = row.reportB;

        EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::keepChecking);
        EXPECT_EQ (rig.system.restarts, 0);
        EXPECT_EQ (rig.system.closed, row.closesCompanion ? std::vector<WindowHandle> { companion } : std::vector<WindowHandle> {});
        EXPECT_EQ (rig.system.inspections, 1);
        // Both reports are cleared by the pass, so the companion has to give them afresh before
        // the next one.
        if (row.foreground.queried && row.foreground.native64)
        {
            EXPECT_FALSE (rig.flags.companionAliveA);
            EXPECT_FALSE (rig.flags.companionAliveB);
        }
    }
}

TEST (HookWatchdog, ThirtyTwoBitWindowsDoesNotInspectTheForeground)
{
    Rig rig (true, false);
    rig.watchdog.runPass();
    EXPECT_EQ (rig.system.inspections, 0);
}

TEST (HookWatchdog, ExitRequestEndsThePassBeforeAnyVerdict)
{
    Rig rig;
    // A dead hook would normally mean a restart; the request to exit has to win over it.
    rig.system.keyboardHookWorks = false;
    rig.system.exitRequested = true;
    EXPECT_EQ (rig.watchdog.runPass(), HookWatchdog::Pass::exitRequested);
    EXPECT_EQ (rig.system.restarts, 0);
}
