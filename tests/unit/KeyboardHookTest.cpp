/*
 * Feeds key events through the keyboard hook, with a fake keyboard and hook library in place of
 * the system, and checks what gets through and what is posted to the program. A table of cases
 * holds most of the rules: each case prepares a Rig, plays its steps in order and compares the
 * delivered events, the posted messages and the state left behind. The hook, the capture state and
 * the fakes share one Rig, so a step can also change that state between two key events. Further
 * tests cover the key sequences the hook sends itself, their order relative to the library call,
 * and the choice and labels of the hotkey.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CaptureFakes.h"
#include "capture/Hotkeys.h"
#include "hooklib/HookProtocol.h"

using namespace verbalynx;
using namespace verbalynx::testing;

namespace
{
constexpr std::uint32_t lwin = keys::leftWin, rwin = keys::rightWin, keyE = keys::keyE, keyA = keys::keyA,
                        space = keys::space, esc = keys::escape, f10 = keys::f10;
constexpr std::uint32_t alt = 0x12, f13 = 0x7C;
const Posted capturePost { messages::command, hook::CMD_CAPTURE };

// The dismiss of the bubble, naming the result on screen (the GUI thread takes it while it waits).
Posted dismissBubble (std::uint32_t result) { return { hook::MSG_DISMISS, 0, static_cast<std::intptr_t> (result), true }; }

// Everything one hook needs, wired into a loop: the hook sends through the keyboard, and the
// keyboard hands events back to the hook. The hook holds references to the other members and the
// keyboard a pointer to the hook, so a copied Rig would still refer to the original.
struct Rig
{
    explicit Rig (bool reentrant)
    {
        // Selects whether events the hook injects come back to it during the send call or are
        // queued until later.
        keyboard.reentrant = reentrant;
        keyboard.hook = &hook;
    }

    KeyboardHookState state;
    CaptureState capture;
    SupervisionFlags flags;
    FakeHookLibrary library;
    FakeKeyboard keyboard;
    // Must stay the last member: members are constructed in order of declaration, and the hook is
    // given references to all those above it.
    KeyboardHook hook { state, capture, flags, library, keyboard };
};

// One step of a case: a physical key event, or a change made elsewhere in
// the program between two events.
struct Step
{
    KeyEvent event {};
    // When set, it runs instead of the event, which is then ignored.
    std::function<void (Rig&)> action;
};

Step key (KeyEvent e) { return { e, nullptr }; }
Step meanwhile (std::function<void (Rig&)> f) { return { {}, std::move (f) }; }

struct Case
{
    const char* name;
    // May be nullptr for a case that starts from the default state.
    std::function<void (Rig&)> setup;
    std::vector<Step> steps;
    // All events that get past the hook, in order, including the ones it injected. A swallowed
    // event is simply absent.
    std::vector<KeyEvent> reachesSystem;
    // A dismiss with 0 as its second value is for the bubble and carries the result's number; with
    // 1 it is for the main window. Each setBubbleShown (true) counts a new result, so showing it
    // twice makes Escape name result 2.
    std::vector<Posted> posted;
    // Nothing in a Rig finishes a capture, so the flag is still true at the end of each case that
    // posts one.
    bool captureInProgressAfter;
};

// In the case with E, the hotkey's press is held back until E shows that a combination is meant.
// The system then gets down (lwin), down (keyE), up (lwin) ahead of up (keyE), although the
// Windows key is physically released last; that early release is an injected one, and the physical
// release follows as the fifth event. During a capture the physical release is swallowed, which
// leaves four. The longer cases at the end check that a press begun in one state and released in
// another does not affect the next key.
const std::vector<Case> cases = {
    { "hotkey alone fires a capture and nothing reaches the system", nullptr,
      { key (down (lwin)), key (up (lwin)) }, {}, { capturePost }, true },
    { "hotkey with E is replayed as the combination", nullptr,
      { key (down (lwin)), key (down (keyE)), key (up (keyE)), key (up (lwin)) },
      { down (lwin), down (keyE), up (lwin), up (keyE), up (lwin) }, {}, false },
    { "hotkey with A opens the settings file; A's press is taken", nullptr,
      { key (down (lwin)), key (down (keyA)), key (up (keyA)), key (up (lwin)) },
      { up (keyA), up (lwin) }, { { messages::command, hook::CMD_OPEN_SETTINGS_FILE } }, false },
    { "hotkey with Space shows the settings; no Space event passes", nullptr,
      { key (down (lwin)), key (down (space)), key (down (space)), key (up (space)), key (up (lwin)) },
      { up (lwin) }, { { messages::command, hook::CMD_SHOW_SETTINGS } }, false },
    { "right Windows key acts as the left one", nullptr,
      { key (down (rwin)), key (up (rwin)) }, {}, { capturePost }, true },
    { "auto-repeat fires one capture at the release", nullptr,
      { key (down (lwin)), key (down (lwin)), key (down (lwin)), key (up (lwin)) }, {}, { capturePost }, true },
    { "a press during a capture is swallowed and fires nothing", [] (Rig& r) { r.capture.captureInProgress = true; },
      { key (down (lwin)), key (down (lwin)), key (up (lwin)) }, {}, {}, true },
    { "hotkey with E during a capture reaches the system as the combination, never as a bare E",
      [] (Rig& r) { r.capture.captureInProgress = true; },
      { key (down (lwin)), key (down (keyE)), key (up (keyE)), key (up (lwin)) },
      { down (lwin), down (keyE), up (lwin), up (keyE) }, {}, true },
    { "hotkey with Space during a capture shows the settings; nothing passes",
      [] (Rig& r) { r.capture.captureInProgress = true; },
      { key (down (lwin)), key (down (space)), key (up (space)), key (up (lwin)) },
      {}, { { messages::command, hook::CMD_SHOW_SETTINGS } }, true },
    { "an F10 hotkey comes as a system key and is not recognised", [] (Rig& r) { r.state.hotkeyVirtualKey = keys::f10; },
      { key (sysDown (f10)), key (sysUp (f10)) }, { sysDown (f10), sysUp (f10) }, {}, false },
    { "the hotkey while Alt is held is not recognised",
      nullptr,
      { key (sysDown (alt)), key (sysDown (lwin)), key (sysUp (lwin)), key (up (alt)) },
      { sysDown (alt), sysDown (lwin), sysUp (lwin), up (alt) }, {}, false },
    { "Escape while the bubble is shown dismisses the result on screen; neither event passes",
      [] (Rig& r) { r.state.setBubbleShown (true); r.state.setBubbleShown (true); },
      { key (down (esc)), key (up (esc)) }, {}, { dismissBubble (2) }, false },
    { "Escape during a run dismisses the previous result only, at once",
      [] (Rig& r) { r.state.setBubbleShown (true); r.capture.captureInProgress = true; },
      { key (down (esc)), key (up (esc)) }, {}, { dismissBubble (1) }, true },
    { "Escape with the main window in front hides it", [] (Rig& r) { r.keyboard.mainInFront = true; },
      { key (down (esc)), key (up (esc)) }, {}, { { hook::MSG_DISMISS, 1, 0, true } }, false },
    { "Escape elsewhere passes unchanged", nullptr,
      { key (down (esc)), key (up (esc)) }, { down (esc), up (esc) }, {}, false },
    { "Escape after the bubble went away passes unchanged",
      [] (Rig& r) { r.state.setBubbleShown (true); r.state.setBubbleShown (false); },
      { key (down (esc)), key (up (esc)) }, { down (esc), up (esc) }, {}, false },
    { "F13 and the former heartbeat code are ordinary keys", nullptr,
      { key (down (f13)), key (up (f13)), key (down (0x97)), key (up (0x97)) },
      { down (f13), up (f13), down (0x97), up (0x97) }, {}, false },
    { "other keys pass untouched", nullptr,
      { key (down (keyE)), key (up (keyE)) }, { down (keyE), up (keyE) }, {}, false },
    { "a press that outlives the capture leaves no held hotkey behind",
      [] (Rig& r) { r.capture.captureInProgress = true; },
      { key (down (lwin)), meanwhile ([] (Rig& r) { r.capture.captureInProgress = false; }), key (down (lwin)),
        key (up (lwin)), key (down (keyE)), key (up (keyE)) },
      { down (keyE), up (keyE) }, {}, false },
    { "a release while Alt is down ends the hold", nullptr,
      { key (down (lwin)), key (sysUp (lwin)), key (down (keyE)), key (up (keyE)) },
      { sysUp (lwin), down (keyE), up (keyE) }, {}, false },
    { "a chord made with a press swallowed during a capture ends with its release",
      [] (Rig& r) { r.capture.captureInProgress = true; },
      { key (down (lwin)), meanwhile ([] (Rig& r) { r.capture.captureInProgress = false; }), key (down (lwin)),
        key (down (keyE)), key (up (keyE)), key (up (lwin)), key (down (lwin)), key (up (lwin)) },
      { down (lwin), down (keyE), up (lwin), up (keyE) }, { capturePost }, true },
    { "a release as a system key ends a press swallowed during a capture",
      [] (Rig& r) { r.capture.captureInProgress = true; },
      { key (down (lwin)), key (sysDown (alt)), key (sysUp (lwin)), key (up (alt)),
        meanwhile ([] (Rig& r) { r.capture.captureInProgress = false; }), key (down (lwin)), key (up (lwin)) },
      { sysDown (alt), sysUp (lwin), up (alt) }, { capturePost }, true },
    { "after a chord, the next lone press fires a capture", nullptr,
      { key (down (lwin)), key (down (keyE)), key (up (keyE)), key (up (lwin)), key (down (lwin)), key (up (lwin)) },
      { down (lwin), down (keyE), up (lwin), up (keyE), up (lwin) }, { capturePost }, true },
};
} // namespace

TEST (KeyboardHook, HotkeyRules)
{
    // Both ways of returning injected events have to give the same result, so every case runs
    // twice.
    for (const bool reentrant : { true, false })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + (reentrant ? " (injected events re-enter)" : " (injected events queued)"));
            // A new Rig for each run keeps state from one case out of the next.
            Rig rig (reentrant);
            if (c.setup)
                c.setup (rig);

            for (const auto& step : c.steps)
            {
                if (step.action)
                    step.action (rig);
                else
                    rig.keyboard.physical (step.event);
            }

            EXPECT_EQ (rig.keyboard.delivered, c.reachesSystem);
            EXPECT_EQ (rig.keyboard.posted, c.posted);
            EXPECT_EQ (rig.capture.captureInProgress, c.captureInProgressAfter);
            // Every case ends with the hotkey released: no state may linger.
            EXPECT_FALSE (rig.state.hotkeyHeld);
            // A flag left set here would make the hook misjudge the next key, for example by
            // swallowing a release that belongs to another press.
            EXPECT_FALSE (rig.state.chordActive);
            EXPECT_FALSE (rig.state.swallowHotkeyRelease);
            EXPECT_FALSE (rig.state.swallowEscapeRelease);
            EXPECT_EQ (rig.state.passThroughCount, 0);
            // The index is read from the state because one case changes the hotkey to F10.
            EXPECT_FALSE (rig.keyboard.keyState[rig.state.hotkeyVirtualKey]);
        }
    }
}

TEST (KeyboardHook, HeldHotkeyIsMarkedDownInTheKeyStateTable)
{
    Rig rig (true);
    rig.keyboard.physical (down (lwin));
    EXPECT_TRUE (rig.state.hotkeyHeld);
    // The press itself is swallowed, as the first case of the table shows, yet the key counts as
    // down in the table until its release.
    EXPECT_TRUE (rig.keyboard.keyState[keys::leftWin]);
    rig.keyboard.physical (up (lwin));
    EXPECT_FALSE (rig.keyboard.keyState[keys::leftWin]);
}

TEST (KeyboardHook, KeyEventsAreUserActivity)
{
    Rig rig (true);
    // The monitor state is kept in two places, the flags and the library, and one ordinary key
    // press has to clear both.
    rig.flags.monitorOff = true;
    rig.library.monitorOff = true;

    rig.keyboard.physical (down (keyE));
    EXPECT_FALSE (rig.flags.monitorOff);
    EXPECT_FALSE (rig.library.monitorOff);
    EXPECT_TRUE (rig.flags.skipNextHookCheck);
}

TEST (KeyboardHook, ResentHotkeyReachesTheSystemOnce)
{
    // The hook must recognise its own injected press and release and let them through. Treated as
    // a physical press of the hotkey, they would be swallowed and start a capture.
    for (const bool reentrant : { true, false })
    {
        Rig rig (reentrant);
        rig.hook.resendHotkey();
        // On Windows the injected events arrive after the call returns.
        rig.keyboard.physical (up (keyE));

        // The release of E comes last in both modes, so queued events are worked off before the
        // next physical one.
        EXPECT_EQ (rig.keyboard.delivered, (std::vector<KeyEvent> { down (lwin), up (lwin), up (keyE) }));
        EXPECT_TRUE (rig.keyboard.posted.empty());
        EXPECT_EQ (rig.state.passThroughCount, 0);
        EXPECT_FALSE (rig.state.hotkeyHeld);
        EXPECT_FALSE (rig.capture.captureInProgress);
    }
}

TEST (KeyboardHook, SyntheticSequences)
{
    using K = SyntheticKey;
    // The second value is true for a release. Control is pressed before the letter and released
    // after it, so the letter counts as a Ctrl combination.
    const K ctrlDown { keys::control, false }, ctrlUp { keys::control, true }, cDown { keys::keyC, false },
        cUp { keys::keyC, true }, escDown { keys::escape, false }, escUp { keys::escape, true };
    const std::vector<K> copy { ctrlDown, cDown, cUp, ctrlUp };

    // For the Reader an Escape goes out before the copy, and a second one when the bubble is up.
    // The rules above show why one may not be enough: an Escape pressed while the bubble is shown
    // is swallowed and dismisses it.
    const struct
    {
        const char* name;
        std::function<void (KeyboardHook&)> call;
        bool bubbleShown;
        std::vector<K> expected;
    } table[] = {
        { "copy", [] (KeyboardHook& h) { h.sendCopyKeystroke (false); }, true, copy },
        { "copy for the Reader", [] (KeyboardHook& h) { h.sendCopyKeystroke (true); }, false,
          { escDown, escUp, ctrlDown, cDown, cUp, ctrlUp } },
        { "copy for the Reader with the bubble up", [] (KeyboardHook& h) { h.sendCopyKeystroke (true); }, true,
          { escDown, escUp, escDown, escUp, ctrlDown, cDown, cUp, ctrlUp } },
        { "paste", [] (KeyboardHook& h) { h.sendPasteKeystroke(); }, false,
          { ctrlDown, { keys::keyV, false }, { keys::keyV, true }, ctrlUp } },
        { "hotkey re-send with F5", [] (KeyboardHook& h) { h.state.hotkeyVirtualKey = 0x74; h.resendHotkey(); }, false,
          { { 0x74, false }, { 0x74, true } } },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        KeyboardHookState state;
        // Set before the call, because the number of Escape pairs depends on it.
        state.setBubbleShown (row.bubbleShown);
        CaptureState capture;
        SupervisionFlags flags;
        FakeHookLibrary library;
        FakeKeyboard keyboard; // not routed: only what is sent counts here
        KeyboardHook hook (state, capture, flags, library, keyboard);
        row.call (hook);
        EXPECT_EQ (keyboard.sent, row.expected);
    }
}

TEST (KeyboardHook, CopyIsAnnouncedToTheLibraryBeforeTheKeysGoOut)
{
    std::vector<std::string> log;
    KeyboardHookState state;
    CaptureState capture;
    // Starts as true so that the check below proves sendCopyKeystroke clears it.
    capture.awaitingSentinel = true;
    SupervisionFlags flags;
    FakeKeyboard keyboard (&log);

    // The library's calls and the keyboard's go to one log, in order.
    struct Logging : FakeHookLibrary
    {
        std::vector<std::string>& out;
        explicit Logging (std::vector<std::string>& o) : out (o) {}
        // Both values are logged, so an announcement taken back during the call would appear as an
        // extra entry and fail the comparison.
        void setClipboardCopyImportant (bool b) override { out.push_back (b ? "copyImportant(true)" : "copyImportant(false)"); }
    } logging (log);
    KeyboardHook ordered (state, capture, flags, logging, keyboard);

    ordered.sendCopyKeystroke (false);
    EXPECT_FALSE (capture.awaitingSentinel);
    // The four key events, Control and C each pressed and released, go out in a single call after
    // the announcement. Sent first, the keys could change the clipboard before the library knew
    // that the copy matters.
    EXPECT_EQ (log, (std::vector<std::string> { "copyImportant(true)", "sendKeys(4)" }));
}

TEST (Hotkeys, IndexSelectsTheKey)
{
    // Index 1 is the left Windows key and 2 the menu key. From 3 to 14 the code is 0x70 + index -
    // 3, which gives F1 to F12: index 13 becomes 0x7A. Values outside 1 to 14, negative ones
    // included, fall back to the left Windows key.
    const struct { int index; std::uint16_t key; } table[] = {
        { 1, 0x5B }, { 2, 0x5D }, { 3, 0x70 }, { 4, 0x71 }, { 13, 0x7A }, { 14, 0x7B },
        { 0, 0x5B }, { 15, 0x5B }, { -1, 0x5B }, { 1000, 0x5B },
    };

    for (const auto& row : table)
        EXPECT_EQ (hotkeyForIndex (row.index), row.key) << "index " << row.index;
}

TEST (Hotkeys, Labels)
{
    // An output of hotkeyLabel, written on every call. The indexes are ordered so that the
    // expected value differs from the one left by the call before, up to index 3; a call that did
    // not write it would be noticed.
    bool localise = true;
    EXPECT_EQ (hotkeyLabel (1, localise), "Windows");
    EXPECT_FALSE (localise);
    // Of the labels checked here, this is the only one reported as needing localisation. The
    // umlaut is written as its UTF-8 bytes, so the test does not depend on the encoding of the
    // source.
    EXPECT_EQ (hotkeyLabel (2, localise), juce::String (juce::CharPointer_UTF8 ("Men\xc3\xbc")));
    EXPECT_TRUE (localise);
    EXPECT_EQ (hotkeyLabel (3, localise), "F1");
    EXPECT_FALSE (localise);
    EXPECT_EQ (hotkeyLabel (14, localise), "F12");
}
