#!/usr/bin/env bash
# The watchdog: once the system has dropped the program's keyboard hook (a
# test-only trigger drops it behind the program's back), the next check finds
# no heartbeat and the program restarts itself once, through the updater. The
# restarted program has working hooks, keeps running, and captures.
source "$(dirname "$0")/lib.sh"
e2e_setup
# The restarted program was started by the updater, not by this test: it is
# found through its windows and ended by its Windows process id.
program_pids() { e2e_windows | grep "VERBALYNXcs_" | awk '{ print $2 }' | sort -u; }
finish() {
    local pid
    for pid in $(program_pids); do e2e_terminate_windows_process "$pid"; done
    e2e_cleanup
}
trap finish EXIT

e2e_start_service
e2e_write_settings
e2e_open_notepad "The house is very big."
# Every mouse or key event postpones the verdict: the pointer stays still from here.
xdotool mousemove 400 300

VERBALYNX_TEST_DROP_KEYBOARD_HOOK_MS=3000 e2e_start_capture_program
first=$E2E_WINPID
first_linux_pid=$E2E_PID

restarted() {
    local pids
    pids=$(program_pids)
    [ -n "$pids" ] && [ "$pids" != "$first" ] && [ "$(wc -l <<< "$pids")" -eq 1 ]
}
e2e_wait_for 30 restarted || e2e_fail "no restart after the keyboard hook was dropped (programs: $(program_pids | tr '\n' ' '))"
kill -0 "$first_linux_pid" 2>/dev/null && e2e_fail "the first program is still running after the restart"
second=$(program_pids)
e2e_pass "the watchdog restarts the program through the updater when the keyboard hook is gone"

# A dozen checks later the same program runs, alone.
sleep 12
now=$(program_pids | tr '\n' ' ')
[ "$now" = "$second " ] || e2e_fail "after the restart the programs are '$now', expected only $second"
[ "$(e2e_count_processes)" -eq 1 ] || e2e_fail "$(e2e_count_processes) program processes after the restart"
e2e_pass "the restarted program keeps running, alone"

# Its hooks work: a capture shows the bubble.
E2E_WINPID=$second
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "the restarted program shows no bubble after the hotkey"
e2e_pass "the restarted program captures"
