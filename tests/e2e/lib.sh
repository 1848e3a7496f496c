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
    e2e_end_leftovers
    # The program writes this file once its start-up is complete (hooks in
    # place, hotkey set); see e2e_wait_started.
    E2E_READY_FILE=${VERBALYNX_BUILD_DIR:-/tmp}/e2e-ready.txt
    E2E_READY_FILE_WINDOWS=$(winepath -w "$E2E_READY_FILE" 2>/dev/null)
}

# Processes a test starts in the background: kept in E2E_PIDS for the
# cleanup, and in a file with their start time, so that the next test can
# end them when this one was killed before its cleanup (a time-out). The
# start time makes sure a reused process id is never taken for one of ours.
E2E_PID_FILE=${VERBALYNX_BUILD_DIR:-/tmp}/e2e-background-pids.txt
e2e_start_time() { awk '{ print $22 }' "/proc/$1/stat" 2>/dev/null; }
e2e_track() {
    local pid
    for pid in "$@"; do
        E2E_PIDS+=("$pid")
        echo "$pid $(e2e_start_time "$pid")" >> "$E2E_PID_FILE"
    done
}

# Ends what an earlier test of this suite left running: the processes it
# started (by their own ids), and the program and notepad that only the
# updater or Wine started (by their Windows process ids; this prefix is the
# suite's own).
e2e_end_leftovers() {
    local pid started winpid
    if [ -f "$E2E_PID_FILE" ]; then
        while read -r pid started; do
            [ -n "$pid" ] && [ "$(e2e_start_time "$pid")" = "$started" ] && e2e_stop_program "$pid"
        done < "$E2E_PID_FILE"
        rm -f "$E2E_PID_FILE"
    fi
    [ -n "${VERBALYNX_PROBE:-}" ] || return 0
    for winpid in $(e2e_windows | awk '/ VERBALYNXcs_[0-9]+\|/ || /\|.* - Notepad$/ { print $2 }' | sort -u); do
        echo "ending process $winpid that an earlier test left running" >&2
        e2e_terminate_windows_process "$winpid"
    done
}

# The data folder of the program in this prefix.
e2e_data_folder() { echo "$HOME/Documents/Verbalynx"; }

# Starts the program in the background; prints nothing, sets E2E_PID.
# Wine runs the Windows process in the Linux process it was started as, so
# this pid is the program's own and stopping it needs no Windows tools.
e2e_start_program() {
    rm -f "$E2E_READY_FILE"
    VERBALYNX_TEST_READY_FILE=$E2E_READY_FILE_WINDOWS wine64 "$VERBALYNX_EXE" "$@" >/dev/null 2>&1 &
    E2E_PID=$!
    e2e_track "$E2E_PID"
}

# Waits until the program last started has completed its start-up, at most
# $1 seconds (60 by default).
e2e_started() { [ -s "$E2E_READY_FILE" ]; }
e2e_wait_started() { e2e_wait_for "${1:-60}" e2e_started; }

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

# The screen as the system reports it (see WindowProbe.cpp): sets E2E_DPI
# (96 is 100 %, 144 is 150 %), E2E_WORK ("left top right bottom") and
# E2E_TASKBAR ("edge left top right bottom", empty when none is reported).
e2e_read_screen() {
    local screen
    screen=$(wine64 "$VERBALYNX_PROBE" screen 2>/dev/null | tr -d '\r')
    E2E_DPI=$(awk '$1 == "dpi" { print $2 }' <<< "$screen")
    E2E_WORK=$(awk '$1 == "work" { print $2, $3, $4, $5 }' <<< "$screen")
    E2E_TASKBAR=$(awk '$1 == "taskbar" { print $2, $3, $4, $5, $6 }' <<< "$screen")
    [ -n "$E2E_DPI" ] && [ -n "$E2E_WORK" ]
}
# $1 logical pixels in the system's pixels (windows lay out in logical ones).
e2e_px() { echo $(( ($1 * ${E2E_DPI:-96} + 48) / 96 )); }
# The box of window $1's region and its size: "left top right bottom width
# height", or "none width height".
e2e_region_box() { wine64 "$VERBALYNX_PROBE" regionbox "$1" 2>/dev/null | tr -d '\r'; }
# Whether window $1 has a region that spans it exactly. The region is cut
# after the window is shown: callers wait for it.
e2e_shaped_across() {
    local box
    read -r -a box <<< "$(e2e_region_box "$1")"
    [ "${#box[@]}" -eq 6 ] && [ "${box[0]}" -eq 0 ] && [ "${box[1]}" -eq 0 ] \
        && [ "${box[2]}" -eq "${box[4]}" ] && [ "${box[3]}" -eq "${box[5]}" ]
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

# Starts the project's service on port $1 ($E2E_PORT by default), with the
# further arguments as its settings, unless one answers there already; sets
# E2E_SERVICE_PID when it started one.
e2e_start_service() {
    local port=${1:-$E2E_PORT}
    shift || true
    E2E_SERVICE_PID=""
    e2e_service_up "$port" && return 0
    [ -x "${VERBALYNX_SERVICE_BIN:-}" ] || e2e_fail "the service is not built (service/scripts/test.sh builds it)"
    # Further arguments are the service's own settings (--deepl-key ...).
    "$VERBALYNX_SERVICE_BIN" --config "$(dirname "${BASH_SOURCE[0]}")/../../service/config/verbalynx-service.conf" \
        --port "$port" "$@" >/dev/null 2>&1 &
    E2E_SERVICE_PID=$!
    echo "$E2E_SERVICE_PID $(e2e_start_time "$E2E_SERVICE_PID")" >> "$E2E_PID_FILE"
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
    echo "$E2E_PROXY_PID $(e2e_start_time "$E2E_PROXY_PID")" >> "$E2E_PID_FILE"
    e2e_wait_for 20 e2e_service_up "$E2E_PORT" || e2e_fail "the slow road did not start"
}

# Settings.txt with Spanish as the target, no window at start, a capture
# time-out that holds on a loaded machine, and the extra VALUE lines given.
e2e_write_settings() {
    local data
    data=$(e2e_data_folder)
    mkdir -p "$data"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<PROPERTIES>'
        echo '  <VALUE name="Internal_TargetLanguageKey" val="es"/>'
        echo '  <VALUE name="ShowInfoAtStart" val="0"/>'
        # The application's copy must come within the capture time-out; on a
        # loaded machine notepad can take longer than the 500 ms default (a
        # run with the other suites and two busy processes beside it saw it
        # miss 4 s). Only the tests where nothing is copied wait it out.
        [[ "$*" == *TimeoutDetection* ]] || echo '  <VALUE name="TimeoutDetection" val="10000"/>'
        for line in "$@"; do echo "  $line"; done
        echo '</PROPERTIES>'
    } > "$data/Settings.txt"
}

e2e_clipboard() { wine64 "$VERBALYNX_PROBE" clipboard 2>/dev/null; }
# The text in notepad's edit field, read without the clipboard or the keyboard.
e2e_notepad_text() { wine64 "$VERBALYNX_PROBE" notepadtext 2>/dev/null; }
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
    e2e_track "$E2E_NOTEPAD_PID"
    notepad_line() { e2e_visible_windows | grep -m1 '|Untitled - Notepad$'; }
    e2e_wait_for 90 notepad_line >/dev/null || e2e_fail "notepad did not open ($(kill -0 "$E2E_NOTEPAD_PID" 2>/dev/null && echo running || echo ended); windows: $(e2e_windows | tr '\n' ';'))"
    E2E_NOTEPAD_WINPID=$(notepad_line | awk '{ print $2 }')
    xdotool mousemove 400 300 click 1
    sleep 0.5
    xdotool type --delay 20 "$1"
    # On a busy machine notepad may still be working through the typed keys;
    # a window shown now would take the rest of them. Wait until it holds it all.
    e2e_wait_for 20 e2e_notepad_holds "$1" || e2e_fail "notepad did not take the text '$1'"
}

# Whether notepad (under the pointer at 400, 300, with the focus) holds the
# text $1: selects all of it and copies it.
e2e_notepad_holds() {
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    [ "$(e2e_clipboard)" = "$1" ]
}

# Starts the program and waits until its start-up is complete (the ready
# file: low-level hooks in place, hotkey set) and its message hook reaches
# other programs (the probe's "hooked"); sets E2E_PID and E2E_WINPID (its
# Windows process id).
e2e_start_capture_program() {
    e2e_start_program
    e2e_wait_started || e2e_fail "the program did not complete its start-up"
    hooks_in_place() { wine64 "$VERBALYNX_PROBE" hooked >/dev/null 2>&1; }
    e2e_wait_for 30 hooks_in_place || e2e_fail "the program's hooks did not reach other programs"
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
    e2e_track "$!"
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
    rm -f "$E2E_PID_FILE"
    verbalynx_stop_display
}
