#!/usr/bin/env bash
# The settings window driven with the system's pointer and keyboard: a tab
# click changes the screen at once; each change lands in Settings.txt at
# once; the interface-language list opens at every click; start with Windows
# writes and removes the shortcut; a new interface language restarts the
# program through the updater in that language; a copy started from another
# folder moves the shortcut to itself. Positions come from the program's
# widget map, in the system's pixels, so the test runs on a scaled screen too.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_read_screen || e2e_fail "the probe could not read the screen"

# The programs of this test, found by their own paths (the build's program
# and its copy, as Wine shows them in either form) and stopped by their ids.
regex_of() { sed 's/[][\\.^$*+?(){}|]/\\&/g' <<< "$1"; }
copy_dir=$HOME/verbalynx-copy
own_pattern=""
for path in "$VERBALYNX_EXE" "$copy_dir/Verbalynx.exe"; do
    for form in "$path" "$(winepath -w "$path" 2>/dev/null)"; do
        [ -n "$form" ] && own_pattern+="${own_pattern:+|}$(regex_of "$form")"
    done
done
own_programs() { pgrep -f -- "$own_pattern" | sort -n | tr '\n' ' ' || true; }
stop_own_programs() {
    local pid
    for pid in $(own_programs); do e2e_stop_program "$pid"; done
}
trap 'stop_own_programs; e2e_cleanup' EXIT
# The start-up waits for the update check's answer.
e2e_start_service

data=$(e2e_data_folder)
rm -rf "$data"
mkdir -p "$data"
cat > "$data/Settings.txt" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="UILanguage" val="English"/>
  <VALUE name="Internal_TargetLanguageKey" val="es"/>
</PROPERTIES>
XML
map=$data/widgets.txt
export VERBALYNX_TEST_WIDGET_MAP=$(winepath -w "$map" 2>/dev/null)
# Windows always has the user's Startup folder; a new Wine prefix may not yet.
programs=$(find "$WINEPREFIX/drive_c/users" -maxdepth 7 -type d -path '*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs' | grep -v /Public/ | head -n1)
[ -n "$programs" ] || e2e_fail "no Start Menu in the prefix"
startup=$(find "$programs" -maxdepth 1 -type d -iname startup | head -n1)
[ -n "$startup" ] || { startup=$programs/StartUp; mkdir -p "$startup"; }
link=$startup/Verbalynx.lnk
rm -f "$link"

e2e_start_program
map_written() { [ -s "$map" ]; }
e2e_wait_for 30 map_written || e2e_fail "the program wrote no widget map"
main_window_line() {
    e2e_windows | awk -v w="$(e2e_px 580)" '$3 == 1 && $7 - $5 - w <= 1 && w - ($7 - $5) <= 1 && $NF ~ /^VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1
}
e2e_wait_for 30 main_window_line > /dev/null || e2e_fail "the main window was not shown"
read -r _ _ _ _ main_left main_top _ <<< "$(main_window_line)"
# A first click on the skin's header makes the window Wine's foreground window.
xdotool mousemove $((main_left + $(e2e_px 290))) $((main_top + $(e2e_px 60))) click 1
sleep 1

positions=$data/widgets-first.txt
cp "$map" "$positions"
at() { awk -v n="$1" '$1 == n { print $2, $3 }' "$positions"; }
click() {
    local xy
    xy=$(at "$1")
    [ -n "$xy" ] || e2e_fail "no widget $1 in the map"
    # shellcheck disable=SC2086
    xdotool mousemove $xy click 1
    sleep 0.7
}
# Focuses a list and moves its selection with the arrow keys ($2 presses of
# key $3), as a keyboard user does. The click that focuses it opens its
# drop-down, where the pointer would choose the highlighted item; a click on
# the skin's left margin, clear of any drop-down, closes it and leaves the
# list focused. (Escape
# would hide the main window: the program's keyboard hook sees to that.)
step_list() {
    click "$1"
    local i
    for i in $(seq 1 25); do
        [ "$(e2e_windows | awk '$3 == 1 && / VERBALYNX_[0-9]+\|VERBALYNX$/' | wc -l)" -ge 2 ] && break
        sleep 0.2
    done
    close_dropdown
    sleep 0.7
    for i in $(seq 1 "$2"); do xdotool key "$3"; sleep 0.3; done
    sleep 0.7
}
# A click on the skin's left margin, clear of any drop-down, closes one.
close_dropdown() { xdotool mousemove $((main_left + $(e2e_px 20))) $((main_top + $(e2e_px 300))) click 1; }
stored() { grep -o "name=\"$1\" val=\"[^\"]*\"" "$data/Settings.txt" | sed 's/.*val="//; s/"$//'; }
expect_key() {
    local value
    for _ in $(seq 1 25); do
        value=$(stored "$1")
        [ "$value" = "$2" ] && return 0
        sleep 0.2
    done
    e2e_fail "$1 is '$value', expected '$2' ($3)"
}

# A tab click reaches the screen at once (repaints must not wait for a
# display refresh that Wine never reports): the settings window's pixels
# change from the instructions to the translation page.
settings_area="$(e2e_px 492)x$(e2e_px 300)+$((main_left + $(e2e_px 44)))+$((main_top + $(e2e_px 245)))"
shots=$VERBALYNX_BUILD_DIR/screenshots
mkdir -p "$shots"
# Raw pixels (a PNG would carry the time it was taken).
before=$shots/settings-before-tab-click-${E2E_DPI}dpi.ppm
after=$shots/settings-after-tab-click-${E2E_DPI}dpi.ppm
# The instructions page as it stands, once two looks in a row agree.
settled() {
    import -window root -crop "$settings_area" "$before" 2>/dev/null && import -window root -crop "$settings_area" "$after" 2>/dev/null \
        && cmp -s "$before" "$after"
}
e2e_wait_for 15 settled || e2e_fail "the settings window does not hold still"
xy=$(at tab1)
# shellcheck disable=SC2086
xdotool mousemove $xy click 1
screen_changed() { import -window root -crop "$settings_area" "$after" 2>/dev/null && ! cmp -s "$before" "$after"; }
e2e_wait_for 15 screen_changed || e2e_fail "the screen did not change after a tab click (still $before)"
e2e_pass "a tab click changes the screen"

# The translation page. In English the language lists are in English order:
# Afrikaans follows automatic detection, Slovenian comes before Spanish.
step_list comboSource 1 Down
expect_key Internal_SourceLanguageKey af "source changed"
step_list comboTarget 1 Up
expect_key Internal_TargetLanguageKey sl "target changed"
click swapButton
expect_key Internal_SourceLanguageKey sl "swapped"
expect_key Internal_TargetLanguageKey af "swapped"
step_list additionalAction 1 Up
expect_key SubstituteSelectedTextWithTranslation 1 "replace chosen"
expect_key CopyTranslatedTextToClipboard 0 "replace chosen"
e2e_pass "source, target, swap and replace are stored at once"

# The options page: 100 -> 150 in two steps, instructions off.
click tab2
click sliderIncrement
click sliderIncrement
expect_key TranslationFontScaleFactor 1.5 "slider at 150"
click showInstructionsToggle
expect_key ShowInfoAtStart 0 "instructions unticked"
e2e_pass "text size and the instructions at start are stored at once"

# Start with Windows: the shortcut comes and goes with the check box.
click tab1
click startWithWindowsToggle
expect_key Internal_StartWithWindows 1 "start with Windows ticked"
link_there() { [ -f "$link" ]; }
e2e_wait_for 10 link_there || e2e_fail "no Verbalynx.lnk in the Startup folder"
shortcut=$(wine64 "$VERBALYNX_PROBE" shortcut "$(winepath -w "$link")" 2>/dev/null | tr -d '\r')
exe_windows=$(winepath -w "$VERBALYNX_EXE" 2>/dev/null)
[ "$(sed -n 1p <<< "$shortcut")" = "$exe_windows" ] || e2e_fail "the shortcut points to '$(sed -n 1p <<< "$shortcut")'"
[ "$(sed -n 2p <<< "$shortcut")" = "Verbalynx Google Translate Interface" ] || e2e_fail "the shortcut's description is '$(sed -n 2p <<< "$shortcut")'"
click startWithWindowsToggle
expect_key Internal_StartWithWindows 0 "start with Windows unticked"
link_gone() { [ ! -f "$link" ]; }
e2e_wait_for 10 link_gone || e2e_fail "Verbalynx.lnk is still there after unticking"
click startWithWindowsToggle
e2e_wait_for 10 link_there || e2e_fail "no Verbalynx.lnk after ticking again"
e2e_pass "start with Windows writes the shortcut to the program and removes it"

# The interface-language list opens at every click, not only the first.
# A probe watches the program's visible windows (a drop-down may close again
# by itself at once under Wine, when the foreground goes elsewhere).
click tab2
program_pid=$(main_window_line | awk '{ print $2 }')
watch=$data/windows-watch.txt
wine64 "$VERBALYNX_PROBE" watchwindows "$program_pid" 120000 > "$watch" 2>/dev/null &
watcher=$!
E2E_PIDS+=("$watcher")
watching() { grep -q '^ready' "$watch"; }
e2e_wait_for 30 watching || e2e_fail "the window watch did not start"
watched() { tr -d '\r' < "$watch"; }
openings() { watched | awk '$1 == "windows" { if (last == 1 && $2 >= 2) n++; last = $2 } END { print n + 0 }'; }
closed() { [ "$(watched | awk '$1 == "windows" { last = $2 } END { print last }')" = 1 ]; }
for n in 1 2 3; do
    click comboUILang
    opened() { [ "$(openings)" -ge "$n" ]; }
    e2e_wait_for 15 opened || e2e_fail "the interface-language list did not open at click $n ($(watched | tr '\n' ' '))"
    close_dropdown
    e2e_wait_for 15 closed || e2e_fail "the interface-language list did not close after click $n"
done
e2e_stop_program "$watcher"
e2e_pass "the interface-language list opens three times"

# French, four below English, then apply: a restart in French.
first=$(own_programs)
rm -f "$map"
step_list comboUILang 4 Down
expect_key UILanguage French "French chosen"
click optionsApply
restarted() { [ -s "$map" ] && [ -n "$(own_programs)" ] && [ "$(own_programs)" != "$first" ]; }
e2e_wait_for 40 restarted || e2e_fail "the program did not restart after apply"
sleep 1
french_tab=$(grep -o '^"Anleitung"[ ]*=[ ]*"[^"]*"' "$(dirname "$0")/../../resources/localisation/148-French.txt" | sed 's/.*= *"//; s/"$//' | sed "s/\\\\'/'/g")
[ -n "$french_tab" ] || e2e_fail "no French caption for the instructions tab"
tr -d '\r' < "$map" | grep -q "^tab0 [0-9]* [0-9]* $french_tab\$" || e2e_fail "the restarted program's first tab is not '$french_tab': $(grep '^tab' "$map" | tr '\n' ';')"
e2e_pass "apply after a language change restarts the program through the updater, in French"
stop_own_programs

# A copy in another folder: its settings page moves the shortcut to it.
rm -rf "$copy_dir"
mkdir -p "$copy_dir"
cp "$VERBALYNX_EXE" "$copy_dir/Verbalynx.exe"
rm -f "$map"
VERBALYNX_EXE=$copy_dir/Verbalynx.exe e2e_start_program
e2e_wait_for 30 map_written || e2e_fail "the copy did not start"
copy_windows=$(winepath -w "$copy_dir/Verbalynx.exe" 2>/dev/null)
moved() { [ "$(wine64 "$VERBALYNX_PROBE" shortcut "$(winepath -w "$link")" 2>/dev/null | tr -d '\r' | sed -n 1p)" = "$copy_windows" ]; }
e2e_wait_for 10 moved || e2e_fail "the shortcut was not rebuilt to the copy"
e2e_pass "a copy started from another folder rebuilds the shortcut to itself"
stop_own_programs
rm -f "$link"
rm -rf "$copy_dir"
