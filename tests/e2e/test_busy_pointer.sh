#!/usr/bin/env bash
# The hook library inside notepad: while a slow translation runs, the pointer
# over notepad is the busy pointer from the program's cursor file (the only
# 44x27 pointer there is), and afterwards notepad's own pointer is back, also
# when the pointer leaves the window and comes back (the class cursor).
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

pointer_size=$(e2e_host_tool pointer_size -lXfixes -lX11) || exit 1

# The first request of a run has a 3 s limit: it passes at once. The
# capture's requests are then held for 8 s each, long enough for a loaded
# machine to show the busy pointer well before the answer.
delay_file="$VERBALYNX_BUILD_DIR/slow-road-delay"
echo 0 > "$delay_file"
e2e_start_slow_road 0 "$delay_file"

e2e_write_settings
e2e_open_notepad "The house is very big."
e2e_start_capture_program
echo 8000 > "$delay_file"

xdotool mousemove 400 300
sleep 0.5
before=$("$pointer_size")
[ -n "$before" ] && [ "$before" != "44x27" ] || e2e_fail "cannot read notepad's own pointer ($before)"

e2e_capture_selection
busy() { [ "$("$pointer_size")" = "44x27" ]; }
e2e_wait_for 7 busy || e2e_fail "no busy pointer over notepad during the translation (pointer $("$pointer_size"))"
e2e_bubble_hidden || e2e_fail "the bubble came before the slow answer"
e2e_pass "the busy pointer shows over notepad while the translation runs"

e2e_wait_for 40 e2e_bubble_shown || e2e_fail "no bubble after the slow translation"
got=$(e2e_clipboard)
[ "$got" = "La casa es muy grande." ] || e2e_fail "the slow translation ended with '$got' on the clipboard"
sleep 0.5
after=$("$pointer_size")
[ "$after" = "$before" ] || e2e_fail "the pointer over notepad is $after after the translation, was $before"
xdotool mousemove 50 50
sleep 0.5
xdotool mousemove 400 300
sleep 0.5
again=$("$pointer_size")
[ "$again" = "$before" ] || e2e_fail "notepad's class cursor was not restored: the pointer is $again, was $before"
e2e_pass "notepad's pointer ($before) and class cursor are back after the translation"
