#!/usr/bin/env bash
# Makes the README's pictures with the real program under Wine on a private
# Xvfb: the main window at a first start, and a bubble with a translation of
# a sentence selected in notepad (served by the project's service); and the
# settings window's four tabs in German, English, Arabic and Japanese.
#   scripts/screenshots.sh     -> docs/screenshots/{main-window,bubble}.png,
#                                 docs/screenshots/settings-<language>.png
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

# The main window, as a first start shows it.
rm -rf "$(e2e_data_folder)"
e2e_start_program
line() { e2e_windows | awk '$3 == 1 && $7 - $5 == 580 && / VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1; }
e2e_wait_for 30 line >/dev/null
sleep 2
read -r _ _ _ _ left top _ <<< "$(line)"
import -window root -crop 580x590+$left+$top "$out/main-window.png"
e2e_stop_program

# A bubble: English sentence in notepad, Spanish target.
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
bubble() { e2e_windows | awk '$3 == 1 && $5 == 309 && $6 == 221' | head -n1; }
e2e_wait_for 15 bubble >/dev/null || { echo "no bubble appeared"; exit 1; }
sleep 1
read -r _ _ _ _ left top right bottom _ <<< "$(bubble)"
import -window root -crop $((right - left + 40))x$((bottom - top + 60))+$((left - 20))+$((top - 40)) "$out/bubble.png"
e2e_stop_program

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
echo "screenshots: docs/screenshots/main-window.png, docs/screenshots/bubble.png, docs/screenshots/settings-*.png"
