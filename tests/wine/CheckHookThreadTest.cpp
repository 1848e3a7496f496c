#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>

#include "capture/CheckHookThread.h"
#include "hooklib/HookProtocol.h"
#include "TestWindow.h"

using namespace verbalynx;

namespace
{
std::atomic<int> heartbeats { 0 };

LRESULT CALLBACK heartbeatProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == hook::MSG_HEARTBEAT)
    {
        ++heartbeats;
        return 1;
    }
    return DefWindowProcW (window, message, wParam, lParam);
}

struct QuietLibrary : HookLibrary
{
    void setClipboardCopyImportant (bool) override {}
    void setMonitorPoweredOff (bool) override {}
    bool monitorPoweredOff() override { return false; }
    bool isHookAlive() override { return true; }
};
} // namespace

TEST (CheckHookThread, TearDownAnswersTheHeartbeatItIsWaitingFor)
{
    heartbeats = 0;
    const HWND window = createTestWindow (L"VerbalynxWatchdogTest", heartbeatProc);
    ASSERT_NE (window, nullptr);
    SupervisionFlags flags;
    QuietLibrary library;
    juce::PropertySet settings;

    auto watchdog = std::make_unique<CCheckHookThread> (window, flags, library, settings, false, nullptr, nullptr);

    // This thread handles no messages: the watchdog's first heartbeat stays
    // pending, the watchdog inside SendMessageW, until tear-down.
    bool pending = false;
    for (int i = 0; i < 2000 && ! pending; ++i)
    {
        pending = (HIWORD (GetQueueStatus (QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
        if (! pending)
            Sleep (5);
    }
    ASSERT_TRUE (pending) << "the watchdog sent no heartbeat";
    EXPECT_EQ (heartbeats, 0);

    // Tear-down serves it and lets the thread end by itself; killing the
    // thread instead would leave the heartbeat unanswered.
    watchdog.reset();
    EXPECT_EQ (heartbeats, 1);

    DestroyWindow (window);
}
