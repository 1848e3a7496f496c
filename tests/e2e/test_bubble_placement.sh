#!/usr/bin/env bash
# Where the bubble of a capture opens: 9 right of and 21 below the pointer
# (logical pixels), wholly inside the work area, its region spanning its
# whole window; the same on a scaled screen, where the pointer moves in the
# system's pixels and the bubble lays out in logical ones.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT
e2e_read_screen || e2e_fail "the probe could not read the screen"
read -r work_left work_top work_right work_bottom <<< "$E2E_WORK"

e2e_start_service
e2e_open_notepad "The house is very big."
e2e_write_settings
e2e_start_capture_program
# The pointer rests at (400, 300), over notepad's text.
e2e_capture_selection
bubble_line() { e2e_program_windows "$E2E_WINPID" | head -n1; }
e2e_wait_for 20 bubble_line > /dev/null || e2e_fail "no bubble after the hotkey"
read -r hwnd _ _ _ left top right bottom _ <<< "$(bubble_line)"

dx=$(( left - 400 - $(e2e_px 9) )); dy=$(( top - 300 - $(e2e_px 21) ))
[ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ] || e2e_fail "the bubble opens at ($left, $top), not next to the pointer at (400, 300)"
[ "$left" -ge "$work_left" ] && [ "$top" -ge "$work_top" ] && [ "$right" -le "$work_right" ] && [ "$bottom" -le "$work_bottom" ] ||
    e2e_fail "the bubble ($left $top $right $bottom) is not inside the work area ($E2E_WORK)"
e2e_shaped_across "$hwnd" || e2e_fail "the bubble's region ($(e2e_region_box "$hwnd")) does not span its window"
e2e_pass "the bubble opens at ($left, $top), next to the pointer, inside the work area and shaped over its whole window at ${E2E_DPI} DPI"

mkdir -p "$VERBALYNX_BUILD_DIR/screenshots"
import -window root -crop $((right - left + 40))x$((bottom - top + 60))+$((left - 20))+$((top - 40)) \
    "$VERBALYNX_BUILD_DIR/screenshots/bubble-${E2E_DPI}dpi.png" 2>/dev/null
