#!/usr/bin/env bash
# Benchmark (not a test): the client's own time from the hotkey's release,
# as the keyboard hook sees it, to the bubble shown, under Wine with notepad
# holding the selection and the project's service answering on loopback.
# The program marks its steps when VERBALYNX_TIMING_LOG names a file:
#   hotkey-release, request-start / request-end (each HTTP request),
#   bubble-visible (shown), bubble-painted (first paint done).
# Prints median and worst over the runs: the client's own time (the stretch
# minus the time spent waiting for the service), the service's share, the
# whole stretch, and two steps on the way (sending the copy keys; the selected
# text read, which includes the application's copy and the busy pointer in
# its window). One capture before the runs warms up the connection.
#   scripts/bench-capture.sh [runs]
# VERBALYNX_BENCH_BUILD names another x86_64 build tree to measure (for a
# before-and-after comparison); the default is build/x86_64.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
build=${VERBALYNX_BENCH_BUILD:-$root/build/x86_64}
cmake --build "$build" --target Verbalynx window_probe >/dev/null || exit 1
# The service answers where this build's program asks.
port=$(sed -n 's/^VERBALYNX_SERVICE_PORT:[A-Z]*=//p' "$build/CMakeCache.txt")
export VERBALYNX_SERVICE_PORT=${port:-8089}
if [ ! -x "$root/build/service/verbalynx-service" ]; then
    cmake -S "$root/service" -B "$root/build/service" -G Ninja >/dev/null && cmake --build "$root/build/service" >/dev/null || exit 1
fi

export VERBALYNX_WINE_ROOT=$root/build/wine
export VERBALYNX_EXE=$build/Verbalynx.exe VERBALYNX_PROBE=$build/window_probe.exe
export VERBALYNX_SERVICE_BIN=$root/build/service/verbalynx-service VERBALYNX_BUILD_DIR=$build
source "$root/tests/e2e/lib.sh"
e2e_setup
# The persistent wine server would otherwise outlive the benchmark and keep
# the caller's output open (`bench-capture.sh | tail` would never return).
trap 'e2e_cleanup; wineserver -k 2>/dev/null' EXIT
wineserver -p

log=$build/capture-timing.txt
rm -f "$log"
e2e_start_service
e2e_write_settings
e2e_open_notepad "The house is very big."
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
for _ in $(seq 1 "$runs"); do capture_once; done

tr -d '\r' < "$log" | awk '
    $1 == "hotkey-release" { start = $2; waiting = 0; n++ }
    $1 == "copy-keys"      { copy[n] = $2 - start }
    $1 == "text-captured"  { captured[n] = $2 - start }
    $1 == "request-start"  { asked = $2 }
    $1 == "request-end"    { waiting += $2 - asked }
    $1 == "bubble-visible" { shown[n] = $2 - start; own[n] = $2 - start - waiting; service[n] = waiting }
    $1 == "bubble-painted" { painted[n] = $2 - start - waiting }
    function report(name, values,    sorted, count) {
        count = asort(values, sorted)
        printf "%-58s median %5.1f ms, worst %5.1f ms (%d runs)\n", name, sorted[int((count + 1) / 2)], sorted[count], count
    }
    END {
        report("client: hotkey release to bubble shown, without the service", own)
        report("client: the same to the bubble painted", painted)
        report("service: waiting for its answers", service)
        report("hotkey release to bubble shown, all in", shown)
        report("  steps: hotkey release to sending the copy keys", copy)
        report("  steps: hotkey release to the selected text read", captured)
    }'
