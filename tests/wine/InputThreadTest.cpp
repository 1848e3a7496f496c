#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "capture/CheckHookThread.h"
#include "capture/InputThread.h"
#include "hooklib/HookProtocol.h"
#include "TestWindow.h"

using namespace verbalynx;

// The low-level hooks on a thread of their own: they are served while the
// thread that started them (the GUI thread) handles nothing at all, and the
// watchdog learns that from the input thread itself, without a single
// synthetic key.
namespace
{
struct AliveLibrary : HookLibrary
{
    void setClipboardCopyImportant (bool) override {}
    void setMonitorPoweredOff (bool) override {}
    bool monitorPoweredOff() override { return false; }
    bool isHookAlive() override { return true; }
};

std::vector<UINT_PTR> commands;
std::atomic<int> heartbeats { 0 };

LRESULT CALLBACK mainProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        commands.push_back (wParam);
        return 0;
    }

    if (message == hook::MSG_HEARTBEAT)
        return ++heartbeats;

    return DefWindowProcW (window, message, wParam, lParam);
}

// Waits without handling any message, as a busy GUI thread does.
template <typename Condition>
bool waitWithoutPumping (Condition done, int milliseconds = 10000)
{
    for (int waited = 0; waited < milliseconds && ! done(); waited += 5)
        Sleep (5);
    return done();
}

template <typename Condition>
bool pumpUntil (Condition done, int milliseconds = 10000)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG> (milliseconds);

    while (! done() && GetTickCount64() < end)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW (&message);
        MsgWaitForMultipleObjects (0, nullptr, FALSE, 10, QS_ALLINPUT);
    }

    return done();
}

// Counts every key event on the desktop, with a hook of a thread of its own.
struct KeyWitness
{
    KeyWitness()
    {
        thread = CreateThread (nullptr, 0, &KeyWitness::run, this, 0, &threadId);
        while (! ready)
            Sleep (1);
    }

    ~KeyWitness()
    {
        PostThreadMessageW (threadId, WM_QUIT, 0, 0);
        WaitForSingleObject (thread, 10000);
        CloseHandle (thread);
    }

    static LRESULT CALLBACK log (int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION)
            ++events;
        return CallNextHookEx (nullptr, code, wParam, lParam);
    }

    static DWORD WINAPI run (void* self)
    {
        auto& witness = *static_cast<KeyWitness*> (self);
        MSG message;
        PeekMessageW (&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        const HHOOK hook = SetWindowsHookExW (WH_KEYBOARD_LL, log, GetModuleHandleW (nullptr), 0);
        witness.ready = true;
        while (GetMessageW (&message, nullptr, 0, 0) > 0)
            DispatchMessageW (&message);
        UnhookWindowsHookEx (hook);
        return 0;
    }

    static inline std::atomic<int> events { 0 };
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    std::atomic<bool> ready { false };
};

struct Rig
{
    Rig()
    {
        // F12 (hotkey index 14), in place of the Windows key.
        state.hotkeyVirtualKey = 0x7B;
        commands.clear();
        heartbeats = 0;
    }

    ~Rig()
    {
        input.reset();
        DestroyWindow (window);
    }

    // Under Wine the first synthetic keys of a fresh X session can go
    // missing: F13 until the hook has seen one.
    bool hookSeesKeys()
    {
        const SyntheticKey f13[] = { { 0x7C, false }, { 0x7C, true } };

        for (int attempt = 0; attempt < 20 && ! flags.skipNextHookCheck; ++attempt)
        {
            port.sendKeys (f13, 2);
            waitWithoutPumping ([&] { return flags.skipNextHookCheck.load(); }, 500);
        }

        return flags.skipNextHookCheck.exchange (false);
    }

    void tapHotkey()
    {
        const SyntheticKey tap[] = { { 0x7B, false }, { 0x7B, true } };
        port.sendKeys (tap, 2);
    }

    HWND window = createTestWindow (L"VerbalynxInputThreadTest", mainProc);
    KeyboardHookState state;
    CaptureState capture;
    SupervisionFlags flags;
    AliveLibrary library;
    KeyboardPortWin32 port { window };
    KeyboardHook keyboardHook { state, capture, flags, library, port };
    UserActivity activity { flags, library };
    std::unique_ptr<InputThread> input = std::make_unique<InputThread> (keyboardHook, activity, flags);
};
} // namespace

TEST (InputThread, HooksAreServedWhileTheGuiThreadHandlesNothing)
{
    Rig rig;
    ASSERT_TRUE (rig.input->start());
    ASSERT_NE (rig.input->threadId(), GetCurrentThreadId());
    ASSERT_TRUE (rig.hookSeesKeys());

    // This thread sends the tap and then handles no message: the hook runs
    // on the input thread all the same and fires the capture.
    rig.tapHotkey();
    EXPECT_TRUE (waitWithoutPumping ([&] { return rig.capture.captureInProgress.load(); }));

    // Its command waits in this thread's queue, in order behind the key-state marks.
    EXPECT_TRUE (pumpUntil ([] { return ! commands.empty(); }));
    EXPECT_EQ (commands, (std::vector<UINT_PTR> { hook::CMD_CAPTURE }));

    // Keys handed over to the input thread go out from there, and this
    // thread does not wait for them.
    rig.capture.captureInProgress = false;
    rig.port.sendFromThread (rig.input->threadId());
    rig.tapHotkey();
    EXPECT_TRUE (waitWithoutPumping ([&] { return rig.capture.captureInProgress.load(); }));
    EXPECT_TRUE (pumpUntil ([] { return commands.size() == 2; }));
    rig.port.sendFromThread (0);
}

TEST (InputThread, AnswersTheWatchdogsProbeByItself)
{
    Rig rig;
    ASSERT_TRUE (rig.input->start());

    rig.input->probe();
    EXPECT_TRUE (waitWithoutPumping ([&] { return rig.flags.heartbeatSeen.load(); }));
    EXPECT_FALSE (rig.flags.inputThreadStalled);
}

TEST (InputThread, TheTestSeamHoldsTheThreadPastTheTimeOutAndTakesItsKeyboardHook)
{
    Rig rig;
    ASSERT_TRUE (rig.input->start());
    ASSERT_TRUE (rig.hookSeesKeys());

    rig.input->dropKeyboardHookAfter (10);
    EXPECT_TRUE (waitWithoutPumping ([&] { return rig.flags.inputThreadStalled.load(); }));

    // The keyboard hook is gone: a tap no longer reaches the rules.
    rig.input->probe();
    ASSERT_TRUE (waitWithoutPumping ([&] { return rig.flags.heartbeatSeen.load(); }));
    rig.tapHotkey();
    pumpUntil ([] { return false; }, 300); // anything that would come, comes now
    EXPECT_FALSE (rig.capture.captureInProgress);
    EXPECT_TRUE (commands.empty());
}

// Stands in for Windows blocking every synthetic key (a program of higher
// integrity in front): the real watchdog's verdicts rest on the probe alone,
// so a run of checks keeps the program, and not one key is sent for them.
TEST (InputThread, TheWatchdogKeepsTheProgramWithoutSendingAnyKey)
{
    KeyWitness witness;
    const int eventsBefore = KeyWitness::events;
    Rig rig;
    ASSERT_TRUE (rig.input->start());
    juce::PropertySet settings;
    std::atomic<int> restarts { 0 };

    {
        CCheckHookThread watchdog (rig.window, rig.flags, rig.library, settings, false,
                                   [&restarts] { ++restarts; return true; }, [&rig] { rig.input->probe(); });

        // Three verdicts: the third heartbeat is sent after the second verdict.
        EXPECT_TRUE (pumpUntil ([] { return heartbeats >= 4; }, 30000));
    }

    EXPECT_EQ (restarts, 0);
    EXPECT_EQ (KeyWitness::events, eventsBefore);
}
