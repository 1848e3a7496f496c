#!/usr/bin/env bash
# Start-up time under Wine, as a benchmark (not a test): from launching a
# program to its first window (for Verbalynx the tray icon's and the main
# window's are made in initialise), for Verbalynx and for a bare JUCE tray
# program in the same run, and the time to the first file that Verbalynx's
# initialise writes (bidi.dll in a fresh data folder).
#   scripts/measure-startup.sh [runs]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
build=$root/build/x86_64
cmake --build "$build" --target Verbalynx window_probe bare_tray_app >/dev/null || exit 1
export VERBALYNX_WINE_ROOT=$root/build/wine
source "$root/scripts/wine-env.sh"
verbalynx_ensure_display || exit 1
verbalynx_ensure_prefix
wineserver -p
data=$HOME/Documents/Verbalynx

median() { sort -n | awk '{ a[NR] = $1 } END { printf "median %d ms, min %d ms, max %d ms (%d runs)", a[int((NR + 1) / 2)], a[1], a[NR], NR }'; }

to_window() { # exe
    local exe=$1 name times=() probe start stamp pid
    name=$(basename "$exe")
    for _ in $(seq 1 "$runs"); do
        rm -rf "$data"
        probe=$(mktemp)
        wine64 "$build/window_probe.exe" waitwindow VERBALYNX_ "$name" > "$probe" 2>/dev/null &
        local probe_pid=$!
        sleep 1.5
        start=$(date +%s%3N)
        wine64 "$exe" >/dev/null 2>&1 &
        pid=$!
        wait "$probe_pid"
        stamp=$(tr -d '\r' < "$probe")
        [ -n "$stamp" ] && times+=($((stamp - start)))
        rm -f "$probe"
        sleep 1
        kill "$pid"; wait "$pid" 2>/dev/null
    done
    printf '%s\n' "${times[@]}" | median
}

to_first_file() {
    local times=() start end pid
    for _ in $(seq 1 "$runs"); do
        rm -rf "$data"
        start=$(date +%s%3N)
        wine64 "$build/Verbalynx.exe" >/dev/null 2>&1 &
        pid=$!
        until [ -e "$data/bidi.dll" ]; do sleep 0.01; done
        end=$(date +%s%3N)
        times+=($((end - start)))
        sleep 1
        kill "$pid"; wait "$pid" 2>/dev/null
    done
    printf '%s\n' "${times[@]}" | median
}

echo "Verbalynx, launch to first window:      $(to_window "$build/Verbalynx.exe")"
echo "bare JUCE tray app, launch to window:   $(to_window "$build/bare_tray_app.exe")"
echo "Verbalynx, launch to initialise:        $(to_first_file)"
wineserver -k
verbalynx_stop_display
