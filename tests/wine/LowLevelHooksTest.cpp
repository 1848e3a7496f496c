#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "capture/LowLevelHooks.h"
#include "capture/WindowsVersion.h"
#include "hooklib/HookProtocol.h"
#include "TestWindow.h"

using namespace verbalynx;

// The real keyboard port and hook procedure: SendInput runs the program's
// own events through its own low-level hook, and the rules see them.
namespace
{
struct NoLibrary : HookLibrary
{
    void setClipboardCopyImportant (bool) override {}
    void setMonitorPoweredOff (bool) override {}
    bool monitorPoweredOff() override { return false; }
    bool isHookAlive() override { return false; }
};

std::vector<UINT_PTR> commands;

LRESULT CALLBACK mainProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        commands.push_back (wParam);
        return 0;
    }
    return DefWindowProcW (window, message, wParam, lParam);
}

// Low-level hooks are called while the installing thread pumps messages.
template <typename Condition>
bool pumpUntil (Condition done, int rounds = 200)
{
    for (int i = 0; i < rounds && ! done(); ++i)
    {
        MSG msg;
        while (PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&msg);
            DispatchMessageW (&msg);
        }
        if (! done())
            Sleep (10);
    }
    return done();
}

struct Rig
{
    Rig()
    {
        // F12 (hotkey index 14), in place of the Windows key.
        state.hotkeyVirtualKey = 0x7B;
        keyboardHookProcedure (-1, 0, reinterpret_cast<LPARAM> (&keyboardHook));
        hook = installLowLevelHook (WH_KEYBOARD_LL, keyboardHookProcedure);
        commands.clear();
    }

    ~Rig()
    {
        if (hook != nullptr)
            UnhookWindowsHookEx (hook);
        keyboardHookProcedure (-1, 0, 0);
        DestroyWindow (window);
    }

    HWND window = createTestWindow (L"VerbalynxLowLevelHookTest", mainProc);
    KeyboardHookState state;
    CaptureState capture;
    SupervisionFlags flags;
    NoLibrary library;
    KeyboardPortWin32 port { window };
    KeyboardHook keyboardHook { state, capture, flags, library, port };
    HHOOK hook = nullptr;
};
} // namespace

// Under Wine the first synthetic keys of a fresh X session can go missing:
// F13 until the hook has seen one.
bool hookSeesKeys (Rig& rig)
{
    const SyntheticKey f13[] = { { 0x7C, false }, { 0x7C, true } };

    for (int attempt = 0; attempt < 20 && ! rig.flags.skipNextHookCheck; ++attempt)
    {
        rig.port.sendKeys (f13, 2);
        pumpUntil ([&] { return rig.flags.skipNextHookCheck.load(); }, 50);
    }

    return rig.flags.skipNextHookCheck.exchange (false);
}

TEST (LowLevelHooks, HotkeyTapPostsACaptureAndResendPassesThrough)
{
    Rig rig;
    ASSERT_NE (rig.hook, nullptr);
    ASSERT_TRUE (hookSeesKeys (rig));
    commands.clear();

    // A lone press and release of the hotkey fires a capture.
    const SyntheticKey tap[] = { { 0x7B, false }, { 0x7B, true } };
    rig.port.sendKeys (tap, 2);
    EXPECT_TRUE (pumpUntil ([] { return ! commands.empty(); }));
    EXPECT_EQ (commands, (std::vector<UINT_PTR> { hook::CMD_CAPTURE }));
    EXPECT_TRUE (rig.capture.captureInProgress);

    // The re-sent hotkey reaches the system and fires nothing.
    rig.capture.captureInProgress = false;
    commands.clear();
    rig.keyboardHook.resendHotkey();
    EXPECT_TRUE (pumpUntil ([&] { return rig.state.passThroughCount == 0; }));
    pumpUntil ([] { return false; }, 30); // anything posted late would show now
    EXPECT_TRUE (commands.empty());
    EXPECT_FALSE (rig.state.hotkeyHeld);
    EXPECT_FALSE (rig.capture.captureInProgress);
}
