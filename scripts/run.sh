#!/usr/bin/env bash
# The main job: does all set-up, starts the translation service, then the
# program (x86_64 build) under wine64.
# On a display the program runs until you quit it. Without a display it runs
# on a private Xvfb and shows what it is for: a sentence selected in notepad
# and translated in the bubble, and the settings window, saved as
# build/screenshots/run-bubble.png and build/screenshots/run-settings.png;
# then everything stops again.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh || exit 1
bash scripts/build.sh x86_64 --target Verbalynx window_probe || exit 1

# The service answers where this build's program asks.
port=$(sed -n 's/^VERBALYNX_SERVICE_PORT:[A-Z]*=//p' build/x86_64/CMakeCache.txt)
port=${port:-8089}

export VERBALYNX_WINE_ROOT=$root/build/wine-run
export VERBALYNX_EXE=$root/build/x86_64/Verbalynx.exe
export VERBALYNX_PROBE=$root/build/x86_64/window_probe.exe
export VERBALYNX_SERVICE_PORT=$port
headless=0
[ -z "${DISPLAY:-}" ] && headless=1
source tests/e2e/lib.sh

service_pid=""
stop_all() {
    if [ -n "$service_pid" ]; then
        pkill -TERM -P "$service_pid" 2>/dev/null
        kill "$service_pid" 2>/dev/null
        wait "$service_pid" 2>/dev/null
    fi
    e2e_cleanup
}
trap stop_all EXIT

if [ -x service/scripts/run.sh ]; then
    bash service/scripts/run.sh --port "$port" > "$root/build/service.log" 2>&1 &
    service_pid=$!
    for _ in $(seq 1 300); do
        e2e_service_up "$port" && break
        kill -0 "$service_pid" 2>/dev/null || { echo "the service did not start; see build/service.log"; exit 1; }
        sleep 1
    done
    echo "service running on 127.0.0.1:$port (log: build/service.log)"
fi

e2e_setup

if [ $headless -eq 0 ]; then
    e2e_start_program
    echo "Verbalynx is running (pid $E2E_PID); quit it from its window or with Ctrl+C"
    wait "$E2E_PID"
    exit 0
fi

# Headless: a sentence in notepad, selected and translated into Spanish.
shots=$root/build/screenshots
mkdir -p "$shots"
rm -rf "$(e2e_data_folder)"
e2e_write_settings
e2e_open_notepad "The translation of your selection appears right here, next to the pointer."
e2e_start_capture_program
e2e_capture_selection
e2e_wait_for 20 e2e_bubble_shown || { echo "no bubble appeared"; exit 1; }
sleep 1
read -r _ _ _ _ left top right bottom _ <<< "$(e2e_bubble_line)"
import -window root -crop $((right - left + 40))x$((bottom - top + 60))+$((left - 20))+$((top - 40)) "$shots/run-bubble.png" \
    && echo "screenshot: build/screenshots/run-bubble.png"

# The settings: the hotkey with Space brings the window up on its settings tab.
xdotool key Escape
sleep 1
xdotool keydown super key space keyup super
main_window_line() { e2e_program_windows "$E2E_WINPID" | awk '$7 - $5 == 580' | head -n1; }
e2e_wait_for 15 main_window_line > /dev/null || { echo "the settings did not come up"; exit 1; }
sleep 1
read -r _ _ _ _ left top _ <<< "$(main_window_line)"
import -window root -crop 580x590+$left+$top "$shots/run-settings.png" && echo "screenshot: build/screenshots/run-settings.png"
