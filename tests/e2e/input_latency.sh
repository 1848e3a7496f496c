# Input latency for the end-to-end tests, sourced after lib.sh: keys typed
# into the probe's input window and pointer moves over it, sent through XTest
# by input_sender.c, and when each arrived (the probe's "inputwindow" stamps
# them on the same clock, milliseconds since 1970).

# Opens the probe's input window at (800, 650) for $2 seconds, logging into
# the file $1. Start it before the program, so that its low-level mouse hook
# runs after the program's: it sees a move only once the program let it pass.
e2e_open_input_window() {
    wine64 "$VERBALYNX_PROBE" inputwindow 800 650 300 200 "$2" > "$1" 2>/dev/null &
    e2e_track "$!"
    input_ready() { grep -q '^ready' "$1"; }
    e2e_wait_for 20 input_ready "$1" || e2e_fail "the input window did not open"
}

# e2e_input_burst SENDER INPUTS SENT KEYS PAUSE
# Clicks into the input window, types each letter of KEYS (a to j) with PAUSE
# ms between them, moves the pointer four times over the window, and prints
# one line per key or move: "key|move WHAT MS", MS being how long after its
# sending it arrived ("never" if it did not). The send times are in SENT.
e2e_input_burst() {
    local sender=$1 inputs=$2 sent=$3 keys=$4 pause=$5 commands=() i
    commands+=(move:950:750 click pause:200)
    for ((i = 0; i < ${#keys}; i++)); do commands+=("key:${keys:i:1}" "pause:$pause"); done
    commands+=(move:900:700 pause:80 move:1000:720 pause:80 move:850:780 pause:80 move:950:800)
    "$sender" "${commands[@]}" > "$sent" || e2e_fail "the input sender failed"
    # A loaded machine delivers late, which the times show: every event is
    # waited for, and one still missing after 10 s never came.
    e2e_wait_for 10 e2e_input_all_arrived "$inputs" "$sent"
    e2e_input_latencies "$inputs" "$sent"
}

# e2e_input_latencies INPUTS SENT: the lines of e2e_input_burst for what the
# input window logged in INPUTS so far.
e2e_input_latencies() {
    tr -d '\r' < "$1" | awk -v sent="$2" '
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
e2e_input_all_arrived() { ! e2e_input_latencies "$1" "$2" | grep -q ' never$'; }

# The first and last send time in the file SENT ("FIRST LAST").
e2e_input_sent_span() {
    awk '{ t = ($2 == "key") ? $4 : $5; if (first == "") first = t; last = t } END { print first, last }' "$1"
}

# Judges the latencies $1 of a burst of $2 keys. Returns 0 when every key
# and move arrived within 50 ms of its sending; 1 when some came later (they
# are printed); 2 when some never arrived or not every key was sent (printed).
e2e_input_on_time() {
    if [ "$(grep -c '^key ' <<< "$1")" -ne "$2" ]; then
        echo "not every key was sent: $(tr '\n' ';' <<< "$1")"
        return 2
    fi
    if grep -q ' never$' <<< "$1"; then
        echo "input that never arrived: $(grep ' never$' <<< "$1" | tr '\n' ';')"
        return 2
    fi
    local slow
    slow=$(awk '$NF > 50' <<< "$1")
    [ -z "$slow" ] && return 0
    tr '\n' ';' <<< "$slow"
    return 1
}
