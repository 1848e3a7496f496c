#!/usr/bin/env bash
# The desktop's input never waits for the program's GUI thread. A test-only
# trigger (VERBALYNX_TEST_BUSY_GUI_MS) holds the GUI thread for 2 s at each
# capture, handling nothing, as a long piece of work on it would; meanwhile
# keys typed into another window and pointer moves arrive within 50 ms of
# being sent (time stamps of the X side's sender and of the receiving Windows
# window and low-level hook, one clock): the low-level hooks are served by a
# thread of their own. The program keeps its process and hooks and captures.
#
# Wine stalls input while a hook's thread is busy but never removes the
# hook; Windows removes it silently after LowLevelHooksTimeout. The arrival
# times stand in for that: a hook that answered late here would be gone there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/input_latency.sh"
e2e_setup
trap e2e_cleanup EXIT

sender=$(e2e_host_tool input_sender -lXtst -lX11) || exit 1

e2e_start_service
e2e_write_settings
e2e_open_notepad "The house is very big."
inputs="$VERBALYNX_BUILD_DIR/e2e-busy-input-window.txt"
e2e_open_input_window "$inputs" 120

busy_log="$VERBALYNX_BUILD_DIR/e2e-busy-gui.txt"
rm -f "$busy_log"
VERBALYNX_TEST_BUSY_GUI_MS=2000 VERBALYNX_TEST_BUSY_GUI_LOG=$(winepath -w "$busy_log" 2>/dev/null | tr -d '\r') \
    e2e_start_capture_program
first_winpid=$E2E_WINPID

busy_lines() { local n=0; [ -f "$busy_log" ] && n=$(grep -c "^$1 " "$busy_log"); echo "$n"; }
busy_count_is() { [ "$(busy_lines "$1")" -ge "$2" ]; }
sent="$VERBALYNX_BUILD_DIR/e2e-busy-input-sent.txt"

# A burst goes out as soon as the GUI thread is held; it counts only when it
# lay within the hold. This machine's own noise, with other work on its two
# cores, now and then costs an event a few tens of ms: three chances.
# A tap while the last capture still runs is swallowed (as it should be):
# tap again until the hold has begun.
hold_gui_thread() {
    local try
    for try in 1 2 3 4 5; do
        e2e_capture_selection
        e2e_wait_for 4 busy_count_is busy-start "$1" && return 0
    done
    return 1
}

on_time=""
for attempt in 1 2 3; do
    hold_gui_thread "$attempt" || e2e_fail "the GUI thread was not held at the capture"
    latencies=$(e2e_input_burst "$sender" "$inputs" "$sent" abcde 100)
    e2e_wait_for 15 busy_count_is busy-end "$attempt" || e2e_fail "the GUI thread's hold did not end"

    read -r held_from held_to <<< "$(tr -d '\r' < "$busy_log" | grep '^busy-' | tail -n 2 | awk '{ printf "%s ", $2 }')"
    read -r first last <<< "$(e2e_input_sent_span "$sent")"
    echo "$latencies" | sed "s/^/  attempt $attempt, arrival after sending (ms): /"
    echo "  the GUI thread was held $held_from-$held_to, the input went out $first-$last"

    reason=$(e2e_input_on_time "$latencies" 5)
    status=$?
    [ $status -eq 2 ] && e2e_fail "$reason"
    if [ "$first" -lt "$held_from" ] || [ "$last" -gt "$held_to" ]; then
        echo "  the burst was not all within the hold; again"
    elif [ $status -eq 0 ]; then
        on_time=yes
        break
    else
        echo "  late: $reason"
    fi
done
[ -n "$on_time" ] || e2e_fail "input sent while the GUI thread was held arrived more than 50 ms late, or no burst fell within a hold"
e2e_pass "while the GUI thread is held, keys and pointer moves arrive within 50 ms"

kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program is gone"
now=$(e2e_windows | grep "VERBALYNXcs_" | awk '{ print $2 }' | sort -u | tr '\n' ' ')
[ "$now" = "$first_winpid " ] || e2e_fail "the program was restarted (programs now: $now, first: $first_winpid)"

# Its hooks still work: a capture in notepad (held 2 s as well) shows the
# bubble. The last burst's capture copied in the input window, where nothing
# is selected, and may still be running: tap until a new hold begins.
xdotool mousemove 400 300
hold_gui_thread $(($(busy_lines busy-start) + 1)) || e2e_fail "no capture began in notepad"
e2e_wait_for 20 e2e_bubble_shown || e2e_fail "no bubble after a capture with the GUI thread held"
e2e_pass "the program keeps its process and hooks, and captures"
