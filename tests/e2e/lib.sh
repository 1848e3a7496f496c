# Helpers for end-to-end tests of the program under Wine. Sourced by the
# tests/e2e/test_*.sh scripts, which CTest runs with VERBALYNX_EXE set.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

e2e_fail() { echo "FAIL: $*" >&2; e2e_cleanup; exit 1; }
e2e_pass() { echo "PASS: $*"; }

e2e_setup() {
    : "${VERBALYNX_EXE:?VERBALYNX_EXE must name the program to test}"
    verbalynx_ensure_prefix
    verbalynx_ensure_display || exit 1
    E2E_PIDS=()
}

# The data folder of the program in this prefix.
e2e_data_folder() { echo "$HOME/Documents/Verbalynx"; }

# Starts the program in the background; prints nothing, sets E2E_PID.
# Wine runs the Windows process in the Linux process it was started as, so
# this pid is the program's own and stopping it needs no Windows tools.
e2e_start_program() {
    wine64 "$VERBALYNX_EXE" "$@" >/dev/null 2>&1 &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

e2e_stop_program() {
    local pid=${1:-$E2E_PID}
    kill "$pid" 2>/dev/null
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# Number of running processes of the program under test.
e2e_count_processes() {
    local name
    name=$(basename "$VERBALYNX_EXE")
    pgrep -fc -- "$name" || true
}

# Waits until a command succeeds, at most $1 seconds.
e2e_wait_for() {
    local seconds=$1; shift
    local end=$((SECONDS + seconds))
    while [ $SECONDS -lt $end ]; do
        "$@" && return 0
        sleep 0.2
    done
    "$@"
}

# The top-level windows of the Wine desktop, one per line (see WindowProbe.cpp):
#   hwnd pid visible regionType left top right bottom class|title
e2e_windows() {
    wine64 "${VERBALYNX_PROBE:?VERBALYNX_PROBE must name the window probe}" 2>/dev/null | tr -d '\r'
}

# Clicks the program's icon in Wine's own tray window (shown when the X
# side has no notification area): the first icon sits below its title bar.
e2e_click_tray_icon() {
    local line left top
    line=$(e2e_windows | awk '$3 == 1 && / __winex11_standalone_tray\|/' | head -n1)
    [ -n "$line" ] || return 1
    read -r _ _ _ _ left top _ <<< "$line"
    xdotool mousemove $((left + 12)) $((top + 31)) click 1
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]:-}"; do
        [ -n "$pid" ] && e2e_stop_program "$pid"
    done
    E2E_PIDS=()
    verbalynx_stop_display
}
