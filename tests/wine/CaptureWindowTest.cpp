/*
 * Runs two captures through one test window: one ends in a translation, the other in a time-out.
 * The window procedure is swapped for captureWindowProc, and what the test writes to the clipboard
 * comes back to that window as viewer-chain messages. No message loop runs, so the controller has
 * to react within the clipboard calls and SendMessageW, and each expectation follows directly. The
 * steps build on one another: the second capture has to bring back the text that was written
 * before the first.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "capture/CapturePortWin32.h"
#include "capture/CaptureWindowProc.h"
#include "capture/ClipboardWin32.h"
#include "hooklib/HookProtocol.h"
#include "TestWindow.h"

using namespace verbalynx;

// The capture controller behind the real window procedure, clipboard and
// clipboard-viewer chain. Only the keystrokes are recorded instead of sent.
namespace
{
struct RecordingKeyboard : KeyboardPort
{
    void sendKeys (const SyntheticKey* keys, int count) override { sent.insert (sent.end(), keys, keys + count); }
    void setKeyStateDown (std::uint16_t, bool) override {}
    void postToMainWindow (unsigned, std::uintptr_t) override {}
    void notifyMainWindow (unsigned, std::uintptr_t, std::intptr_t) override {}
    bool mainWindowIsForeground() override { return false; }
    std::vector<SyntheticKey> sent;
};

// One object plays three of the controller's partners, so it is passed to the constructor three
// times. Its timers only set a flag and no time-out ever fires, which is why the test calls
// onCaptureTimeout itself.
struct Recorder : HookLibrary, CaptureTimers, CaptureHost
{
    void setClipboardCopyImportant (bool b) override { copyImportant = b; }
    void setMonitorPoweredOff (bool) override {}
    bool monitorPoweredOff() override { return false; }
    bool isHookAlive() override { return false; }

    void startCaptureTimeout (int) override { captureRunning = true; }
    void stopCaptureTimeout() override { captureRunning = false; }
    bool captureTimeoutRunning() override { return captureRunning; }
    void startCursorTimeout (int) override {}
    void stopCursorTimeout() override {}

    void translateCapturedText (const juce::String& text, WindowHandle) override { translated.add (text); }
    bool translationGoesToClipboard() override { return false; }
    void showSettings() override {}
    void openSettingsFile() override {}
    void hideMainWindow() override {}
    void hideBubble() override {}

    bool copyImportant = false, captureRunning = false;
    juce::StringArray translated;
};

LRESULT CALLBACK plainProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW (window, message, wParam, lParam);
}

// Another program's clipboard write, done with the plain Win32 calls.
void writeClipboard (const wchar_t* text)
{
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE (OpenClipboard (nullptr));
    EmptyClipboard();
    // The terminating null is part of CF_UNICODETEXT: "user text" takes (9 + 1) * 2 = 20 bytes.
    const size_t bytes = (wcslen (text) + 1) * sizeof (wchar_t);
    HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, bytes);
    memcpy (GlobalLock (memory), text, bytes);
    GlobalUnlock (memory);
    // From here the memory belongs to the system, so it is not freed; SetClipboardData needs it to
    // be GMEM_MOVEABLE.
    SetClipboardData (CF_UNICODETEXT, memory);
    CloseClipboard();
}

// Returns an empty string both when the clipboard cannot be opened and when it holds no text.
std::wstring readClipboard()
{
    std::wstring text;
    if (OpenClipboard (nullptr))
    {
        if (HANDLE data = GetClipboardData (CF_UNICODETEXT))
        {
            text = static_cast<const wchar_t*> (GlobalLock (data));
            GlobalUnlock (data);
        }
        CloseClipboard();
    }
    return text;
}
} // namespace

TEST (CaptureWindow, CaptureThroughTheRealClipboardChain)
{
    const HWND window = createTestWindow (L"VerbalynxTest", plainProc);
    ASSERT_NE (window, nullptr);
    const auto original = GetWindowLongPtrW (window, GWLP_WNDPROC);

    // Before its initialising call the procedure answers 0 and passes nothing on.
    SetWindowLongPtrW (window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (&captureWindowProc));
    // plainProc would answer 13 here, the length of the title, so the 0 comes from
    // captureWindowProc.
    EXPECT_EQ (SendMessageW (window, WM_GETTEXTLENGTH, 0, 0), 0);
    // The original has to be back before the installation, which takes the current procedure as
    // the old one to pass messages to.
    SetWindowLongPtrW (window, GWLP_WNDPROC, original);

    KeyboardHookState keyState;
    CaptureState capture;
    SupervisionFlags flags;
    Recorder recorder;
    RecordingKeyboard keyboard;
    CapturePortWin32 port (window);
    ClipboardWin32 clipboardPort (window);
    Clipboard clipboard (clipboardPort);
    KeyboardHook keyboardHook (keyState, capture, flags, recorder, keyboard);
    CaptureController controller (capture, flags, keyboardHook, recorder, port, clipboard, recorder, recorder);

    ASSERT_TRUE (installCaptureWindowProc (window, controller));
    // Messages the controller leaves alone still reach the old procedure.
    EXPECT_EQ (SendMessageW (window, WM_GETTEXTLENGTH, 0, 0), 13); // its title, "VerbalynxTest"

    writeClipboard (L"user text");
    // Set by hand, because no hotkey goes through the keyboard hook in this test.
    capture.captureInProgress = true;
    EXPECT_EQ (SendMessageW (window, WM_COMMAND, hook::CMD_CAPTURE, 0), 1);

    // The trigger put the window first in the chain, and the sentinel's own
    // notification asked for the copy.
    EXPECT_EQ (GetClipboardViewer(), window);
    EXPECT_EQ (readClipboard(), std::wstring (juce::String (hook::CLIPBOARD_SENTINEL).toWideCharPointer()));
    EXPECT_EQ (keyboard.sent.size(), 4u);
    EXPECT_TRUE (recorder.copyImportant);
    EXPECT_EQ (capture.clipboardBackup.text, "user text");

    // The application copies its selection.
    writeClipboard (L"Hallo Welt");
    EXPECT_EQ (recorder.translated, juce::StringArray ("Hallo Welt"));
    EXPECT_FALSE (capture.expectingSelection);

    // A capture that finds nothing puts the user's text back.
    EXPECT_EQ (SendMessageW (window, WM_COMMAND, hook::CMD_CAPTURE, 0), 1);
    controller.onCaptureTimeout();
    EXPECT_EQ (readClipboard(), L"user text");
    EXPECT_FALSE (capture.captureInProgress);

    // WM_DESTROY puts the old procedure back.
    ChangeClipboardChain (window, static_cast<HWND> (capture.nextClipboardViewer));
    // Sent by hand so that the window is still alive when its procedure is read. DestroyWindow
    // then sends WM_DESTROY once more, to the restored procedure.
    SendMessageW (window, WM_DESTROY, 0, 0);
    EXPECT_EQ (GetWindowLongPtrW (window, GWLP_WNDPROC), original);
    DestroyWindow (window);
}
