#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "capture/WindowsVersion.h"
#include "engine/SentMessageWait.h"
#include "hooklib/HookProtocol.h"
#include "TestWindow.h"

using namespace verbalynx;

// A request on the worker while the GUI thread waits: the low-level hook and
// messages sent from other threads are served at once, posted messages wait.
namespace
{
constexpr UINT sentMessage = WM_APP + 1, postedMessage = WM_APP + 2;
std::atomic<int> sentHandled { 0 }, postedHandled { 0 };
std::atomic<bool> hookSeen { false };
DWORD waitingThread = 0;
// A key that reaches low-level hooks under Wine; the test's hook keeps it
// from every application.
constexpr WORD testKey = VK_F13;

LRESULT CALLBACK countingProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == sentMessage)
        return ++sentHandled;
    if (message == postedMessage)
        return ++postedHandled;
    return DefWindowProcW (window, message, wParam, lParam);
}

LRESULT CALLBACK keyHook (int code, WPARAM wParam, LPARAM lParam)
{
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*> (lParam);

    if (code == HC_ACTION && event->vkCode == testKey)
    {
        // Called on the thread that installed the hook: the waiting one.
        if (GetCurrentThreadId() == waitingThread)
            hookSeen = true;
        return 1;
    }

    return CallNextHookEx (nullptr, code, wParam, lParam);
}

// Stands in for libcurl on the worker: it types a key and sends a message
// to the waiting thread's window, as the desktop and the watchdog would
// while a translation waits for the network.
struct DesktopDuringRequest : HttpClient
{
    juce::String get (const juce::String&, const juce::String&, int& resultCode, juce::MemoryBlock*) override
    {
        INPUT key[2] {};
        key[0].type = key[1].type = INPUT_KEYBOARD;
        key[0].ki.wVk = key[1].ki.wVk = testKey;
        key[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput (2, key, sizeof (INPUT));

        for (int i = 0; i < 1000 && ! hookSeen; ++i)
            Sleep (10);
        hookSeenDuringRequest = hookSeen.load();

        DWORD_PTR result = 0;
        sendAnswered = SendMessageTimeoutW (window, sentMessage, 0, 0, SMTO_NORMAL, 10000, &result) != 0 && result == 1;
        postedBeforeTheEnd = postedHandled.load();

        resultCode = transportOk;
        return "done";
    }

    HWND window = nullptr;
    bool hookSeenDuringRequest = false, sendAnswered = false;
    int postedBeforeTheEnd = -1;
};
} // namespace

TEST (SentMessageWait, TheWaitingThreadServesHooksAndSentMessagesButNotPostedOnes)
{
    waitingThread = GetCurrentThreadId();
    sentHandled = postedHandled = 0;
    hookSeen = false;

    const HWND window = createTestWindow (L"VerbalynxSentMessageWaitTest", countingProc);
    ASSERT_NE (window, nullptr);
    const HHOOK hook = SetWindowsHookExW (WH_KEYBOARD_LL, keyHook, GetModuleHandleW (nullptr), 0);
    ASSERT_NE (hook, nullptr);
    PostMessageW (window, postedMessage, 0, 0);

    DesktopDuringRequest desktop;
    desktop.window = window;
    SentMessageRequestWait wait;
    {
        OffThreadHttpClient client (desktop, wait);
        int code = -1;
        EXPECT_EQ (client.get ("http://svc.test/", "", code), "done");
        EXPECT_EQ (code, transportOk);
    }

    EXPECT_TRUE (desktop.hookSeenDuringRequest);
    EXPECT_TRUE (desktop.sendAnswered);
    EXPECT_EQ (desktop.postedBeforeTheEnd, 0);
    EXPECT_EQ (postedHandled, 0);

    // The posted message was only kept waiting.
    MSG message;
    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW (&message);
    EXPECT_EQ (postedHandled, 1);

    UnhookWindowsHookEx (hook);
    DestroyWindow (window);
}
