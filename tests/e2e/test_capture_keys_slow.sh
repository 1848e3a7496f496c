#!/usr/bin/env bash
# No key leaks while a capture waits for a slow service (every request held
# for 4 s on the slow road; the translation needs two). A key logger that
# sits behind the program's hook shows what reaches the application:
#  - Windows + E pressed during the capture reaches it as the combination
#    (or not at all), never as a bare "e";
#  - Escape pressed during the capture closes the previous result's bubble
#    at once, and the new result, when it comes, stays on screen.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

delay_file="$VERBALYNX_BUILD_DIR/slow-road-delay-keys"
echo 0 > "$delay_file"
e2e_start_slow_road 0 "$delay_file"
e2e_write_settings
e2e_open_notepad "The house is very big."
log="$VERBALYNX_BUILD_DIR/e2e-keylog-slow.txt"
e2e_start_keylog "$log" 180
e2e_start_capture_program

events_from() { tail -n +"$1" "$log" | grep -v '^ready' | tr -d '\r'; }
log_lines() { wc -l < "$log"; }

# The previous result: a bubble on the fast road.
e2e_capture_selection
e2e_wait_for 15 e2e_bubble_shown || e2e_fail "no bubble on the fast road"
translation=$(e2e_clipboard)
[ "$translation" = "La casa es muy grande." ] || e2e_fail "the fast capture gave '$translation'"

# Mark the clipboard, so the slow translation's arrival shows on it.
wine64 "$VERBALYNX_PROBE" setclipboard "marker" >/dev/null 2>&1
echo 4000 > "$delay_file"
from=$(($(log_lines) + 1))
xdotool mousemove 400 300 click 1
sleep 0.3
xdotool key ctrl+a
sleep 0.3
xdotool key super
# The program's copy keys show that the capture runs; its requests then wait.
copy_sent() { events_from "$from" | grep -q '^down 43 injected$'; }
e2e_wait_for 15 copy_sent || e2e_fail "the capture sent no copy keys: $(events_from "$from" | tr '\n' ';')"
still_waiting() { [ "$(e2e_clipboard)" != "$translation" ]; }

# Escape now closes the old bubble, while the translation still waits.
from_escape=$(($(log_lines) + 1))
xdotool key Escape
e2e_wait_for 5 e2e_bubble_hidden || e2e_fail "Escape during the capture did not close the previous bubble"
still_waiting || e2e_fail "the slow translation came before Escape was seen; the test proves nothing"
! events_from "$from_escape" | grep -q ' 1b ' || e2e_fail "Escape reached the application: $(events_from "$from_escape" | tr '\n' ';')"

# Windows + E, while the translation still waits; then Shift, which the
# program passes on untouched: once its release reached the logger, the
# chord has gone through the program's hook.
from_chord=$(($(log_lines) + 1))
xdotool keydown super key e keyup super
xdotool key shift
chord_of() { events_from "$from_chord" | grep -E ' (5b|45) ' | tr '\n' ','; }
chord_settled() {
    events_from "$from_chord" | grep -q '^up a0 ' || return 1
    case "$(chord_of)" in
        "" | *"up 45 "*) return 0 ;;
        *) return 1 ;;
    esac
}
e2e_wait_for 20 chord_settled || e2e_fail "Windows + E and Shift did not pass the program: $(events_from "$from_chord" | tr '\n' ';')"
still_waiting || e2e_fail "the slow translation came before Windows + E was pressed; the test proves nothing"
sequence=$(chord_of)
case "$sequence" in
    "down 5b injected,down 45 injected,up 5b injected,up 45 physical,") ;;
    *" 45 "*) e2e_fail "Windows + E during the capture reached the application as: $sequence" ;;
esac
e2e_pass "during a capture, Windows + E reaches the application as the combination and Escape as nothing"

# The new result comes and stays: the Escape was for the old one.
e2e_wait_for 25 e2e_bubble_shown || e2e_fail "no bubble after the slow translation"
[ "$(e2e_clipboard)" = "$translation" ] || e2e_fail "the slow translation ended with '$(e2e_clipboard)' on the clipboard"
sleep 1
e2e_bubble_shown || e2e_fail "the new bubble was closed by the Escape meant for the old one"
e2e_pass "Escape during a capture closes only the previous result"
