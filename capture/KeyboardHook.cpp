#include "capture/KeyboardHook.h"

#include "capture/HookWatchdog.h"
#include "engine/TimingLog.h"
#include "hooklib/HookProtocol.h"

namespace verbalynx
{
KeyboardHook::KeyboardHook (KeyboardHookState& s, CaptureState& c, SupervisionFlags& f, HookLibrary& h, KeyboardPort& p)
    : state (s), capture (c), supervision (f), hookLibrary (h), port (p)
{
}

void KeyboardHook::markKey (std::uint16_t virtualKey, bool down)
{
    // Other code of the GUI thread asks GetKeyState about the hotkey; keep its
    // table in step with what the system was shown.
    port.setKeyStateDown (virtualKey, down);
}

KeyVerdict KeyboardHook::onKeyEvent (unsigned message, std::uint32_t virtualKey)
{
    recordUserActivity (supervision, hookLibrary);

    const bool keyDown = message == messages::keyDown;
    const bool keyUp = message == messages::keyUp;

    if (virtualKey == keys::escape)
    {
        if (keyUp && state.swallowEscapeRelease)
        {
            state.swallowEscapeRelease = false;
            return KeyVerdict::swallow;
        }

        if (keyDown)
        {
            const bool mainInFront = port.mainWindowIsForeground();
            const std::uint32_t bubble = state.bubbleOnScreen;

            if (bubble != 0 || mainInFront)
            {
                // Not queued behind a running capture: the GUI thread takes
                // it while it waits, and it names the result on screen now,
                // so a newer result shown in the meantime stays.
                state.swallowEscapeRelease = true;
                port.notifyMainWindow (hook::MSG_DISMISS, mainInFront ? 1u : 0u,
                                       mainInFront ? 0 : static_cast<std::intptr_t> (bubble));
                return KeyVerdict::swallow;
            }
        }
    }

    const std::uint16_t hotkey = state.hotkeyVirtualKey;
    const std::uint32_t key = virtualKey == keys::rightWin ? keys::leftWin : virtualKey;
    const bool isHotkey = key == hotkey;
    const bool hotkeyPress = isHotkey && keyDown;

    // The program's own events are in flight: let them reach the system.
    if (state.passThroughCount > 0)
    {
        if (hotkeyPress)
        {
            state.hotkeyHeld = true;
            markKey (hotkey, true);
            return KeyVerdict::passOn;
        }

        --state.passThroughCount;

        if (isHotkey && keyUp)
        {
            state.hotkeyHeld = false;
            markKey (hotkey, false);
        }

        return KeyVerdict::passOn;
    }

    if (! state.chordActive && state.hotkeyHeld && keyDown && ! hotkeyPress)
    {
        state.chordActive = true;

        if (virtualKey == keys::keyA)
        {
            port.postToMainWindow (messages::command, hook::CMD_OPEN_SETTINGS_FILE);
            return KeyVerdict::swallow;
        }

        if (virtualKey == keys::space)
        {
            port.postToMainWindow (messages::command, hook::CMD_SHOW_SETTINGS);
            return KeyVerdict::swallow;
        }

        // Replay the swallowed press behind the hotkey, so the system sees
        // the ordinary combination (Windows+E and the like). Added to the
        // count: a re-sent hotkey of the GUI thread may still be on its way.
        state.passThroughCount += 2;
        const SyntheticKey combination[] = { { hotkey, false },
                                             { static_cast<std::uint16_t> (virtualKey), false },
                                             { hotkey, true } };
        port.sendKeys (combination, 3);
        return KeyVerdict::swallow;
    }

    if (state.hotkeyHeld && virtualKey == keys::space)
        return KeyVerdict::swallow;

    if (hotkeyPress)
    {
        if (state.hotkeyHeld || state.chordActive)
            return KeyVerdict::swallow; // auto-repeat

        // During a capture the press fires nothing, and its release is
        // swallowed too. It is still held: a key pressed with it (Windows+E
        // during a slow translation) is replayed as the combination instead
        // of reaching the document bare.
        if (capture.captureInProgress)
            state.swallowHotkeyRelease = true;

        state.hotkeyHeld = true;
        markKey (hotkey, true);
        return KeyVerdict::swallow;
    }

    if (isHotkey && keyUp)
    {
        if (state.swallowHotkeyRelease)
        {
            // The press may have outlived the capture and been taken as held,
            // even made a chord; a flag left behind would turn the next key
            // into a chord or swallow the next lone tap.
            state.swallowHotkeyRelease = false;
            state.hotkeyHeld = false;
            state.chordActive = false;
            markKey (hotkey, false);
            return KeyVerdict::swallow;
        }

        if (state.chordActive)
        {
            state.chordActive = false;
            state.hotkeyHeld = false;
            markKey (hotkey, false);
            return KeyVerdict::passOn;
        }

        capture.captureInProgress = true;
        state.hotkeyHeld = false;
        markKey (hotkey, false);
        timing::mark ("hotkey-release");
        port.postToMainWindow (messages::command, hook::CMD_CAPTURE);
        return KeyVerdict::swallow;
    }

    // Released while Alt is down, the hotkey comes as a system key and is not
    // recognised; it still ends the press, or the next key would be replayed
    // as a combination with it, or the next lone tap swallowed.
    if (isHotkey && message == messages::sysKeyUp
        && (state.hotkeyHeld || state.chordActive || state.swallowHotkeyRelease))
    {
        state.hotkeyHeld = false;
        state.chordActive = false;
        state.swallowHotkeyRelease = false;
        markKey (hotkey, false);
    }

    return KeyVerdict::passOn;
}

void KeyboardHook::sendCopyKeystroke (bool readerFlag)
{
    capture.awaitingSentinel = false;
    hookLibrary.setClipboardCopyImportant (true);

    SyntheticKey sequence[8];
    int count = 0;
    const auto add = [&] (std::uint16_t key, bool up) { sequence[count++] = { key, up }; };

    if (readerFlag)
    {
        // The Reader only copies once its own popups are closed.
        add (keys::escape, false);
        add (keys::escape, true);

        if (state.bubbleShown())
        {
            add (keys::escape, false);
            add (keys::escape, true);
        }
    }

    add (keys::control, false);
    add (keys::keyC, false);
    add (keys::keyC, true);
    add (keys::control, true);
    timing::mark ("copy-keys");
    port.sendKeys (sequence, count);
    timing::mark ("copy-keys-sent");
}

void KeyboardHook::sendPasteKeystroke()
{
    const SyntheticKey sequence[] = { { keys::control, false }, { keys::keyV, false },
                                      { keys::keyV, true }, { keys::control, true } };
    port.sendKeys (sequence, 4);
}

void KeyboardHook::resendHotkey()
{
    // The press passes as a hotkey press without using the count; the release
    // uses it. Counted before the keys go out: the hook runs on another thread.
    const std::uint16_t hotkey = state.hotkeyVirtualKey;
    state.passThroughCount += 1;
    const SyntheticKey sequence[] = { { hotkey, false }, { hotkey, true } };
    port.sendKeys (sequence, 2);
}
} // namespace verbalynx
