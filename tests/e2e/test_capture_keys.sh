#!/usr/bin/env bash
# What the hook lets through to the application, seen by a key logger that
# sits behind the program's hook, with Wine's notepad in front:
#  - nothing selected: after the detection timeout the hotkey is replayed, once;
#  - the Windows key with another key reaches the system as that combination;
#  - Escape closes the bubble, and neither its press nor its release goes on.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

e2e_start_service
e2e_write_settings
e2e_open_notepad "The house is very big."
log="$VERBALYNX_BUILD_DIR/e2e-keylog.txt"
e2e_start_keylog "$log" 120
e2e_start_capture_program

# Key events of the log from line $1 on, without the "ready" line.
events_from() { tail -n +"$1" "$log" | grep -v '^ready' | tr -d '\r'; }
log_lines() { wc -l < "$log"; }

# 1. Nothing selected: a click puts the caret in the text, the hotkey copies
# nothing, and after the capture time-out the system gets the hotkey back.
xdotool mousemove 400 300 click 1
sleep 0.5
from=$(($(log_lines) + 1))
xdotool key super
replay_released() { events_from "$from" | grep -q '^up 5b injected$'; }
e2e_wait_for 30 replay_released
# A second replay would follow the first at once.
sleep 1
events=$(events_from "$from")
replayed=$(grep -c '^down 5b injected$' <<< "$events")
[ "$replayed" -eq 1 ] || e2e_fail "the hotkey was replayed $replayed times after a capture with nothing selected: $events"
grep -q '^up 5b injected$' <<< "$events" || e2e_fail "the replayed hotkey was not released: $events"
! grep -q ' 5b physical$' <<< "$events" || e2e_fail "the physical hotkey reached the application: $events"
e2e_bubble_hidden || e2e_fail "a bubble came up with nothing selected"
e2e_pass "nothing selected: the hotkey is replayed once after the timeout"

# 2. Windows + E: the press of E was swallowed while the program waited for
# the release; it reaches the system as Windows down, E down, Windows up,
# and the real releases of E and of the Windows key follow.
from=$(($(log_lines) + 1))
xdotool keydown super key e keyup super
windows_key_released() { events_from "$from" | grep -q '^up 5b physical$'; }
e2e_wait_for 20 windows_key_released
sequence=$(events_from "$from" | grep -E ' (5b|45) ' | tr '\n' ',')
expected="down 5b injected,down 45 injected,up 5b injected,up 45 physical,up 5b physical,"
[ "$sequence" = "$expected" ] || e2e_fail "Windows + E reached the application as: $sequence"
e2e_pass "the Windows key with another key is replayed as the combination"

# 3. Escape with the bubble up: the bubble goes, the application sees no Escape.
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble after the hotkey"
from=$(($(log_lines) + 1))
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"
sleep 0.5
! events_from "$from" | grep -q ' 1b ' || e2e_fail "Escape reached the application: $(events_from "$from")"
e2e_pass "Escape closes the bubble and neither its press nor its release reaches notepad"
