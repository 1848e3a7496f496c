#!/usr/bin/env bash
# The arrow to the notification area, shown by the instructions page's
# button: it points at the taskbar the shell reports (Wine reports an
# auto-hidden one, one pixel high, along the bottom), its tip on the
# taskbar's edge near the tray's end, shaped over its whole window; the same
# on a scaled screen.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT
e2e_read_screen || e2e_fail "the probe could not read the screen"
[ -n "$E2E_TASKBAR" ] || e2e_fail "the shell reports no taskbar"
read -r edge bar_left bar_top bar_right bar_bottom <<< "$E2E_TASKBAR"
[ "$edge" -eq 3 ] || e2e_fail "the checks are for a taskbar at the bottom; the shell reports edge $edge ($E2E_TASKBAR)"

# The start-up waits for the update check's answer.
e2e_start_service
data=$(e2e_data_folder)
rm -rf "$data"
mkdir -p "$data"
cat > "$data/Settings.txt" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="UILanguage" val="English"/>
  <VALUE name="ShowInfoAtStart" val="1"/>
</PROPERTIES>
XML
map=$data/widgets.txt
export VERBALYNX_TEST_WIDGET_MAP=$(winepath -w "$map" 2>/dev/null)
e2e_start_program
map_written() { [ -s "$map" ]; }
e2e_wait_for 30 map_written || e2e_fail "the program wrote no widget map"

# The arrow's window, prepared hidden at start: the picture's size (179 x 338,
# pointing down) in the system's pixels.
arrow_w=$(e2e_px 179); arrow_h=$(e2e_px 338)
arrow_line() {
    e2e_windows | awk -v w="$arrow_w" -v h="$arrow_h" \
        'function off(a, b) { return a > b ? a - b : b - a } off($7 - $5, w) <= 1 && off($8 - $6, h) <= 1 && / VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1
}
e2e_wait_for 30 arrow_line > /dev/null || e2e_fail "no arrow window of ${arrow_w} x ${arrow_h}"
read -r hwnd _ visible _ left top right bottom _ <<< "$(arrow_line)"
[ "$visible" -eq 0 ] || e2e_fail "the arrow is shown before the button is pressed"

# Its tip, the middle of its bottom edge, on the taskbar's top edge, 190 - 179 / 2
# logical pixels left of the taskbar's right end, where the tray is.
tip_x=$(( (left + right) / 2 )); want_x=$(( bar_right - $(e2e_px 190) + $(e2e_px 179) / 2 ))
dy=$(( bottom - bar_top )); dx=$(( tip_x - want_x ))
[ ${dy#-} -le 1 ] || e2e_fail "the arrow's tip is at y $bottom, the taskbar's edge at $bar_top"
[ ${dx#-} -le 3 ] || e2e_fail "the arrow's tip is at x $tip_x, expected $want_x (taskbar $E2E_TASKBAR)"
[ "$right" -le "$bar_right" ] || e2e_fail "the arrow reaches past the taskbar's end ($right > $bar_right)"
e2e_shaped_across "$hwnd" || e2e_fail "the arrow's region ($(e2e_region_box "$hwnd")) does not span its window"
e2e_pass "the arrow's tip touches the taskbar at ($tip_x, $bottom), shaped over its ${arrow_w} x ${arrow_h} window at ${E2E_DPI} DPI"

# The button shows it for a moment, then it hides again.
seen=$VERBALYNX_BUILD_DIR/arrow-seen-${E2E_DPI}dpi.txt
rm -f "$seen"
wine64 "$VERBALYNX_PROBE" waitvisible "$hwnd" 60000 > "$seen" 2>/dev/null &
E2E_PIDS+=("$!")
watching() { grep -q ready "$seen"; }
e2e_wait_for 30 watching || e2e_fail "the probe did not start watching the arrow"
button=$(awk '$1 == "showInfoAreaButton" { print $2, $3 }' "$map")
[ -n "$button" ] || e2e_fail "no showInfoAreaButton in the widget map"
# shellcheck disable=SC2086
xdotool mousemove $button click 1
shown() { grep -q visible "$seen"; }
e2e_wait_for 60 shown || e2e_fail "the arrow did not show"
hidden_again() { [ "$(arrow_line | awk '{ print $3 }')" = 0 ]; }
e2e_wait_for 30 hidden_again || e2e_fail "the arrow did not hide again"
e2e_pass "the button shows the arrow and it hides again"
