#!/usr/bin/env bash
# Makes the README's pictures with the real program under Wine on a private
# Xvfb: the main window at a first start, and a bubble with a translation of
# a sentence selected in notepad (served by the project's service); and the
# settings window's four tabs in German, English, Arabic and Japanese. Then
# the main window, its settings window's four tabs and the bubble once more
# on a screen scaled to 150 % (a prefix of its own at 144 DPI), taken from
# the screen.
#   scripts/screenshots.sh     -> docs/screenshots/{main-window,bubble}.png,
#                                 docs/screenshots/settings-<language>.png,
#                                 docs/screenshots/{main-window,bubble,settings-english}-150.png
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh >/dev/null || exit 1
bash scripts/build.sh x86_64 --target Verbalynx window_probe wine_tests >/dev/null || exit 1
bash service/scripts/test.sh >/dev/null 2>&1 || true   # builds the service

export VERBALYNX_WINE_ROOT=$root/build/wine-screenshots
export VERBALYNX_EXE=$root/build/x86_64/Verbalynx.exe
export VERBALYNX_PROBE=$root/build/x86_64/window_probe.exe
unset DISPLAY
source tests/e2e/lib.sh
e2e_setup
out=$root/docs/screenshots
mkdir -p "$out"

trap e2e_cleanup EXIT
VERBALYNX_SERVICE_BIN=$root/build/service/verbalynx-service e2e_start_service

# The prefix whose screen has $1 DPI (new for the 150 % pictures).
use_prefix() {
    e2e_cleanup_programs
    wineserver -k 2>/dev/null
    if [ "$1" = 96 ]; then
        export VERBALYNX_WINE_ROOT=$root/build/wine-screenshots VERBALYNX_WINE_DPI=
    else
        export VERBALYNX_WINE_ROOT=$root/build/wine-screenshots-${1}dpi VERBALYNX_WINE_DPI=$1
        rm -rf "$VERBALYNX_WINE_ROOT"
    fi
    source scripts/wine-env.sh
    verbalynx_ensure_prefix
    e2e_read_screen || { echo "the probe could not read the screen"; exit 1; }
}
e2e_cleanup_programs() {
    local pid
    for pid in "${E2E_PIDS[@]:-}"; do [ -n "$pid" ] && e2e_stop_program "$pid"; done
    E2E_PIDS=()
}
main_window_line() {
    e2e_windows | awk -v w="$(e2e_px 580)" '$3 == 1 && $7 - $5 - w <= 1 && w - ($7 - $5) <= 1 && / VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1
}

# The main window, as a first start shows it; with $2 set, also each tab of
# its settings window, from the screen, as $2-<n>.png.
shoot_main_window() { # picture file, [tab picture prefix]
    rm -rf "$(e2e_data_folder)"
    local map=$VERBALYNX_WINE_ROOT/widgets.txt
    rm -f "$map"
    VERBALYNX_TEST_WIDGET_MAP=$(winepath -w "$map" 2>/dev/null) e2e_start_program
    e2e_wait_for 30 main_window_line >/dev/null || { echo "no main window"; exit 1; }
    sleep 2
    local left top right bottom
    read -r _ _ _ _ left top right bottom _ <<< "$(main_window_line)"
    import -window root -crop $((right - left))x$((bottom - top))+$left+$top "$1"
    if [ -n "${2:-}" ]; then
        local n xy
        for n in 0 1 2 3; do
            xy=$(awk -v tab="tab$n" '$1 == tab { print $2, $3 }' "$map")
            # shellcheck disable=SC2086
            xdotool mousemove $xy click 1 mousemove $((left + $(e2e_px 20))) $((top + $(e2e_px 100)))
            sleep 1
            import -window root -crop "$(e2e_px 492)x$(e2e_px 300)+$((left + $(e2e_px 44)))+$((top + $(e2e_px 245)))" "$2-$((n + 1)).png"
        done
    fi
    e2e_cleanup_programs
}

# A bubble: English sentence in notepad, Spanish target.
shoot_bubble() { # picture file
    cat > "$(e2e_data_folder)/Settings.txt" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="Internal_TargetLanguageKey" val="es"/>
  <VALUE name="ShowInfoAtStart" val="0"/>
</PROPERTIES>
XML
    wine64 notepad >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    sleep 4
    xdotool mousemove 300 200 click 1
    xdotool type --delay 20 "The translation of your selection appears right here, next to the pointer."
    e2e_start_program
    sleep 5
    xdotool mousemove 300 200 click 1 key ctrl+a
    sleep 0.3
    xdotool key super
    local x=$((300 + $(e2e_px 9))) y=$((200 + $(e2e_px 21)))
    bubble() { e2e_windows | awk -v x=$x -v y=$y '$3 == 1 && $5 - x <= 1 && x - $5 <= 1 && $6 - y <= 1 && y - $6 <= 1' | head -n1; }
    e2e_wait_for 15 bubble >/dev/null || { echo "no bubble appeared"; exit 1; }
    sleep 1
    local left top right bottom
    read -r _ _ _ _ left top right bottom _ <<< "$(bubble)"
    import -window root -crop $((right - left + 40))x$((bottom - top + 60))+$((left - 20))+$((top - 40)) "$1"
    e2e_cleanup_programs
}

use_prefix 96
shoot_main_window "$out/main-window.png"
shoot_bubble "$out/bubble.png"

# The settings window: each tab drawn by the real window in four languages
# (the Wine test that draws them runs only when asked), four tabs to a picture.
tabs=$root/build/screenshots/settings-tabs
rm -rf "$tabs"
mkdir -p "$tabs"
VERBALYNX_SCREENSHOT_DIR=$(winepath -w "$tabs" 2>/dev/null) wine64 "$root/build/x86_64/wine_tests.exe" \
    --gtest_filter=SettingsLanguages.PicturesOfTheTabsWhenAsked >/dev/null 2>&1
for language in german english arabic japanese; do
    montage "$tabs/settings-$language-"[1234].png -tile 2x2 -geometry +4+4 -background '#d8cfe0' \
        "$out/settings-$language.png" || { echo "no pictures of the settings window in $language"; exit 1; }
done

# At 150 %: a first start (English, the language of a new prefix), its
# four tabs as the screen shows them, and the bubble.
use_prefix 144
[ "$E2E_DPI" = 144 ] || { echo "the scaled prefix has $E2E_DPI DPI"; exit 1; }
shoot_main_window "$out/main-window-150.png" "$tabs/settings-english-150"
montage "$tabs/settings-english-150-"[1234].png -tile 2x2 -geometry +6+6 -background '#d8cfe0' \
    "$out/settings-english-150.png" || { echo "no pictures of the settings window at 150 %"; exit 1; }
shoot_bubble "$out/bubble-150.png"
echo "screenshots: docs/screenshots/main-window.png, docs/screenshots/bubble.png, docs/screenshots/settings-*.png, docs/screenshots/*-150.png"
