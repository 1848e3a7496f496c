#!/usr/bin/env bash
# The main window at a first start: shown centred and shaped, with the
# program's class names and titles; the tray icon hides and shows it; the
# close button quits and leaves no process. On a scaled screen (the run at
# 150 %) the window is larger in the system's pixels and its region with it.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT
e2e_read_screen || e2e_fail "the probe could not read the screen"
width=$(e2e_px 580); height=$(e2e_px 590)

# The start-up waits for the update check's answer.
e2e_start_service
rm -rf "$(e2e_data_folder)"
e2e_start_program

main_window_line() { e2e_windows | awk '$3 == 1 && $NF ~ /^VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1; }
shown() { [ -n "$(main_window_line)" ]; }
hidden() { [ -z "$(main_window_line)" ]; }

e2e_wait_for 30 shown || e2e_fail "the main window was not shown"
read -r hwnd _ _ region left top right bottom _ <<< "$(main_window_line)"
[ "$region" -eq 3 ] || e2e_fail "the main window is not shaped (region type $region)"
dw=$(( right - left - width )); dh=$(( bottom - top - height ))
[ ${dw#-} -le 1 ] && [ ${dh#-} -le 1 ] || e2e_fail "main window is $((right - left)) x $((bottom - top)), expected $width x $height"
e2e_shaped_across "$hwnd" || e2e_fail "the region ($(e2e_region_box "$hwnd")) does not span the window"
read -r screen_w screen_h <<< "$(xdotool getdisplaygeometry)"
dx=$(( left - (screen_w - (right - left)) / 2 )); dy=$(( top - (screen_h - (bottom - top)) / 2 ))
[ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ] || e2e_fail "main window at $left,$top is not centred on ${screen_w}x${screen_h}"
e2e_windows | grep -Eq '^[0-9]+ [0-9]+ [01] [0-9] .* VERBALYNXcs_[0-9]+\|VERBALYNXWindow$' || e2e_fail "no message window VERBALYNXcs_*/VERBALYNXWindow"
e2e_pass "centred main window at ${E2E_DPI} DPI, shaped over its whole $((right - left)) x $((bottom - top)), with the program's class names and titles"

mkdir -p "$VERBALYNX_BUILD_DIR/screenshots"
import -window root -crop $((right - left))x$((bottom - top))+$left+$top "$VERBALYNX_BUILD_DIR/screenshots/main-window-${E2E_DPI}dpi.png" 2>/dev/null

# The tray icon appears in Wine's tray window.
e2e_wait_for 30 e2e_click_tray_icon || e2e_fail "no tray icon window"
e2e_wait_for 10 hidden || e2e_fail "a tray click did not hide the main window"
# Past the double-click time, so the second click is a click of its own.
sleep 1
e2e_click_tray_icon
e2e_wait_for 10 shown || e2e_fail "a second tray click did not show the main window"
e2e_pass "the tray icon hides and shows the main window"

# The close button: 26 x 25, 16 from the right edge, 12 from the top.
xdotool mousemove $((right - $(e2e_px $((16 + 13))))) $((top + $(e2e_px $((12 + 12))))) click 1
gone() { ! kill -0 "$E2E_PID" 2>/dev/null; }
e2e_wait_for 20 gone || e2e_fail "the close button did not quit the program"
[ "$(e2e_count_processes)" -eq 0 ] || e2e_fail "a process of the program is left"
e2e_pass "the close button quits and leaves no process"
