/*
 * Drives the capture controller through a fake desktop, keyboard, hook library and clipboard, and
 * checks what it sends, writes and remembers. FakeDesktop closes the loop: a clipboard change
 * calls straight back into the controller while the main window is first viewer, so notices nest
 * inside the write that caused them. Rig joins state, fakes and controller, and WorkflowRig adds
 * the translation workflow behind a canned service. A capture runs from the trigger over the
 * sentinel and its notice to Ctrl+C, then from the application's copy to the translation. Time
 * passes when a test calls a timeout method itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include "CaptureFakes.h"
#include "engine/TranslationWorkflow.h"
#include "capture/CaptureWorkflowLink.h"
#include "hooklib/HookProtocol.h"

using namespace verbalynx;
using namespace verbalynx::testing;

namespace
{
// The fakes compare and record handles without looking behind them, so a number cast to a pointer
// is enough. Nothing here may dereference one.
WindowHandle window (std::uintptr_t id) { return reinterpret_cast<WindowHandle> (id); }

// The controller's own window. FakeDesktop has a method of the same name that hides this constant,
// which is why it writes ::mainWindow.
const WindowHandle mainWindow = window (0x100);
const WindowHandle nextViewer = window (0x200);
const WindowHandle editor = window (0x300);
const WindowHandle underPointer = window (0x310);
// Passed as lParam to mark a message as the program's own. Heartbeats, companion reports and key
// states count with this value and are refused or passed on with another one, as the message table
// below shows.
const std::intptr_t tag = static_cast<std::intptr_t> (hook::MESSAGE_TAG);

// One message as it left the controller. All four fields take part in the comparison, so comparing
// a vector of these pins down receiver, parameters, number and order at once.
struct Sent
{
    WindowHandle window;
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;

    bool operator== (const Sent& o) const
    {
        return window == o.window && message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Sent; without it a failed comparison would show raw bytes.
std::ostream& operator<< (std::ostream& out, const Sent& s)
{
    // std::hex sticks to the stream, so std::dec at the end keeps whatever is printed next from
    // coming out in hexadecimal.
    return out << "send(" << s.window << ", 0x" << std::hex << s.message << ", 0x" << s.wParam << ", 0x" << s.lParam
               << std::dec << ")";
}

// Plays the system, the timers and the program's main window for the controller. A started timer
// does not fire by itself: it leaves its interval and a running flag behind, and the test calls
// onCaptureTimeout or onCursorTimeout when the time is to be up.
struct FakeDesktop : CapturePort, CaptureTimers, CaptureHost
{
    FakeDesktop()
    {
        // Every change notifies the first viewer at once, as Windows does.
        clip.onChange = [this]
        {
            // The controller handles the notice before the write returns, so one call in a test
            // can run through several nested notices. With another window as first viewer, or with
            // no controller attached yet, the change goes unheard.
            if (viewer == ::mainWindow && controller != nullptr)
                controller->handleMessage (messages::drawClipboard, 0, 0);
        };
    }

    WindowHandle mainWindow() override { return ::mainWindow; }
    WindowHandle clipboardViewer() override { return viewer; }
    void leaveClipboardChain (WindowHandle next) override
    {
        // The list grows by the successor named at each call, even when another window is in front
        // and the chain stays as it is, so it doubles as a count of the attempts to leave.
        left.push_back (next);
        if (viewer == ::mainWindow && ! stuckAsViewer)
            viewer = next;
    }
    WindowHandle joinClipboardChain (bool& lastErrorNegative) override
    {
        lastErrorNegative = joinErrorNegative;
        // The answer comes from joinReturns and not from the current viewer, so a test can let the
        // system name a successor that differs from the window the controller saw in front.
        const WindowHandle previous = joinReturns;
        viewer = ::mainWindow;
        return previous;
    }
    void reportChainFailure() override { ++chainFailures; }
    WindowHandle foregroundWindow() override { return foreground; }
    juce::String windowClassName (WindowHandle w) override { return w == foreground ? foregroundClass : juce::String(); }
    WindowHandle findWindow (const juce::String& cls, const juce::String& title) override
    {
        // Both class and title have to match. A controller that looked for anything else would get
        // null, and the reader test would see the copy go to the frame.
        return cls == "EBOOK_FRAME" && title == "Microsoft Reader" ? readerPage : nullptr;
    }
    bool haveSameWindowRect (WindowHandle, WindowHandle) override { return sameRect; }
    std::intptr_t sendMessage (WindowHandle w, unsigned m, std::uintptr_t wp, std::intptr_t lp) override
    {
        // Logged before whileSending runs, so that a message caused by the nested call stands
        // after the one that was being sent.
        sent.push_back ({ w, m, wp, lp });
        // The wait for the answer serves what other threads send meanwhile.
        if (whileSending)
            whileSending (Sent { w, m, wp, lp });
        return 1;
    }
    // Into the same log: the order of sent and notified messages is the order they arrive in.
    void notifyWindow (WindowHandle w, unsigned m, std::uintptr_t wp, std::intptr_t lp) override
    {
        sent.push_back ({ w, m, wp, lp });
        // The second list tells the two ways apart: a message found here went out without waiting
        // for the receiver, while one found in sent alone was waited for.
        notifications.push_back ({ w, m, wp, lp });
        ++notified;
    }
    void setKeyStateDown (std::uint16_t vk, bool down) override { keyState[vk] = down; }

    // The count shows a restart of a running timer, which the flag alone would hide.
    void startCaptureTimeout (int ms) override { captureTimeoutMs = ms; captureRunning = true; ++captureStarts; }
    void stopCaptureTimeout() override { captureRunning = false; }
    bool captureTimeoutRunning() override { return captureRunning; }
    void startCursorTimeout (int ms) override { cursorTimeoutMs = ms; cursorRunning = true; }
    void stopCursorTimeout() override { cursorRunning = false; }

    void translateCapturedText (const juce::String& text, WindowHandle fg) override
    {
        // Recorded before onTranslate runs, because WorkflowRig hangs the whole workflow on that
        // callback and further notices can arrive inside it. Without a callback the capture stops
        // at the hand-over and captureInProgress stays set.
        translated.add (text);
        translatedForeground = fg;
        if (onTranslate)
            onTranslate (text);
    }
    bool translationGoesToClipboard() override { return optionWritesClipboard; }
    void showSettings() override { ++settingsShown; }
    void openSettingsFile() override { ++settingsFileOpened; }
    void hideMainWindow() override { ++mainHidden; }
    void hideBubble() override { ++bubbleHidden; }

    // Picks by message number, not by receiver, and keeps the order of arrival. Waited-for and
    // notified messages both appear.
    std::vector<Sent> sentTo (unsigned message) const
    {
        std::vector<Sent> result;
        for (const auto& s : sent)
            if (s.message == message)
                result.push_back (s);
        return result;
    }

    CaptureController* controller = nullptr;
    FakeClipboardPort clip; // holds "user text"
    // Has to be declared after clip: members are built in the order of their declaration, and this
    // one is built on clip.
    Clipboard clipboard { clip };
    // With the main window here the controller hears of changes directly. A test that puts another
    // window here makes the next trigger leave the chain and join it again.
    WindowHandle viewer = ::mainWindow;
    bool stuckAsViewer = false;
    WindowHandle joinReturns = nullptr;
    bool joinErrorNegative = false;
    int chainFailures = 0;
    std::vector<WindowHandle> left;
    WindowHandle foreground = editor;
    juce::String foregroundClass = "Notepad";
    WindowHandle readerPage = nullptr;
    bool sameRect = false;
    std::vector<Sent> sent;
    bool captureRunning = false, cursorRunning = false;
    int captureTimeoutMs = 0, cursorTimeoutMs = 0, captureStarts = 0;
    juce::StringArray translated;
    WindowHandle translatedForeground = nullptr;
    bool optionWritesClipboard = false;
    int settingsShown = 0, settingsFileOpened = 0, mainHidden = 0, bubbleHidden = 0;
    int notified = 0;
    std::vector<Sent> notifications;
    std::map<std::uint16_t, bool> keyState;
    // Runs inside sendMessage but not inside notifyWindow, since a notification has no wait in
    // which other messages could come in.
    std::function<void (const Sent&)> whileSending;
    std::function<void (const juce::String&)> onTranslate;
};

// A ready controller with nextViewer behind it in the chain. The successor is written straight
// into the state without a join, so inClipboardChain is not set, and leaving the chain does
// nothing until a join or a rejoining trigger has happened.
struct Rig
{
    Rig()
    {
        capture.nextClipboardViewer = nextViewer;
        // The controller needs the desktop to be built and the desktop needs the controller for
        // its notices, so this link is closed once both exist.
        desktop.controller = &controller;
    }

    // An lParam of 0 stands for the hotkey; the menu sends 1. The answer is 1 when the capture has
    // started and 0 when the trigger was dropped.
    std::intptr_t trigger() { return controller.handleMessage (messages::command, hook::CMD_CAPTURE, 0).result; }

    // The application copies: the hook library announces it, then the
    // notification with the selection arrives.
    void applicationCopies (const juce::String& text)
    {
        // The order matters. The announcement names the window whose pointer goes busy and counts
        // while the selection is still expected; after the text has arrived the capture is over
        // and the same message moves no pointer.
        controller.handleMessage (hook::MSG_SELECTION_COPIED, reinterpret_cast<std::uintptr_t> (underPointer), 0);
        desktop.clip.anotherProgramWrites (text);
    }

    KeyboardHookState keyState;
    CaptureState capture;
    SupervisionFlags flags;
    FakeHookLibrary library;
    FakeKeyboard keyboard;
    FakeDesktop desktop;
    // The hook is built from the state, the library and the keyboard, and the controller from the
    // hook and the desktop, so these two have to stay last.
    KeyboardHook keyboardHook { keyState, capture, flags, library, keyboard };
    CaptureController controller { capture, flags, keyboardHook, library, desktop, desktop.clipboard, desktop, desktop };
};

// The second member is true for a release: Ctrl goes down first and comes up last, so that C is
// pressed while Ctrl is held.
const std::vector<SyntheticKey> ctrlC { { keys::control, false }, { keys::keyC, false }, { keys::keyC, true }, { keys::control, true } };
} // namespace

// The whole path of a successful capture. The trigger saves the user's text and writes the
// sentinel; the sentinel's notice, nested in that write, clears awaitingSentinel and sends Ctrl+C.
// From then on a change of the clipboard counts as the selection, which is why expectingSelection
// has to outlast awaitingSentinel.
TEST (CaptureController, SelectionIsCapturedAndHandedOn)
{
    Rig rig;
    rig.capture.captureInProgress = true; // set by the keyboard hook

    EXPECT_EQ (rig.trigger(), 1);
    // The sentinel's own notification asked for the copy.
    EXPECT_EQ (rig.desktop.clip.text(), hook::CLIPBOARD_SENTINEL);
    EXPECT_EQ (rig.keyboard.sent, ctrlC);
    EXPECT_TRUE (rig.library.copyImportant);
    EXPECT_FALSE (rig.capture.awaitingSentinel);
    EXPECT_TRUE (rig.capture.expectingSelection);
    EXPECT_TRUE (rig.capture.clipboardBackup.saved);
    EXPECT_EQ (rig.capture.clipboardBackup.text, "user text");
    EXPECT_EQ (rig.desktop.captureTimeoutMs, 500);
    EXPECT_TRUE (rig.desktop.captureRunning);

    rig.applicationCopies ("Guten Morgen");

    EXPECT_EQ (rig.desktop.translated, juce::StringArray ("Guten Morgen"));
    EXPECT_EQ (rig.desktop.translatedForeground, editor);
    EXPECT_EQ (rig.capture.foregroundWindowAtCapture, editor);
    EXPECT_EQ (rig.capture.busyCursorWindow, underPointer);
    EXPECT_EQ (rig.desktop.sentTo (hook::MSG_BUSY_CURSOR), (std::vector<Sent> { { underPointer, hook::MSG_BUSY_CURSOR, 1, tag } }));
    EXPECT_EQ (rig.desktop.notified, 1); // the busy pointer is not waited for
    // The interval stays recorded after the stop. Together with the flag checked below, 600 shows
    // that the timer was started by the announcement and stopped again when the text came.
    EXPECT_EQ (rig.desktop.cursorTimeoutMs, 600);
    EXPECT_FALSE (rig.desktop.captureRunning);
    EXPECT_FALSE (rig.desktop.cursorRunning);
    EXPECT_FALSE (rig.capture.expectingSelection);
    // Cleared by the workflow at its end, not here.
    EXPECT_TRUE (rig.capture.captureInProgress);

    // Neither notification reached the rest of the chain; the editor got
    // each one marked.
    EXPECT_EQ (rig.desktop.sentTo (messages::drawClipboard),
               (std::vector<Sent> { { editor, messages::drawClipboard, hook::FORWARD_MARK, 0 },
                                    { editor, messages::drawClipboard, hook::FORWARD_MARK, 0 } }));
}

// The timeout stands for an application that had nothing to copy. The hotkey was swallowed for the
// capture, so its press and release are sent after all, and the key keeps its usual effect.
TEST (CaptureController, NothingSelectedRestoresTheClipboardAndReplaysTheHotkey)
{
    Rig rig;
    rig.capture.captureInProgress = true;
    rig.trigger();
    // Drops the trigger's own Ctrl+C, and the next line its messages, so that the checks below see
    // what the timeout alone has done.
    rig.keyboard.sent.clear();
    rig.desktop.sent.clear();

    rig.controller.onCaptureTimeout();

    EXPECT_FALSE (rig.library.copyImportant);
    EXPECT_FALSE (rig.capture.expectingSelection);
    EXPECT_FALSE (rig.capture.captureInProgress);
    EXPECT_FALSE (rig.desktop.captureRunning);
    EXPECT_EQ (rig.desktop.clip.text(), "user text");
    EXPECT_FALSE (rig.capture.clipboardBackup.saved);
    EXPECT_EQ (rig.keyboard.sent, (std::vector<SyntheticKey> { { keys::leftWin, false }, { keys::leftWin, true } }));
    EXPECT_EQ (rig.keyState.passThroughCount, 1);
    // The restored text is an ordinary change again: the chain hears of it.
    EXPECT_EQ (rig.desktop.sentTo (messages::drawClipboard), (std::vector<Sent> { { nextViewer, messages::drawClipboard, 0, 0 } }));
}

// When the translation is meant for the clipboard, the old content would be replaced anyway, so no
// backup is taken. A timeout then has nothing to put back and leaves the sentinel where it is.
TEST (CaptureController, ClipboardOptionsSkipTheBackup)
{
    Rig rig;
    rig.desktop.optionWritesClipboard = true;
    rig.trigger();
    EXPECT_FALSE (rig.capture.clipboardBackup.saved);

    rig.controller.onCaptureTimeout();
    EXPECT_EQ (rig.desktop.clip.text(), hook::CLIPBOARD_SENTINEL);
}

// At the second trigger the clipboard holds the sentinel. Saving that would overwrite the only
// copy of the user's text, so the first backup has to stand while the timer starts afresh.
TEST (CaptureController, TriggerDuringTheTimeoutRestartsItWithoutSavingTheSentinel)
{
    Rig rig;
    rig.trigger();
    rig.trigger();

    EXPECT_EQ (rig.desktop.captureStarts, 2);
    EXPECT_TRUE (rig.desktop.captureRunning);
    EXPECT_EQ (rig.capture.clipboardBackup.text, "user text");

    rig.controller.onCaptureTimeout();
    EXPECT_EQ (rig.desktop.clip.text(), "user text");
}

// A menu choice swallowed no key, so there is nothing to replay when the capture finds nothing.
// The 1 in lParam carries that difference from the trigger to the timeout.
TEST (CaptureController, MenuTriggerDoesNotReplayTheHotkey)
{
    Rig rig;
    rig.controller.handleMessage (messages::command, hook::CMD_CAPTURE, 1);
    rig.keyboard.sent.clear();
    rig.controller.onCaptureTimeout();
    EXPECT_TRUE (rig.keyboard.sent.empty());
}

TEST (CaptureController, SentinelIsRecognisedInAnyLetterCase)
{
    Rig rig;
    rig.capture.expectingSelection = true;
    rig.capture.awaitingSentinel = true;
    // holds() changes the text without a notice, so the test sends the notice itself. The two
    // flags above put the controller where it stands right after writing the sentinel.
    rig.desktop.clip.holds (juce::String (hook::CLIPBOARD_SENTINEL).toLowerCase());

    rig.controller.handleMessage (messages::drawClipboard, 0, 0);

    EXPECT_EQ (rig.keyboard.sent, ctrlC);
    EXPECT_TRUE (rig.desktop.translated.isEmpty());
}

// A marked notice is one the controller made itself for the window in front. Taking it for a new
// change would forward or translate the same text twice, so it is answered with 1 and leaves every
// flag as it was, inside a capture and outside.
TEST (CaptureController, ForwardMarkIsIgnoredInAndOutsideACapture)
{
    for (const bool inCapture : { false, true })
    {
        Rig rig;
        rig.capture.expectingSelection = inCapture;
        rig.desktop.clip.holds ("Hallo");

        const auto answer = rig.controller.handleMessage (messages::drawClipboard, hook::FORWARD_MARK, 0);

        EXPECT_EQ (answer.action, MessageAnswer::answer);
        EXPECT_EQ (answer.result, 1);
        EXPECT_TRUE (rig.desktop.sent.empty());
        EXPECT_TRUE (rig.desktop.translated.isEmpty());
        EXPECT_EQ (rig.capture.expectingSelection, inCapture);
    }
}

// The two parameters are arbitrary but different, so that a dropped, swapped or marked value would
// show. Outside a capture the window in front is not even looked up, hence the null at the end.
TEST (CaptureController, ChangeOutsideACaptureIsPassedOnUnchanged)
{
    Rig rig;
    rig.desktop.clip.holds ("Hallo");
    rig.controller.handleMessage (messages::drawClipboard, 0x1234, 0x5678);

    EXPECT_EQ (rig.desktop.sent, (std::vector<Sent> { { nextViewer, messages::drawClipboard, 0x1234, 0x5678 } }));
    EXPECT_TRUE (rig.desktop.translated.isEmpty());
    EXPECT_EQ (rig.capture.foregroundWindowAtCapture, nullptr);
}

// The frame is in front, but the page is a window of its own, found by class and title. It
// receives the marked notice when its rectangle equals the frame's, and the copy then takes six
// key events instead of four. With a different rectangle the frame is treated like any other
// window.
TEST (CaptureController, ReaderPageGetsTheCopyWithTheReaderFlag)
{
    const WindowHandle readerFrame = window (0x400);
    const WindowHandle readerPage = window (0x410);

    for (const bool sameRect : { true, false })
    {
        Rig rig;
        rig.desktop.foreground = readerFrame;
        rig.desktop.foregroundClass = "EBOOK_FRAME";
        rig.desktop.readerPage = readerPage;
        rig.desktop.sameRect = sameRect;

        rig.trigger();

        EXPECT_EQ (rig.keyboard.sent.size(), sameRect ? 6u : 4u);
        // One marked notice is expected, the sentinel's own, because no application copies
        // anything in this test.
        EXPECT_EQ (rig.desktop.sentTo (messages::drawClipboard),
                   (std::vector<Sent> { { sameRect ? readerPage : readerFrame, messages::drawClipboard, hook::FORWARD_MARK, 0 } }));
        // The window remembered for later is the frame in both cases, even when the page got the
        // notice.
        EXPECT_EQ (rig.capture.foregroundWindowAtCapture, readerFrame);
    }
}

// While awaitingSentinel is set, a text other than the sentinel is somebody else's change and not
// the selection, so the capture goes on waiting. The marked copy replaces wParam 7 by the mark and
// keeps lParam 9; the chain gets 7 and 9. If the successor is also the window in front, it gets
// the marked copy alone, or it would hear of one change twice.
TEST (CaptureController, ChangeBeforeTheSentinelsOwnNotificationGoesToTheChain)
{
    for (const bool nextIsInFront : { false, true })
    {
        Rig rig;
        rig.capture.expectingSelection = true;
        rig.capture.awaitingSentinel = true;
        rig.desktop.foreground = nextIsInFront ? nextViewer : editor;
        rig.desktop.clip.holds ("from another program");

        rig.controller.handleMessage (messages::drawClipboard, 7, 9);

        // The window in front got its marked copy; the chain gets the
        // original unless that same window is our successor.
        std::vector<Sent> expected { { rig.desktop.foreground, messages::drawClipboard, hook::FORWARD_MARK, 9 } };
        if (! nextIsInFront)
            expected.push_back ({ nextViewer, messages::drawClipboard, 7, 9 });
        EXPECT_EQ (rig.desktop.sent, expected);
        EXPECT_TRUE (rig.capture.expectingSelection);
        EXPECT_TRUE (rig.desktop.translated.isEmpty());
    }
}

// An announced copy that turns out empty ends the capture at once instead of waiting for a timer.
// Unlike the capture timeout, it does not write the backup back: the backup stays held, and
// restoreBackupAtExit can still return it.
TEST (CaptureController, EmptyCopyEndsTheCaptureAndKeepsTheBackup)
{
    Rig rig;
    rig.capture.captureInProgress = true;
    rig.trigger();
    rig.applicationCopies ("");

    EXPECT_TRUE (rig.desktop.translated.isEmpty());
    EXPECT_FALSE (rig.capture.expectingSelection);
    EXPECT_FALSE (rig.capture.captureInProgress);
    EXPECT_FALSE (rig.desktop.cursorRunning);
    EXPECT_FALSE (rig.desktop.captureRunning);
    EXPECT_EQ (rig.desktop.sentTo (hook::MSG_BUSY_CURSOR).back(), (Sent { underPointer, hook::MSG_BUSY_CURSOR, 0, tag }));
    EXPECT_TRUE (rig.capture.clipboardBackup.saved);
    EXPECT_EQ (rig.capture.clipboardBackup.text, "user text");
}

// The application announced a copy, but its text never came. Both flags have to be cleared, as a
// captureInProgress left set would go on swallowing the hotkey. In the pointer message a wParam of
// 1 means busy and 0 means back to normal.
TEST (CaptureController, CursorTimeoutEndsTheCaptureAndRestoresThePointer)
{
    Rig rig;
    rig.capture.captureInProgress = true;
    rig.trigger();
    rig.controller.handleMessage (hook::MSG_SELECTION_COPIED, reinterpret_cast<std::uintptr_t> (underPointer), 0);

    rig.controller.onCursorTimeout();

    EXPECT_FALSE (rig.capture.expectingSelection);
    EXPECT_FALSE (rig.capture.captureInProgress);
    EXPECT_FALSE (rig.desktop.cursorRunning);
    EXPECT_EQ (rig.desktop.sentTo (hook::MSG_BUSY_CURSOR).back(), (Sent { underPointer, hook::MSG_BUSY_CURSOR, 0, tag }));
}

// wParam is the window that leaves and lParam the one behind it. If our successor leaves, the
// controller takes over the window behind it; otherwise it passes the message on, provided there
// is a successor. In the second row the window behind is the main window itself: adopting it would
// make the main window its own successor and send notices round in a circle, so null is stored.
TEST (CaptureController, ChainMaintenance)
{
    const WindowHandle other = window (0x500), successor = window (0x600);
    const struct
    {
        const char* name;
        WindowHandle next, removed, removedSuccessor, nextAfter;
        bool forwarded;
    } table[] = {
        { "our successor leaves", nextViewer, nextViewer, successor, successor, false },
        { "our successor leaves and we were its successor", nextViewer, nextViewer, mainWindow, nullptr, false },
        { "another viewer leaves", nextViewer, other, successor, nextViewer, true },
        { "another viewer leaves, we are last", nullptr, other, successor, nullptr, false },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        rig.capture.nextClipboardViewer = row.next;
        const auto answer = rig.controller.handleMessage (messages::changeCbChain, reinterpret_cast<std::uintptr_t> (row.removed),
                                                          reinterpret_cast<std::intptr_t> (row.removedSuccessor));
        EXPECT_EQ (answer.result, 1);
        EXPECT_EQ (rig.capture.nextClipboardViewer, row.nextAfter);
        std::vector<Sent> expected;
        if (row.forwarded)
            expected.push_back ({ nextViewer, messages::changeCbChain, reinterpret_cast<std::uintptr_t> (row.removed),
                                  reinterpret_cast<std::intptr_t> (row.removedSuccessor) });
        EXPECT_EQ (rig.desktop.sent, expected);
    }
}

// Another window has moved in front, so the trigger leaves the chain, naming its old successor,
// and joins again. The join counts as good when the system returns the window that was seen in
// front and the last error is not negative. Otherwise the successor becomes null and the failure
// is reported once, since a wrong successor would be worse than none.
TEST (CaptureController, TriggerRejoinsTheChainAtTheFront)
{
    const WindowHandle intruder = window (0x700);
    const struct
    {
        const char* name;
        WindowHandle joinReturns;
        bool errorNegative;
        WindowHandle nextAfter;
        int failures;
    } table[] = {
        { "rejoined", intruder, false, intruder, 0 },
        { "the system names another successor", nextViewer, false, nullptr, 1 },
        { "the last error is negative", intruder, true, nullptr, 1 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        rig.desktop.viewer = intruder;
        rig.desktop.joinReturns = row.joinReturns;
        rig.desktop.joinErrorNegative = row.errorNegative;

        EXPECT_EQ (rig.trigger(), 1);
        EXPECT_EQ (rig.desktop.left, (std::vector<WindowHandle> { nextViewer }));
        EXPECT_EQ (rig.capture.nextClipboardViewer, row.nextAfter);
        EXPECT_EQ (rig.desktop.chainFailures, row.failures);
        // The capture goes on either way.
        EXPECT_EQ (rig.keyboard.sent, ctrlC);
    }
}

TEST (CaptureController, TriggerIsDroppedWhenTheChainCannotBeLeft)
{
    // Another viewer is in front, and after leaving the system still
    // reports the main window as the viewer.
    struct StuckDesktop : FakeDesktop
    {
        // The first read names another window, which makes the trigger leave the chain; each later
        // read names the main window, as if the leaving had had no effect.
        int reads = 0;
        WindowHandle clipboardViewer() override { return ++reads == 1 ? window (0x700) : ::mainWindow; }
    } stuck;
    // Built by hand because Rig holds a plain FakeDesktop. The desktop's controller pointer stays
    // null here, which does no harm since the test expects no write at all.
    KeyboardHookState keyState;
    CaptureState capture;
    capture.captureInProgress = true;
    SupervisionFlags flags;
    FakeHookLibrary library;
    FakeKeyboard keyboard;
    KeyboardHook keyboardHook (keyState, capture, flags, library, keyboard);
    CaptureController controller (capture, flags, keyboardHook, library, stuck, stuck.clipboard, stuck, stuck);

    EXPECT_EQ (controller.handleMessage (messages::command, hook::CMD_CAPTURE, 0).result, 0);
    EXPECT_EQ (stuck.clip.text(), "user text");
    EXPECT_EQ (stuck.clip.writes, 0);
    EXPECT_FALSE (capture.expectingSelection);
    EXPECT_FALSE (stuck.captureRunning);
    // Otherwise the hotkey would be swallowed for good.
    EXPECT_FALSE (capture.captureInProgress);
}

// Each row sends one message to a fresh rig, so no row can lean on the effect of an earlier one.
TEST (CaptureController, MessageTable)
{
    // Stands for a message from another sender. One dismiss row uses it too, to show that
    // dismissing the main window does not depend on the tag.
    const std::intptr_t wrongTag = 0x1234;
    const auto w = [] (WindowHandle h) { return reinterpret_cast<std::uintptr_t> (h); };
    const struct
    {
        const char* name;
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        // answer gives the result back directly, passOn leaves the message to the previous window
        // procedure, and removeAndAnswer also puts that procedure back in place.
        MessageAnswer::Action action;
        std::intptr_t result;
        // Checks the side effect; null where the answer is all there is to check. The key-state
        // rows read with at(), which throws when the key was never set, whereas operator[] would
        // insert false and let the release row pass.
        std::function<bool (Rig&)> effect;
    } table[] = {
        { "destroy puts the old procedure back", messages::destroy, 0, 0, MessageAnswer::removeAndAnswer, 0, nullptr },
        { "show settings", messages::command, hook::CMD_SHOW_SETTINGS, 0, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.desktop.settingsShown == 1; } },
        { "open the settings file", messages::command, hook::CMD_OPEN_SETTINGS_FILE, 0, MessageAnswer::answer, 0,
          [] (Rig& r) { return r.desktop.settingsFileOpened == 1; } },
        { "other commands are dropped", messages::command, 0x8005, 0, MessageAnswer::answer, 0, nullptr },
        { "clicks pass without the arrow", messages::leftButtonDown, 0, 0, MessageAnswer::passOn, 0, nullptr },
        { "destroy-clipboard is answered", messages::destroyClipboard, 0, 0, MessageAnswer::answer, 1, nullptr },
        { "dismiss with the main window in front", hook::MSG_DISMISS, 1, wrongTag, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.desktop.mainHidden == 1 && r.desktop.bubbleHidden == 0; } },
        { "dismiss the bubble", hook::MSG_DISMISS, 0, 0, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.desktop.bubbleHidden == 1 && r.desktop.mainHidden == 0; } },
        { "a selection-copied notice outside a capture moves no pointer", hook::MSG_SELECTION_COPIED, w (underPointer), 0,
          MessageAnswer::answer, 1, [] (Rig& r) { return r.capture.busyCursorWindow == nullptr && r.desktop.sent.empty(); } },
        { "tagged heartbeat is answered; no key is sent", hook::MSG_HEARTBEAT, 0, tag, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.keyboard.sent.empty(); } },
        { "the input thread marks the hotkey down in this thread's table", hook::MSG_KEY_STATE,
          keys::leftWin | hook::keyStateDown, tag, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.desktop.keyState.at (keys::leftWin); } },
        { "and up", hook::MSG_KEY_STATE, keys::leftWin, tag, MessageAnswer::answer, 1,
          [] (Rig& r) { return ! r.desktop.keyState.at (keys::leftWin); } },
        { "a key-state message without the tag is not ours", hook::MSG_KEY_STATE, keys::leftWin | hook::keyStateDown, wrongTag,
          MessageAnswer::passOn, 0, [] (Rig& r) { return r.desktop.keyState.empty(); } },
        { "untagged heartbeat does nothing", hook::MSG_HEARTBEAT, 0, wrongTag, MessageAnswer::answer, 0,
          [] (Rig& r) { return r.keyboard.sent.empty(); } },
        { "companion A", hook::MSG_COMPANION_ALIVE_A, 0, tag, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.flags.companionAliveA && ! r.flags.companionAliveB; } },
        { "companion B", hook::MSG_COMPANION_ALIVE_B, 0, tag, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.flags.companionAliveB && ! r.flags.companionAliveA; } },
        { "companion window", hook::MSG_COMPANION_WINDOW, w (editor), tag, MessageAnswer::answer, 1,
          [] (Rig& r) { return r.flags.companionWindow == editor; } },
        { "untagged companion reports change nothing", hook::MSG_COMPANION_ALIVE_A, 0, wrongTag, MessageAnswer::answer, 0,
          [] (Rig& r) { return ! r.flags.companionAliveA; } },
        { "untagged companion window changes nothing", hook::MSG_COMPANION_WINDOW, w (editor), wrongTag, MessageAnswer::answer, 0,
          [] (Rig& r) { return r.flags.companionWindow == nullptr; } },
        { "busy-cursor messages belong to the previous procedure", hook::MSG_BUSY_CURSOR, 1, tag, MessageAnswer::passOn, 0, nullptr },
        { "unknown WM_APP messages too", 0x8005, 0, 0, MessageAnswer::passOn, 0, nullptr },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        const auto answer = rig.controller.handleMessage (row.message, row.wParam, row.lParam);
        EXPECT_EQ (answer.action, row.action);
        // With passOn the previous procedure supplies the result, so the value in the answer means
        // nothing.
        if (row.action != MessageAnswer::passOn)
        {
            EXPECT_EQ (answer.result, row.result);
        }
        if (row.effect)
        {
            EXPECT_TRUE (row.effect (rig));
        }
    }
}

// The message table shows the same left click passed on when no arrow runs; here the flag alone
// turns it into an answered one.
TEST (CaptureController, ClicksAreSwallowedWhileTheArrowRuns)
{
    for (const unsigned message : { messages::leftButtonDown, messages::leftButtonDouble, messages::rightButtonDown })
    {
        Rig rig;
        rig.capture.infoArrowRunning = true;
        const auto answer = rig.controller.handleMessage (message, 0, 0);
        EXPECT_EQ (answer.action, MessageAnswer::answer);
        EXPECT_EQ (answer.result, 1);
    }
}

namespace
{
// A POWERBROADCAST_SETTING as Windows lays it out.
std::vector<unsigned char> powerSetting (bool monitorGuid, std::uint32_t length, unsigned char data)
{
    // 16 bytes of identifier, 4 of length and 1 of data make 21. The bytes are laid out one after
    // the other by hand, so the offsets 16 and 20 below have to match the structure.
    std::vector<unsigned char> bytes (21, 0);
    const unsigned char guid[16] = { 0x15, 0x10, 0x73, 0x02, 0x10, 0x45, 0x26, 0x45,
                                     0x99, 0xE6, 0xE5, 0xA1, 0x7E, 0xBD, 0x1A, 0xEA };
    std::memcpy (bytes.data(), guid, 16);
    // One changed byte is enough for a different identifier, while length and data stay valid. The
    // row then fails to match for that reason alone.
    if (! monitorGuid)
        bytes[3] ^= 0xFF;
    std::memcpy (bytes.data() + 16, &length, 4);
    bytes[20] = data;
    return bytes;
}
} // namespace

// Each row is checked twice: once through the decoder and once as a broadcast to the controller.
// In the row without data, the data byte is there and would read as off, but the length of 0 says
// that it does not count.
TEST (CaptureController, MonitorPowerNotifications)
{
    const struct
    {
        const char* name;
        std::uintptr_t wParam;
        std::vector<unsigned char> setting;
        MonitorPower decoded;
    } table[] = {
        { "monitor off", 0x8013, powerSetting (true, 4, 0), MonitorPower::off },
        { "monitor on", 0x8013, powerSetting (true, 4, 1), MonitorPower::on },
        { "monitor dimmed counts as on", 0x8013, powerSetting (true, 4, 2), MonitorPower::on },
        { "another power setting", 0x8013, powerSetting (false, 4, 0), MonitorPower::unrelated },
        { "another broadcast", 0x000A, powerSetting (true, 4, 0), MonitorPower::unrelated },
        { "no data", 0x8013, powerSetting (true, 0, 0), MonitorPower::unrelated },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (decodeMonitorPower (row.wParam, row.setting.data()), row.decoded);

        Rig rig;
        // The flag starts as the opposite of what the row should leave, or as true where nothing
        // may change: false before off, true before on and before unrelated. A branch that did
        // nothing, or too much, would show.
        rig.flags.monitorOff = row.decoded != MonitorPower::off ? true : false;
        rig.library.monitorOff = true;
        const auto answer = rig.controller.handleMessage (messages::powerBroadcast, row.wParam,
                                                          reinterpret_cast<std::intptr_t> (row.setting.data()));
        EXPECT_EQ (answer.action, MessageAnswer::answer);
        EXPECT_EQ (answer.result, 0);

        switch (row.decoded)
        {
            // Switching off is noted in the program's own flags alone. The library's copy is not
            // written, and monitorWrites proves it, since its value was already true.
            case MonitorPower::off:
                EXPECT_TRUE (rig.flags.monitorOff);
                EXPECT_EQ (rig.library.monitorWrites, 0);
                break;
            // Switching on clears both copies of the flag and makes the next hook check be
            // skipped.
            case MonitorPower::on:
                EXPECT_FALSE (rig.flags.monitorOff);
                EXPECT_FALSE (rig.library.monitorOff);
                EXPECT_TRUE (rig.flags.skipNextHookCheck);
                break;
            case MonitorPower::unrelated:
                EXPECT_TRUE (rig.flags.monitorOff);
                EXPECT_FALSE (rig.flags.skipNextHookCheck);
                EXPECT_EQ (rig.library.monitorWrites, 0);
                break;
        }
    }

    // A broadcast can come without a structure, so null has to be answered before anything is
    // read.
    EXPECT_EQ (decodeMonitorPower (0x8013, nullptr), MonitorPower::unrelated);
}

//==============================================================================
namespace
{
constexpr unsigned htmlFormat = 0xC0A5; // a registered format, as "HTML Format" is

// A clipboard as a user leaves it after copying from a browser: text,
// formatted text and an image, plus the image as a GDI bitmap.
ClipboardContents richClipboard()
{
    return { { clipboardFormats::unicodeText, clipboardDataFromText ("Hello") },
             { htmlFormat, bytes ("Version:0.9\r\n<b>Hello</b>") },
             { clipboardFormats::dib, bytes ("BITMAPINFOHEADER and pixels") },
             { clipboardFormats::bitmap, bytes ("a GDI handle") } };
}

// Works because richClipboard puts the bitmap last; a format added behind it there would be
// dropped in its place. A GDI handle cannot be saved as bytes, but the picture survives as the
// DIB, from which Windows can make a bitmap again.
ClipboardContents withoutGdiObjects (ClipboardContents contents)
{
    contents.pop_back();
    return contents;
}

// The order counts as well as the content: programs often take the first format they understand,
// so a restored clipboard has to list its formats as before.
bool sameContents (const ClipboardContents& a, const ClipboardContents& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].format != b[i].format || a[i].data != b[i].data)
            return false;
    return true;
}
} // namespace

TEST (CaptureController, EveryFormatComesBackWhenTheCaptureEndsWithoutACopy)
{
    // Through the workflow's restore, and through the timeout of a capture
    // that found nothing.
    for (const bool selectionArrives : { true, false })
    {
        SCOPED_TRACE (selectionArrives ? "selection translated" : "nothing selected");
        Rig rig;
        rig.desktop.clip.contents = richClipboard();
        rig.capture.captureInProgress = true;
        rig.trigger();
        EXPECT_FALSE (rig.capture.clipboardBackup.formats.empty());

        if (selectionArrives)
        {
            rig.applicationCopies ("Guten Morgen");
            // Stands for the end of the workflow, which this rig does not have. The backup goes
            // back first, then captureInProgress is cleared, as the controller leaves it set after
            // the hand-over.
            CaptureWorkflowLink link (rig.controller, rig.keyboardHook, rig.desktop.clipboard);
            link.restoreBackup();
            link.clearCaptureInProgress();
        }
        else
        {
            rig.controller.onCaptureTimeout();
        }

        // The restore adds a marker that keeps the text out of the clipboard history. It is taken
        // off for the comparison and checked on the next line.
        EXPECT_TRUE (sameContents (rig.desktop.clip.withoutMarker(), withoutGdiObjects (richClipboard())));
        EXPECT_TRUE (rig.desktop.clip.hiddenFromHistory());
        EXPECT_FALSE (rig.capture.clipboardBackup.saved);
        EXPECT_FALSE (rig.capture.captureInProgress);
    }
}

TEST (CaptureController, AClipboardOfPrivateDataAloneIsLeftAlone)
{
    // Only its owner could make sense of it, so it could not be given back.
    Rig rig;
    rig.desktop.clip.contents = { { 0x200, bytes ("a handle of the owner") }, { 0x80, bytes ("owner display") } };
    const ClipboardContents before = rig.desktop.clip.contents;
    rig.capture.captureInProgress = true;

    // The trigger has to give up before the first write, because the sentinel would destroy data
    // that no backup can hold. Result 0, no keys, no timer and one log entry are what remains of
    // it.
    EXPECT_EQ (rig.trigger(), 0);

    EXPECT_TRUE (sameContents (rig.desktop.clip.contents, before));
    EXPECT_EQ (rig.desktop.clip.writes, 0);
    EXPECT_FALSE (rig.capture.clipboardBackup.saved);
    EXPECT_FALSE (rig.capture.expectingSelection);
    EXPECT_FALSE (rig.capture.captureInProgress);
    EXPECT_FALSE (rig.desktop.captureRunning);
    EXPECT_TRUE (rig.keyboard.sent.empty());
    EXPECT_EQ (rig.desktop.clip.logged.size(), 1);
}

TEST (CaptureController, OnlyTheUsersResultReachesTheClipboardHistory)
{
    // The sentinel and a restored backup carry the history's exclusion
    // marker; the translation the copy option leaves does not.
    for (const bool copyOption : { false, true })
    {
        SCOPED_TRACE (copyOption ? "copy option" : "no option");
        Rig rig;
        rig.desktop.optionWritesClipboard = copyOption;
        std::vector<std::pair<juce::String, bool>> writes; // text, hidden
        // Replaces the callback that FakeDesktop installed, so this one has to notify the
        // controller itself. It records first and notifies second: a write made while the
        // controller handles the notice would otherwise be listed ahead of its cause.
        rig.desktop.clip.onChange = [&rig, &writes]
        {
            writes.push_back ({ rig.desktop.clip.text(), rig.desktop.clip.hiddenFromHistory() });
            rig.controller.handleMessage (messages::drawClipboard, 0, 0);
        };
        rig.capture.captureInProgress = true;
        rig.trigger();
        rig.applicationCopies ("Guten Morgen");
        CaptureWorkflowLink link (rig.controller, rig.keyboardHook, rig.desktop.clipboard);
        if (copyOption)
            link.putText ("Good morning");
        else
            link.restoreBackup();

        const std::vector<std::pair<juce::String, bool>> expected {
            { hook::CLIPBOARD_SENTINEL, true },
            { "Guten Morgen", false }, // the application's own copy
            copyOption ? std::pair<juce::String, bool> { "Good morning", false } : std::pair<juce::String, bool> { "user text", true },
        };
        EXPECT_EQ (writes, expected);
    }
}

TEST (CaptureController, ABusyClipboardAtTheTriggerIsLeftAlone)
{
    Rig rig;
    rig.desktop.clip.contents = richClipboard();
    // Far more than the 24 pauses counted below, so the clipboard does not come free while the
    // trigger waits.
    rig.desktop.clip.heldByAnotherProgram = 1000;
    rig.capture.captureInProgress = true;

    EXPECT_EQ (rig.trigger(), 0);

    EXPECT_TRUE (sameContents (rig.desktop.clip.contents, richClipboard()));
    EXPECT_EQ (rig.desktop.clip.writes, 0);
    EXPECT_FALSE (rig.capture.clipboardBackup.saved);
    EXPECT_FALSE (rig.capture.expectingSelection);
    EXPECT_FALSE (rig.capture.captureInProgress);
    EXPECT_FALSE (rig.desktop.captureRunning);
    EXPECT_TRUE (rig.keyboard.sent.empty());
    // It was waited for, in short pauses, for a bounded time.
    EXPECT_EQ (rig.desktop.clip.pauses.size(), 24u);
}

TEST (CaptureController, AClipboardTakenBetweenBackupAndSentinelEndsTheCaptureCleanly)
{
    const struct
    {
        const char* name;
        // heldFromOpen is the open from which on the clipboard is held: 2 lets the backup through
        // and stops the sentinel. refuseWrites is how many writes are turned down: 1 stops the
        // sentinel, while 3 also stops the restore that follows. 0 leaves either one out.
        int heldFromOpen, refuseWrites;
        bool backupKept;
    } table[] = {
        // The clipboard is as it was: the fresh backup is that same content.
        { "could not open it for the sentinel", 2, 0, false },
        // It was emptied: the backup goes straight back.
        { "emptied, then the sentinel refused", 0, 1, false },
        // Emptied, and the user's text could not go back either: it stays held
        // (refused: the sentinel, its history marker, the user's text).
        { "emptied, and nothing could be written", 0, 3, true },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        rig.desktop.clip.heldFromOpen = row.heldFromOpen;
        rig.desktop.clip.refuseWrites = row.refuseWrites;
        rig.capture.captureInProgress = true;

        EXPECT_EQ (rig.trigger(), 0);

        // A backup may be forgotten once the user's text is in the clipboard again. In the last
        // row it is the one copy left, so it has to stay saved even though the capture has ended.
        EXPECT_EQ (rig.capture.clipboardBackup.saved, row.backupKept);
        if (! row.backupKept)
        {
            EXPECT_EQ (rig.desktop.clip.text(), "user text");
        }
        EXPECT_FALSE (rig.capture.expectingSelection);
        EXPECT_FALSE (rig.capture.captureInProgress);
        EXPECT_FALSE (rig.desktop.captureRunning);
        EXPECT_TRUE (rig.keyboard.sent.empty());
        EXPECT_TRUE (rig.desktop.translated.isEmpty());
    }
}

TEST (CaptureController, ASelectionThatCannotBeReadEndsTheCaptureAndKeepsTheBackup)
{
    for (const bool userCopiesMeanwhile : { false, true })
    {
        SCOPED_TRACE (userCopiesMeanwhile ? "the user copies before the next capture" : "nothing changes meanwhile");
        Rig rig;
        rig.capture.captureInProgress = true;
        rig.trigger();
        rig.controller.handleMessage (hook::MSG_SELECTION_COPIED, reinterpret_cast<std::uintptr_t> (underPointer), 0);

        // Held after the announcement and before the copy, so the notice arrives while every
        // attempt to read the text fails.
        rig.desktop.clip.heldByAnotherProgram = 1000;
        rig.desktop.clip.anotherProgramWrites ("Guten Morgen");

        // Not taken for "nothing selected", and not translated.
        EXPECT_TRUE (rig.desktop.translated.isEmpty());
        EXPECT_FALSE (rig.capture.expectingSelection);
        EXPECT_FALSE (rig.capture.captureInProgress);
        EXPECT_FALSE (rig.desktop.cursorRunning);
        EXPECT_EQ (rig.desktop.sentTo (hook::MSG_BUSY_CURSOR).back(), (Sent { underPointer, hook::MSG_BUSY_CURSOR, 0, tag }));
        EXPECT_TRUE (rig.capture.clipboardBackup.saved);

        // Free again for the second capture. The clipboard now holds the text of the program's own
        // copy, and the trigger has to keep the old backup rather than save that over it. If the
        // user has copied since, the old backup is out of date, and the newer text is what has to
        // come back.
        rig.desktop.clip.heldByAnotherProgram = 0;
        if (userCopiesMeanwhile)
            rig.desktop.clip.anotherProgramWrites ("copied later");

        // The next capture finds nothing; its timeout restores the backup,
        // or, once the user has copied something new, keeps that.
        rig.trigger();
        rig.controller.onCaptureTimeout();
        EXPECT_EQ (rig.desktop.clip.text(), userCopiesMeanwhile ? "copied later" : "user text");
        EXPECT_FALSE (rig.capture.clipboardBackup.saved);
    }
}

// An empty copy leaves the backup held, so the exit writes it back. If the user has copied
// something since, the backup is dropped without a write. In the last row the backup was forgotten
// while the clipboard still shows the captured text, so an exit that wrote anything would be
// noticed.
TEST (CaptureController, TheBackupGoesBackAtExitUnlessTheUserCopiedSince)
{
    const struct
    {
        const char* name;
        bool emptyCopy, userCopiesAfter;
        const char* clipboardAtExit;
    } table[] = {
        { "an empty copy kept the backup", true, false, "user text" },
        { "the user copied after it", true, true, "copied later" },
        { "no backup held", false, false, "Guten Morgen" },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        rig.capture.captureInProgress = true;
        rig.trigger();
        rig.applicationCopies (row.emptyCopy ? "" : "Guten Morgen");
        if (! row.emptyCopy)
            rig.capture.clipboardBackup.forget(); // as the workflow's restore would
        if (row.userCopiesAfter)
            rig.desktop.clip.anotherProgramWrites ("copied later");

        rig.controller.restoreBackupAtExit();

        EXPECT_EQ (rig.desktop.clip.text(), row.clipboardAtExit);
        EXPECT_FALSE (rig.capture.clipboardBackup.saved);
    }
}

// left lists the successor named at each leave. In the third row the trigger first leaves with
// nextViewer, then joins and gets the intruder as its successor, and the final leave names that
// one, which gives two entries. A null entry is a leave without a successor and differs from no
// entry, which means that the chain was not left at all.
TEST (CaptureController, TheChainIsLeftWheneverItWasJoined)
{
    const WindowHandle intruder = window (0x700);
    const struct
    {
        const char* name;
        std::function<void (Rig&)> act;
        std::vector<WindowHandle> left;
    } table[] = {
        { "joined at start-up", [] (Rig& r) { r.desktop.viewer = nextViewer; r.desktop.joinReturns = nextViewer;
                                              r.capture.nextClipboardViewer = nullptr; r.controller.joinClipboardChain(); },
          { nextViewer } },
        { "first viewer already at start-up", [] (Rig& r) { r.capture.nextClipboardViewer = nullptr; r.controller.joinClipboardChain(); },
          { nullptr } },
        { "rejoined by a trigger", [intruder] (Rig& r) { r.desktop.viewer = intruder; r.desktop.joinReturns = intruder; r.trigger(); },
          { nextViewer, intruder } },
        { "never joined", [] (Rig&) {}, {} },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        row.act (rig);
        rig.controller.leaveClipboardChain();
        rig.controller.leaveClipboardChain(); // once only

        EXPECT_EQ (rig.desktop.left, row.left);
        EXPECT_FALSE (rig.capture.inClipboardChain);
        // A rig that never joined keeps the successor its constructor wrote, so the reset to null
        // is checked where a leave took place.
        if (! row.left.empty())
        {
            EXPECT_EQ (rig.capture.nextClipboardViewer, nullptr);
        }
    }
}

//==============================================================================
namespace
{
// A capture that ends in the real translation workflow, in substitution mode:
// every translation is one request to the service and one paste.
struct WorkflowRig : Rig
{
    // Index 0 stands for automatic detection and index 2, which WorkflowRig chooses as the target,
    // for "es". indexOf gives -1 for a code that is not in the list.
    struct Languages : LanguageLookup
    {
        int automaticIndex() const override { return 0; }
        juce::String codeAt (int index) const override { return codes[index]; }
        int indexOfCode (const juce::String& code) const override { return codes.indexOf (code); }
        bool isTargetRightToLeft() const override { return false; }
        const juce::StringArray codes { "", "de", "es" };
    };

    struct Service : HttpClient
    {
        juce::String get (const juce::String& url, const juce::String&, int& resultCode, juce::MemoryBlock*) override
        {
            // Noted before the wait, so the number of entries is the number of requests even if
            // another one were started inside whileWaiting. The answer is the same for every
            // address.
            urls.add (url);
            // The wait for the answer serves what other threads send meanwhile.
            if (whileWaiting)
                whileWaiting();
            resultCode = transportOk;
            return R"({"responseData": {"translatedText":"Buenos dias"}, "responseDetails": null, "responseStatus": 200})";
        }

        juce::StringArray urls;
        std::function<void()> whileWaiting;
    };

    // Collects the results that would appear in the bubble. In substitution mode the result is
    // pasted instead, so the list has to stay empty.
    struct Presenter : ResultPresenter
    {
        juce::String reorderForDisplay (const juce::String& text) override { return text; }
        ScreenPoint pointerPosition() override { return {}; }
        void showResult (int, int, const juce::String& text, const juce::String&, bool) override { shown.add (text); }
        juce::StringArray shown;
    };

    WorkflowRig()
    {
        translation.targetLanguageIndex = 2;
        options.copyToClipboard = false;
        options.substitute = true;
        options.useDictionary = false;
        // Runs the workflow inside the controller's own handling of the notice. Translation and
        // paste are therefore finished before the outermost trigger returns, and a change during
        // the request reaches a controller that is still busy with the first one.
        desktop.onTranslate = [this] (const juce::String& text)
        {
            translation.capturedText = text;
            workflow.translateCapturedText (translation, options, editor);
        };
    }

    // Counts presses of V and skips releases, so one Ctrl+V counts once. copies() does the same
    // for C.
    int pastes() const
    {
        int count = 0;
        for (const auto& key : keyboard.sent)
            count += key == SyntheticKey { keys::keyV, false } ? 1 : 0;
        return count;
    }

    int copies() const
    {
        int count = 0;
        for (const auto& key : keyboard.sent)
            count += key == SyntheticKey { keys::keyC, false } ? 1 : 0;
        return count;
    }

    Languages languages;
    Service service;
    Presenter presenter;
    TranslationState translation;
    WorkflowOptions options;
    CaptureWorkflowLink link { controller, keyboardHook, desktop.clipboard };
    // Declared last because it is built from the members above. The link serves it in two places,
    // so both work on the same controller, keyboard hook and clipboard.
    TranslationWorkflow workflow { service, languages, link, presenter, link,
                                   { "http://svc.test", "http://dict.test", "KEY", "http://home.test/" } };
};

// Runs `f` the first time only.
std::function<void()> once (std::function<void()> f)
{
    // done is set before f runs. f causes the very wait it is called from, so with the opposite
    // order it would call itself again and again. Each copy of the returned function carries its
    // own flag, so a copy made before the first run could run f once more.
    return [f, done = false]() mutable
    {
        if (! std::exchange (done, true))
            f();
    };
}
} // namespace

TEST (CaptureController, ANoticeDuringAWaitNeverMakesASecondCapture)
{
    // Each row: which of the capture's waits (each serves what other threads
    // send) brings a second change notice, set up as the application copies.
    const struct
    {
        const char* name;
        std::function<void (WorkflowRig&)> atCopy;
        // Where the application writes twice, the later text wins: the first read finds the
        // clipboard busy, "Guten Abend" is written during the pause, and whichever notice reads
        // next finds that text. It still has to be translated once, not once per notice.
        const char* translated;
    } table[] = {
        { "the selection's read finds the clipboard busy; its pause brings the notice again",
          [] (WorkflowRig& r)
          {
              r.desktop.clip.heldByAnotherProgram = 1;
              r.desktop.clip.whileWaiting = once ([&r] { r.desktop.clip.anotherProgramWrites ("Guten Morgen"); });
          },
          "Guten Morgen" },
        { "the application writes twice, the second time while the first is read",
          [] (WorkflowRig& r)
          {
              r.desktop.clip.heldByAnotherProgram = 1;
              r.desktop.clip.whileWaiting = once ([&r] { r.desktop.clip.anotherProgramWrites ("Guten Abend"); });
          },
          "Guten Abend" },
        { "the notification forwarded to the application in front brings the next one",
          [] (WorkflowRig& r)
          {
              r.desktop.whileSending = [&r, again = once ([&r] { r.desktop.clip.anotherProgramWrites ("Guten Morgen"); })]
                  (const Sent& s) mutable
              {
                  if (s.message == messages::drawClipboard)
                      again();
              };
          },
          "Guten Morgen" },
        { "the selection-copied notice and its copy's notice come in twice",
          [] (WorkflowRig& r)
          {
              r.desktop.whileSending = [&r, again = once ([&r] { r.applicationCopies ("Guten Morgen"); })] (const Sent& s) mutable
              {
                  if (s.message == messages::drawClipboard)
                      again();
              };
          },
          "Guten Morgen" },
        { "a request of the translation brings another program's change",
          [] (WorkflowRig& r)
          {
              r.service.whileWaiting = once ([&r] { r.desktop.clip.anotherProgramWrites ("from elsewhere"); });
          },
          "Guten Morgen" },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        WorkflowRig rig;
        rig.capture.captureInProgress = true;
        // The copy's notification arrives inside SendInput, as under Wine.
        rig.keyboard.whileSending = [&rig, &row, copy = once ([&rig, &row] { row.atCopy (rig); rig.applicationCopies ("Guten Morgen"); })]
            (const SyntheticKey* keys, int count) mutable
        {
            // The paste at the end passes through the same callback, so the keys have to be told
            // apart. The count is checked before the second key is read.
            if (count >= 2 && keys[0] == SyntheticKey { keys::control, false } && keys[1] == SyntheticKey { keys::keyC, false })
            {
                copy();
            }
        };

        rig.trigger();

        EXPECT_EQ (rig.desktop.translated, juce::StringArray (row.translated));
        // A second capture would show up as a second request, copy or paste, even if both
        // translated the same text.
        EXPECT_EQ (rig.service.urls.size(), 1);
        EXPECT_EQ (rig.copies(), 1);
        EXPECT_EQ (rig.pastes(), 1);
        EXPECT_EQ (rig.presenter.shown.size(), 0);
        EXPECT_FALSE (rig.capture.expectingSelection);
        EXPECT_FALSE (rig.capture.captureInProgress);
        // The pointer went busy once and came back once.
        EXPECT_EQ (rig.desktop.notifications,
                   (std::vector<Sent> { { underPointer, hook::MSG_BUSY_CURSOR, 1, tag }, { underPointer, hook::MSG_BUSY_CURSOR, 0, tag } }));
    }
}

// After the first notice awaitingSentinel is cleared, but the clipboard still holds the sentinel.
// The second notice must neither send Ctrl+C again nor be taken for the selection, or the sentinel
// itself would be translated.
TEST (CaptureController, TheSentinelsNoticeTwiceAsksForOneCopy)
{
    Rig rig;
    rig.capture.captureInProgress = true;
    rig.trigger();
    // An ASSERT, because the check after the second notice says nothing unless the first one has
    // sent its copy.
    ASSERT_EQ (rig.keyboard.sent, ctrlC);

    // A second notification of the same write, before the application copied.
    rig.controller.handleMessage (messages::drawClipboard, 0, 0);
    EXPECT_EQ (rig.keyboard.sent, ctrlC);

    rig.applicationCopies ("Guten Morgen");
    EXPECT_EQ (rig.desktop.translated, juce::StringArray ("Guten Morgen"));
}

TEST (CaptureController, TheBusyPointerComesBackTheWayItWentWhicheverWayTheCaptureEnds)
{
    // Shown and restored as notifications, never sent with a time-out that
    // drops the restore for a window that is hung at that moment.
    const struct
    {
        const char* name;
        // Runs after the pointer has gone busy and brings the capture to its end in one particular
        // way. Each way has to give the same pair of messages, 1 and then 0, to the same window.
        std::function<void (Rig&)> end;
    } table[] = {
        { "the workflow ends it", [] (Rig& r)
          {
              r.desktop.clip.anotherProgramWrites ("Guten Morgen");
              CaptureWorkflowLink (r.controller, r.keyboardHook, r.desktop.clipboard).restoreBusyPointer();
          } },
        { "an empty copy", [] (Rig& r) { r.desktop.clip.anotherProgramWrites (""); } },
        { "the selection cannot be read", [] (Rig& r)
          {
              r.desktop.clip.heldByAnotherProgram = 1000;
              r.desktop.clip.anotherProgramWrites ("Guten Morgen");
          } },
        { "the cursor timeout", [] (Rig& r) { r.controller.onCursorTimeout(); } },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        rig.capture.captureInProgress = true;
        rig.trigger();
        rig.controller.handleMessage (hook::MSG_SELECTION_COPIED, reinterpret_cast<std::uintptr_t> (underPointer), 0);
        row.end (rig);

        EXPECT_EQ (rig.desktop.notifications,
                   (std::vector<Sent> { { underPointer, hook::MSG_BUSY_CURSOR, 1, tag }, { underPointer, hook::MSG_BUSY_CURSOR, 0, tag } }));
        // The log of all messages holds no pointer message beyond the notified ones, so none was
        // sent with a wait.
        EXPECT_TRUE (rig.desktop.sentTo (hook::MSG_BUSY_CURSOR) == rig.desktop.notifications);

        // A late second notice of the same kind moves nothing.
        rig.controller.handleMessage (hook::MSG_SELECTION_COPIED, reinterpret_cast<std::uintptr_t> (editor), 0);
        EXPECT_EQ (rig.desktop.notifications.size(), 2u);
    }
}

// Each result shown gets the next number, and Escape names in lParam the one it was meant for.
// After one result the current number is 1, so 1 closes it. If another was shown since, the
// current number is 2 and 1 is out of date, so the new bubble stays. 0 names no result and closes
// whatever is there.
TEST (CaptureController, EscapeClosesOnlyTheResultItWasMeantFor)
{
    const struct
    {
        const char* name;
        std::uint32_t named;
        int shownSince;
        int hidden;
    } table[] = {
        { "the result on screen", 1, 0, 1 },
        { "a result replaced since", 1, 1, 0 },
        { "no result named (another sender)", 0, 1, 1 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        Rig rig;
        rig.keyState.setBubbleShown (true);
        for (int i = 0; i < row.shownSince; ++i)
            rig.keyState.setBubbleShown (true);

        rig.controller.handleMessage (hook::MSG_DISMISS, 0, static_cast<std::intptr_t> (row.named));
        EXPECT_EQ (rig.desktop.bubbleHidden, row.hidden);
    }
}
