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

# Ends a Windows process of this prefix by its Windows process id (as the
# window list shows it), for processes the tests did not start themselves.
e2e_terminate_windows_process() {
    wine64 "$VERBALYNX_PROBE" terminate "$1" >/dev/null 2>&1
}

# Builds a test tool from tests/e2e/$1.c with the host compiler and the
# libraries given; prints the path of the program.
e2e_host_tool() {
    local name=$1; shift
    local out="$VERBALYNX_BUILD_DIR/$name"
    command -v cc >/dev/null || e2e_fail "no host C compiler to build $name"
    cc -O2 -o "$out" "$(dirname "${BASH_SOURCE[0]}")/$name.c" "$@" || e2e_fail "$name does not build"
    echo "$out"
}

# Number of running processes of the program under test in this prefix
# (other runs on the machine have prefixes of their own).
e2e_count_processes() {
    wine64 "$VERBALYNX_PROBE" countprocesses "$(basename "$VERBALYNX_EXE")" 2>/dev/null | tr -d '\r'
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

# --- The capture road: the service, notepad and the program ---------------

# The port the program under test asks (its build's service port).
E2E_PORT=${VERBALYNX_SERVICE_PORT:-8089}

e2e_service_up() { curl -s -o /dev/null "http://127.0.0.1:${1:-$E2E_PORT}/update/checkVersion.php"; }

# Starts the project's service on port $1 ($E2E_PORT by default) unless one
# answers there already; sets E2E_SERVICE_PID when it started one.
e2e_start_service() {
    local port=${1:-$E2E_PORT}
    E2E_SERVICE_PID=""
    e2e_service_up "$port" && return 0
    [ -x "${VERBALYNX_SERVICE_BIN:-}" ] || e2e_fail "the service is not built (service/scripts/test.sh builds it)"
    "$VERBALYNX_SERVICE_BIN" --config "$(dirname "${BASH_SOURCE[0]}")/../../service/config/verbalynx-service.conf" \
        --port "$port" >/dev/null 2>&1 &
    E2E_SERVICE_PID=$!
    e2e_wait_for 60 e2e_service_up "$port" || e2e_fail "the service did not start"
}

# The service on the next port, and where the program asks, a road that
# holds every request for $1 milliseconds, or for what the file $2 says at
# the time of each request. Sets E2E_PROXY_PID.
e2e_start_slow_road() {
    e2e_service_up "$E2E_PORT" && e2e_fail "port $E2E_PORT is taken; the slow road needs it"
    e2e_start_service $((E2E_PORT + 1))
    python3 "$(dirname "${BASH_SOURCE[0]}")/slow_proxy.py" "$E2E_PORT" $((E2E_PORT + 1)) "$1" ${2:+"$2"} &
    E2E_PROXY_PID=$!
    e2e_wait_for 20 e2e_service_up "$E2E_PORT" || e2e_fail "the slow road did not start"
}

# Settings.txt with Spanish as the target, no window at start, and the
# extra VALUE lines given.
e2e_write_settings() {
    local data
    data=$(e2e_data_folder)
    mkdir -p "$data"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<PROPERTIES>'
        echo '  <VALUE name="Internal_TargetLanguageKey" val="es"/>'
        echo '  <VALUE name="ShowInfoAtStart" val="0"/>'
        for line in "$@"; do echo "  $line"; done
        echo '</PROPERTIES>'
    } > "$data/Settings.txt"
}

e2e_clipboard() { wine64 "$VERBALYNX_PROBE" clipboard 2>/dev/null; }
# The same clipboard as the X side sees it.
e2e_x_clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null; }
e2e_visible_windows() { e2e_windows | awk '$3 == 1'; }
# The visible desktop windows of the program with Windows process id $1.
e2e_program_windows() { e2e_visible_windows | awk -v pid="$1" '$2 == pid && / VERBALYNX_[0-9]+\|VERBALYNX$/'; }

# Notepad with the text $1, the pointer over its text at (400, 300).
# Sets E2E_NOTEPAD_PID (Linux) and E2E_NOTEPAD_WINPID (Windows).
e2e_open_notepad() {
    wine64 notepad >/dev/null 2>&1 &
    E2E_NOTEPAD_PID=$!
    E2E_PIDS+=("$E2E_NOTEPAD_PID")
    notepad_line() { e2e_visible_windows | grep -m1 '|Untitled - Notepad$'; }
    e2e_wait_for 30 notepad_line >/dev/null || e2e_fail "notepad did not open"
    E2E_NOTEPAD_WINPID=$(notepad_line | awk '{ print $2 }')
    xdotool mousemove 400 300 click 1
    sleep 0.5
    xdotool type --delay 20 "$1"
    # On a busy machine notepad may still be working through the typed keys;
    # a window shown now would take the rest of them. Wait until it holds it all.
    notepad_holds_text() {
        xdotool key ctrl+a ctrl+c
        sleep 0.2
        [ "$(e2e_clipboard)" = "$1" ]
    }
    e2e_wait_for 20 notepad_holds_text "$1" || e2e_fail "notepad did not take the text '$1'"
}

# Starts the program and waits until its hooks are in place (its message
# hook, set after the low-level ones, reaches the probe); sets E2E_PID and
# E2E_WINPID (its Windows process id).
e2e_start_capture_program() {
    e2e_start_program
    has_windows() { e2e_windows | grep -q "VERBALYNXcs_"; }
    e2e_wait_for 30 has_windows || e2e_fail "the program did not start"
    hooks_in_place() { wine64 "$VERBALYNX_PROBE" hooked >/dev/null 2>&1; }
    e2e_wait_for 30 hooks_in_place || e2e_fail "the program's hooks did not come"
    E2E_WINPID=$(e2e_windows | grep -m1 "VERBALYNXcs_" | awk '{ print $2 }')
}

# Selects all of notepad's text and taps the Windows key.
e2e_capture_selection() {
    xdotool mousemove 400 300 click 1
    sleep 0.3
    xdotool key ctrl+a
    sleep 0.3
    xdotool key super
}

# The bubble of the capture at (400, 300): at the pointer + (9, 21).
e2e_bubble_line() { e2e_program_windows "$E2E_WINPID" | awk '$5 == 409 && $6 == 321'; }
e2e_bubble_shown() { [ -n "$(e2e_bubble_line)" ]; }
e2e_bubble_hidden() { [ -z "$(e2e_bubble_line)" ]; }

# Logs the key events that pass the program's hook (see WindowProbe.cpp)
# into the file $1 for $2 seconds. Start it before the program.
e2e_start_keylog() {
    wine64 "$VERBALYNX_PROBE" keylog "$2" > "$1" 2>/dev/null &
    E2E_PIDS+=("$!")
    keylog_ready() { grep -q '^ready' "$1"; }
    e2e_wait_for 20 keylog_ready "$1" || e2e_fail "the key logger did not start"
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]:-}"; do
        [ -n "$pid" ] && e2e_stop_program "$pid"
    done
    E2E_PIDS=()
    [ -n "${E2E_SERVICE_PID:-}" ] && kill "$E2E_SERVICE_PID" 2>/dev/null
    E2E_SERVICE_PID=""
    [ -n "${E2E_PROXY_PID:-}" ] && kill "$E2E_PROXY_PID" 2>/dev/null
    E2E_PROXY_PID=""
    verbalynx_stop_display
}
