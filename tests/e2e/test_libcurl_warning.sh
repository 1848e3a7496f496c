#!/usr/bin/env bash
# Without a usable libcurl the program warns and then quits: the warning
# stays on screen until the user closes it, and only then does the process
# end. (A libcurl.dll that is not a library and cannot be replaced, because
# it is read-only, stands in for a broken installation.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_lib.sh"
e2e_setup
data=$(e2e_data_folder)
finish() {
    chmod u+w "$data/libcurl.dll" 2>/dev/null
    upd_cleanup
}
trap finish EXIT

upd_install_program
mkdir -p "$data"
echo "not a library" > "$data/libcurl.dll"
chmod a-w "$data/libcurl.dll"
upd_start_program

# First the transport's own message box about the file, natively.
native_box() { e2e_visible_windows | awk '/ #32770\|Verbalynx$/' | head -n1; }
e2e_wait_for 30 eval '[ -n "$(native_box)" ]' || e2e_fail "no message box about libcurl.dll"
read -r _ _ _ _ left top _ <<< "$(native_box)"
xdotool mousemove $((left + 20)) $((top + 10)) click 1
sleep 0.5
xdotool key Return
e2e_wait_for 10 eval '[ -z "$(native_box)" ]' || e2e_fail "the message box about libcurl.dll did not close"

# Then the warning, which stays until it is closed.
e2e_wait_for 20 upd_alert_shown || e2e_fail "no \"libcurl.dll!\" warning"
upd_log_has "warning: libcurl.dll!" || e2e_fail "the warning says: $(cat "$UPD_LOG")"
upd_screenshot libcurl-warning
sleep 5
upd_alert_shown || e2e_fail "the warning vanished by itself"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while its warning was shown"
e2e_pass "the \"libcurl.dll!\" warning stays until the user closes it"

upd_press_ok
e2e_wait_for 20 upd_program_ended || e2e_fail "the program did not quit after the warning"
[ -e "$data/TWC.cur" ] && e2e_fail "the program went on to its hooks without libcurl"
e2e_pass "after the warning the program quits"
