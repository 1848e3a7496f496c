#!/usr/bin/env bash
# Benchmark (not a test): the client's own time from the hotkey's release,
# as the keyboard hook sees it, to the bubble shown, under Wine with notepad
# holding the selection and the project's service answering on loopback.
# The program marks its steps when VERBALYNX_TIMING_LOG names a file:
#   hotkey-release, request-asked / request-answered (the GUI thread's wait
#   for each request), request-start / request-end (curl_easy_perform on the
#   worker), bubble-visible (shown), bubble-painted (first paint done).
# Prints median and worst over the runs: the client's own time (the stretch
# minus the time spent waiting for the service), the service's share, the
# whole stretch, and two steps on the way (sending the copy keys; the selected
# text read, which includes the application's copy and the busy pointer in
# its window). One capture before the runs warms up the connection.
#
# From the same session it also prints the floor that no program can go
# below under Wine (capture_helper.exe floor): notepad's copy round trip
# (Ctrl+C sent until the change is announced) and a bare popup's show time;
# the client's own time above that floor; and where the requests' time goes:
# the service's own time (native curl over a kept connection), libcurl under
# Wine over a kept and over a new connection (capture_helper.exe requests),
# Winsock alone under Wine with and without select() (capture_helper.exe
# sockets), and in the program the worker's request and the hand-over to and
# from it.
#   scripts/bench-capture.sh [runs]
# VERBALYNX_BENCH_BUILD names another x86_64 build tree to measure (for a
# before-and-after comparison); the default is build/x86_64. The probe and
# the helper always come from build/x86_64.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
build=${VERBALYNX_BENCH_BUILD:-$root/build/x86_64}
tools=$root/build/x86_64
cmake --build "$build" --target Verbalynx >/dev/null || exit 1
cmake --build "$tools" --target window_probe capture_helper >/dev/null || exit 1
# The service answers where this build's program asks.
port=$(sed -n 's/^VERBALYNX_SERVICE_PORT:[A-Z]*=//p' "$build/CMakeCache.txt")
export VERBALYNX_SERVICE_PORT=${port:-8089}
if [ ! -x "$root/build/service/verbalynx-service" ]; then
    cmake -S "$root/service" -B "$root/build/service" -G Ninja >/dev/null && cmake --build "$root/build/service" >/dev/null || exit 1
fi

export VERBALYNX_WINE_ROOT=$root/build/wine
export VERBALYNX_EXE=$build/Verbalynx.exe VERBALYNX_PROBE=$tools/window_probe.exe
export VERBALYNX_SERVICE_BIN=$root/build/service/verbalynx-service VERBALYNX_BUILD_DIR=$build
source "$root/tests/e2e/lib.sh"
e2e_setup
# The persistent wine server would otherwise outlive the benchmark and keep
# the caller's output open (`bench-capture.sh | tail` would never return).
trap 'e2e_cleanup; wineserver -k 2>/dev/null' EXIT
wineserver -p

log=$build/capture-timing.txt
rm -f "$log"
# The service is started here, with its log kept: it notes the time it took
# for every request it answers ("GET PATH STATUS Nus", the path quoted or not).
e2e_service_up && { echo "port $VERBALYNX_SERVICE_PORT is taken: the benchmark needs its own service" >&2; exit 1; }
service_log=$build/capture-service-log.txt
"$VERBALYNX_SERVICE_BIN" --config "$root/service/config/verbalynx-service.conf" --port "$VERBALYNX_SERVICE_PORT" \
    >/dev/null 2>"$service_log" &
E2E_SERVICE_PID=$!
e2e_wait_for 60 e2e_service_up || e2e_fail "the service did not start"
e2e_write_settings
e2e_open_notepad "The house is very big."

# The floor, with notepad in front and nothing of ours running yet.
xdotool mousemove 400 300
floor=$(wine64 "$tools/capture_helper.exe" floor "$runs" 2>/dev/null | tr -d '\r')
copy_floor=$(awk '$1 == "copy-round-trip" { print $2 }' <<< "$floor")
popup_floor=$(awk '$1 == "popup-show" { print $2 }' <<< "$floor")

VERBALYNX_TIMING_LOG=$(winepath -w "$log" 2>/dev/null | tr -d '\r') e2e_start_capture_program

# Nothing else runs while the program works: the bubble is looked for only
# after a pause, since every look starts a Wine process.
capture_once() {
    e2e_capture_selection
    sleep 1.5
    e2e_wait_for 15 e2e_bubble_shown || e2e_fail "no bubble after the hotkey"
    xdotool key Escape
    e2e_wait_for 5 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"
    sleep 0.3
}

capture_once
: > "$log"
served_before=$(wc -l < "$service_log")
for _ in $(seq 1 "$runs"); do capture_once; done
# The service's own time for each request of the runs, in order.
served=$(tail -n +"$((served_before + 1))" "$service_log" | awk '$3 == "GET" && $4 ~ /^"?\/ajax\// { gsub(/"/, "", $4); sub(/us$/, "", $6); print $4, $6 / 1000 }')

tr -d '\r' < "$log" | awk -v copyFloor="$copy_floor" -v popupFloor="$popup_floor" -v served="$served" '
    BEGIN { k = split(served, lines, "\n"); for (j = 1; j <= k; j++) { split(lines[j], f, " "); servedTime[j] = f[2] } }
    $1 == "hotkey-release" { start = $2; waiting = 0; n++; r = 0 }
    $1 == "copy-keys"      { copy[n] = $2 - start; copyAt = $2 }
    $1 == "copy-keys-sent" { sendInput[n] = $2 - copyAt }
    $1 == "text-captured"  { captured[n] = $2 - start }
    $1 == "request-asked"  { asked = $2; r++; gui = 1 }
    $1 == "request-start"  { begun = $2; if (! gui) r++ }
    # A build without the GUI thread'"'"'s marks: the worker'"'"'s time is the wait.
    $1 == "request-end"    { perform[r] = perform[r] " " ($2 - begun); if (! gui) waiting += $2 - begun
                             servedNow = ""
                             if (++m in servedTime) { service[r] = service[r] " " servedTime[m]; servedNow = servedTime[m] } }
    $1 == "request-answered" { waiting += $2 - asked; waited[r] = waited[r] " " ($2 - asked) }
    $1 == "request-new-connections" { opened[r] += $2 }
    $1 == "request-first-byte-after" { firstByte[r] = firstByte[r] " " $2
                                       if (servedNow != "") beyond[r] = beyond[r] " " ($2 - servedNow) }
    $1 == "bubble-visible" { shown[n] = $2 - start; own[n] = $2 - start - waiting; serviceWait[n] = waiting
                             above[n] = own[n] - copyFloor - popupFloor }
    $1 == "bubble-painted" { painted[n] = $2 - start - waiting }
    function report(name, values,    sorted, count) {
        count = asort(values, sorted)
        printf "%-62s median %5.1f ms, worst %5.1f ms (%d runs)\n", name, sorted[int((count + 1) / 2)], sorted[count], count
    }
    function reportList(name, list,    values) {
        split(substr(list, 2), values, " ")
        report(name, values)
    }
    END {
        report("client: hotkey release to bubble shown, without the service", own)
        report("client: the same to the bubble painted", painted)
        report("service: waiting for its answers", serviceWait)
        report("hotkey release to bubble shown, all in", shown)
        report("  steps: hotkey release to sending the copy keys", copy)
        if (length(sendInput) > 0)
            report("  steps: the GUI thread sending the copy keys", sendInput)
        report("  steps: hotkey release to the selected text read", captured)
        printf "%-62s median %5.1f ms\n", "floor: notepad'"'"'s copy round trip", copyFloor
        printf "%-62s median %5.1f ms\n", "floor: a bare popup shown", popupFloor
        report("client: own time above the floor", above)
        for (i = 1; i in perform; i++) {
            if (i in waited)
                reportList("request " i ": the GUI thread'"'"'s wait", waited[i])
            reportList("request " i ": curl_easy_perform on the worker", perform[i])
            if (i in service)
                reportList("request " i ": the service'"'"'s own time (its log)", service[i])
            if (i in firstByte) {
                reportList("request " i ": of that, until the first byte of the answer", firstByte[i])
                if (i in beyond)
                    reportList("request " i ": the first byte after the service'"'"'s own time", beyond[i])
                printf "%-62s %d in %d runs\n", "request " i ": connections opened", opened[i], n
            }
        }
    }'

# Where a request's time goes, outside the program: the service itself, and
# libcurl under Wine over one kept connection and over a new one each time.
key=$(sed -n 's/^VERBALYNX_API_KEY:[A-Z]*=//p' "$build/CMakeCache.txt")
referer=$(sed -n 's/^VERBALYNX_REFERER:[A-Z]*=//p' "$build/CMakeCache.txt")
base="http://127.0.0.1:$VERBALYNX_SERVICE_PORT/ajax/services/language"
for what in "detect?v=1.0&key=$key&q=The%20house%20is%20very%20big." "translate?v=1.0&key=$key&q=The%20house%20is%20very%20big.&langpair=en%7Ces"; do
    url="$base/$what"
    # One more than the runs: the first opens the connection.
    args=()
    for _ in $(seq 0 "$runs"); do args+=(-o /dev/null "$url"); done
    curl -s -H "Referer: $referer" -w '%{time_total}\n' "${args[@]}" | tail -n "$runs" |
        awk -v name="${what%%\?*}" '{ t[NR] = $1 * 1000 } END { n = asort(t); printf "%-62s median %5.1f ms, worst %5.1f ms (%d requests)\n", "service, native curl over a kept connection: " name, t[int((n + 1) / 2)], t[n], n }'
    wine64 "$tools/capture_helper.exe" requests "$(winepath -w "$build/embedded/libcurl.dll" 2>/dev/null | tr -d '\r')" "$url" "$runs" "$referer" 2>/dev/null |
        tr -d '\r' | awk -v name="${what%%\?*}" '$2 == "perform" { printf "%-62s median %5.1f ms, worst %5.1f ms\n", "libcurl under Wine, " ($1 == "kept" ? "kept connection: " : "new connection each: ") name, $3, $4 }
                                                   $2 == "connected" && $1 == "fresh" { printf "%-62s median %5.1f ms\n", "  of which connecting: " name, $3 }'
done
# The same exchange with Winsock alone, waiting for the answer with a
# blocking recv and with select() as libcurl does: what Wine's sockets cost
# by themselves, and what a select() adds to them.
wine64 "$tools/capture_helper.exe" sockets "$VERBALYNX_SERVICE_PORT" "/ajax/services/language/detect?v=1.0&key=$key&q=The%20house%20is%20very%20big." "$runs" 2>/dev/null |
    tr -d '\r' | awk '$1 == "sockets" { printf "%-62s median %5.1f ms, worst %5.1f ms\n", "Winsock under Wine, kept connection, " ($2 == "recv" ? "blocking recv" : "select() first") ": detect", $3, $4 }'

