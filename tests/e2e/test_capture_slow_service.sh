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
e2e_setup
trap e2e_cleanup EXIT

sender=$(e2e_host_tool input_sender -lXtst -lX11) || exit 1

# The first request of a run has a 3 s limit: warm up without a delay.
delay_file="$VERBALYNX_BUILD_DIR/slow-road-delay"
echo 0 > "$delay_file"
e2e_start_slow_road 0 "$delay_file"
e2e_write_settings
e2e_open_notepad "The house is very big."

# The other window, started before the program so that its low-level mouse
# hook runs after the program's: it sees a move only once the program let it pass.
inputs="$VERBALYNX_BUILD_DIR/e2e-input-window.txt"
wine64 "$VERBALYNX_PROBE" inputwindow 800 650 300 200 120 > "$inputs" 2>/dev/null &
e2e_track "$!"
input_ready() { grep -q '^ready' "$inputs"; }
e2e_wait_for 20 input_ready || e2e_fail "the input window did not open"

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

# Sends ten keys and four moves into the input window and prints, for each,
# how long after its sending it arrived ("never" if it did not).
send_burst() {
    "$sender" move:950:750 click pause:300 \
        key:a pause:150 key:b pause:150 key:c pause:150 key:d pause:150 key:e pause:150 \
        key:f pause:150 key:g pause:150 key:h pause:150 key:i pause:150 key:j pause:150 \
        move:900:700 pause:100 move:1000:720 pause:100 move:850:780 pause:100 move:950:800 > "$sent" ||
        e2e_fail "the input sender failed"
    sleep 0.3
    tr -d '\r' < "$inputs" | awk -v sent="$sent" '
        BEGIN {
            while ((getline line < sent) > 0) {
                split(line, f, " ")
                n++
                if (f[2] == "key") { kind[n] = "key"; what[n] = sprintf("%02x", index("abcdefghij", f[3]) + 64); at[n] = f[4] }
                else { kind[n] = "move"; what[n] = f[3] " " f[4]; at[n] = f[5] }
            }
        }
        $1 == "key" { keys[++k] = $2; keyAt[k] = $3 }
        $1 == "move" { moves[++m] = $2 " " $3; moveAt[m] = $4 }
        END {
            for (i = 1; i <= n; i++) {
                found = ""
                if (kind[i] == "key") { for (j = 1; j <= k; j++) if (keys[j] == what[i] && keyAt[j] >= at[i]) { found = keyAt[j] - at[i]; break } }
                else { for (j = 1; j <= m; j++) if (moves[j] == what[i] && moveAt[j] >= at[i]) { found = moveAt[j] - at[i]; break } }
                print kind[i], what[i], (found == "" ? "never" : found)
            }
        }'
}

# A stalled hook costs each event its time-out (seconds); this machine's own
# noise, with other work on its two cores, now and then a few tens of ms.
# So a second burst, still within the same translation, gets a second chance.
for burst in 1 2; do
    latencies=$(send_burst)
    # Still no bubble: the whole burst went out while the translation waited.
    e2e_bubble_hidden || e2e_fail "the bubble came before the input was sent; the test proves nothing"
    echo "$latencies" | sed "s/^/  burst $burst, arrival after sending (ms): /"
    [ "$(grep -c '^key ' <<< "$latencies")" -eq 10 ] || e2e_fail "not every key was sent: $latencies"
    ! grep -q ' never$' <<< "$latencies" || e2e_fail "input that never arrived: $(grep ' never$' <<< "$latencies" | tr '\n' ';')"
    slow=$(awk '$NF > 50' <<< "$latencies")
    [ -z "$slow" ] && break
    [ $burst -eq 2 ] && e2e_fail "input arrived more than 50 ms after it was sent: $(tr '\n' ';' <<< "$slow")"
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
