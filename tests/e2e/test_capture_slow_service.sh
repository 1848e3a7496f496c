#!/usr/bin/env bash
# Desktop input never waits for the network. The service answers through a
# road that holds each request for 5 s; while the capture waits for it, keys
# typed into another window and pointer moves arrive within 50 ms of being
# sent (time stamps of the X side's sender and of the receiving Windows
# window and low-level hook, one clock). The program keeps its hooks and its
# process, and the bubble then shows the translation.
#
# Wine stalls input while a hook's thread is busy but never removes the
# hook; Windows removes it silently after LowLevelHooksTimeout. The arrival
# times stand in for that: a hook that answered late here would be gone there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/input_latency.sh"
e2e_setup
trap e2e_cleanup EXIT

sender=$(e2e_host_tool input_sender -lXtst -lX11) || exit 1

# The first request of a run has a 3 s limit: warm up without a delay.
delay_file="$VERBALYNX_BUILD_DIR/slow-road-delay"
echo 0 > "$delay_file"
e2e_start_slow_road 0 "$delay_file"
e2e_write_settings
e2e_open_notepad "The house is very big."

# The other window, started before the program.
inputs="$VERBALYNX_BUILD_DIR/e2e-input-window.txt"
e2e_open_input_window "$inputs" 120

e2e_start_capture_program
first_winpid=$E2E_WINPID

e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble on the fast road"
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"

# Now every request takes 5 s: the translation needs two of them. The input
# goes out once the program waits for the first.
rm -f "$delay_file.log"
echo 5000 > "$delay_file"
e2e_capture_selection
waiting_for_service() { grep -q '^held ' "$delay_file.log" 2>/dev/null; }
e2e_wait_for 30 waiting_for_service || e2e_fail "the capture sent no request"

sent="$VERBALYNX_BUILD_DIR/e2e-input-sent.txt"

# A stalled hook costs each event its time-out (seconds); this machine's own
# noise, with other work on its two cores, now and then a few tens of ms.
# So a second burst, still within the same translation, gets a second chance.
for burst in 1 2; do
    latencies=$(e2e_input_burst "$sender" "$inputs" "$sent" abcdefghij 150)
    # Still no bubble: the whole burst went out while the translation waited.
    e2e_bubble_hidden || e2e_fail "the bubble came before the input was sent; the test proves nothing"
    echo "$latencies" | sed "s/^/  burst $burst, arrival after sending (ms): /"
    reason=$(e2e_input_on_time "$latencies" 10)
    case $? in
        0) break ;;
        2) e2e_fail "$reason" ;;
    esac
    [ $burst -eq 2 ] && e2e_fail "input arrived more than 50 ms after it was sent: $reason"
done

# Back over notepad, where the bubble is expected. Not timed: a move into
# another program's window costs Wine itself about 60 ms on this machine,
# with or without a capture in flight.
xdotool mousemove 400 300
e2e_pass "while the translation waits for the service, keys and pointer moves arrive within 50 ms"

e2e_wait_for 25 e2e_bubble_shown || e2e_fail "no bubble after the slow translation"
got=$(e2e_clipboard)
[ "$got" = "La casa es muy grande." ] || e2e_fail "the slow translation ended with '$got' on the clipboard"
e2e_pass "the bubble then shows the translation"

kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program is gone"
now=$(e2e_windows | grep "VERBALYNXcs_" | awk '{ print $2 }' | sort -u | tr '\n' ' ')
[ "$now" = "$first_winpid " ] || e2e_fail "the program was restarted (programs now: $now, first: $first_winpid)"
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape no longer reaches the program's hook"
e2e_pass "the program keeps its process and its hooks"
