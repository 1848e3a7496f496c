#!/usr/bin/env bash
# The main job: does all set-up, starts the translation service on
# 127.0.0.1:8089, then the program (x86_64 build) under wine64.
# On a display the program runs until you quit it. Without a display it runs
# on a private Xvfb; a screenshot is saved to build/screenshots/run.png and
# everything stops again.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh || exit 1
bash scripts/build.sh x86_64 --target Verbalynx || exit 1

export VERBALYNX_WINE_ROOT=$root/build/wine-run
source scripts/wine-env.sh

service_pid=""
program_pid=""
stop_all() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
    if [ -n "$service_pid" ]; then
        pkill -TERM -P "$service_pid" 2>/dev/null
        kill "$service_pid" 2>/dev/null
        wait "$service_pid" 2>/dev/null
    fi
    verbalynx_stop_display
}
trap stop_all EXIT

if [ -x service/scripts/run.sh ]; then
    bash service/scripts/run.sh > "$root/build/service.log" 2>&1 &
    service_pid=$!
    for _ in $(seq 1 300); do
        curl -s -o /dev/null "http://127.0.0.1:8089/update/checkVersion.php" && break
        kill -0 "$service_pid" 2>/dev/null || { echo "the service did not start; see build/service.log"; exit 1; }
        sleep 1
    done
    echo "service running on 127.0.0.1:8089 (log: build/service.log)"
fi

headless=0
[ -z "${DISPLAY:-}" ] && headless=1
verbalynx_ensure_display || exit 1
verbalynx_ensure_prefix

wine64 "$root/build/x86_64/Verbalynx.exe" &
program_pid=$!

if [ $headless -eq 0 ]; then
    echo "Verbalynx is running (pid $program_pid); quit it from its window or with Ctrl+C"
    wait "$program_pid"
    program_pid=""
    exit 0
fi

# Headless: let the program settle, keep a picture of the screen, stop.
for _ in $(seq 1 100); do
    [ -s "$HOME/Documents/Verbalynx/libcurl.dll" ] && break
    sleep 0.2
done
sleep 3
mkdir -p "$root/build/screenshots"
import -window root "$root/build/screenshots/run.png" && echo "screenshot: build/screenshots/run.png"
