#!/usr/bin/env bash
# The clipboard is never lost. Without the copy option, a capture gives back
# what the clipboard held before it: text, "HTML Format" and an image (DIB),
# byte for byte. A clipboard held open by another program during the
# capture loses nothing either: the capture completes or ends cleanly.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

e2e_start_service
e2e_write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="0"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="0"/>'
e2e_open_notepad "The house is very big."
e2e_start_capture_program

dump() { wine64 "$VERBALYNX_PROBE" dumpclipboard 2>/dev/null | tr -d '\r'; }
wine64 "$VERBALYNX_PROBE" setclipboardrich "Copied from a web page" 2>/dev/null || e2e_fail "could not fill the clipboard"
before=$(dump)
[ "$(grep -c ' [0-9a-f]\{8,\}$' <<< "$before")" -eq 3 ] || e2e_fail "the clipboard does not hold the three formats: $before"

# 1. A capture restores all three formats.
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble after the hotkey"
after=$(dump)
[ "$after" = "$before" ] || e2e_fail "the clipboard changed: before
$before
after
$after"
e2e_pass "text, HTML and the image come back byte for byte after a capture"
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"

# 2. Another program holds the clipboard open during the capture, once for
# longer than the program waits for it and once for a moment.
holder="$VERBALYNX_BUILD_DIR/e2e-clipboard-holder.txt"
for hold in 3000 300; do
    wine64 "$VERBALYNX_PROBE" holdclipboard "$hold" > "$holder" 2>/dev/null &
    holder_pid=$!
    e2e_track "$holder_pid"
    held() { grep -q '^held' "$holder"; }
    e2e_wait_for 20 held || e2e_fail "the other program could not open the clipboard"
    e2e_capture_selection
    wait "$holder_pid"

    # Either the bubble comes, or the capture ended without one.
    if e2e_wait_for 20 e2e_bubble_shown; then
        outcome="completed"
        xdotool key Escape
        e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"
    else
        outcome="ended cleanly"
    fi
    after=$(dump)
    [ "$after" = "$before" ] || e2e_fail "the clipboard changed while held for $hold ms (capture $outcome): $after"

    # Nothing is stuck: the next capture works and restores again.
    e2e_capture_selection
    e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble after a capture with the clipboard held for $hold ms"
    xdotool key Escape
    e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"
    after=$(dump)
    [ "$after" = "$before" ] || e2e_fail "the clipboard changed in the capture after the hold: $after"
    e2e_pass "the clipboard held for $hold ms by another program: nothing lost, the capture $outcome"
done
