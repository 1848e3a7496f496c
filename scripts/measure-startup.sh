#!/usr/bin/env bash
# Measures the time from launching the x86_64 program under Wine to the first
# thing initialise does (the main window writing bidi.dll into a fresh data
# folder), over several runs. A benchmark, not a test.
#   scripts/measure-startup.sh [runs]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
export VERBALYNX_WINE_ROOT=$root/build/wine
source "$root/scripts/wine-env.sh"
verbalynx_ensure_display || exit 1
verbalynx_ensure_prefix
wineserver -p
data=$HOME/Documents/Verbalynx
times=()
for _ in $(seq 1 "$runs"); do
    rm -rf "$data"
    start=$(date +%s%N)
    wine64 "$root/build/x86_64/Verbalynx.exe" >/dev/null 2>&1 &
    pid=$!
    until [ -e "$data/bidi.dll" ]; do sleep 0.01; done
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
    sleep 1
    kill "$pid"; wait "$pid" 2>/dev/null
done
wineserver -k
verbalynx_stop_display
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "launch to initialise: median %d ms, min %d ms, max %d ms (%d runs)\n", a[int((NR + 1) / 2)], a[1], a[NR], NR }'
