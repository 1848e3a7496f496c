#!/usr/bin/env bash
# The whole road with a real application holding the selection: Wine's
# notepad, the program, and the project's service on 127.0.0.1:8089.
# Select a sentence, tap the Windows key: the bubble shows the translation,
# with the copy option it is on the clipboard, without it the clipboard is
# restored, and substitution replaces the selection. Escape, hotkey + Space
# and hotkey + A do what they should.
source "$(dirname "$0")/lib.sh"
e2e_setup
SERVICE_PID=""
NOTEPAD_PID=""
finish() {
    [ -n "$NOTEPAD_PID" ] && e2e_stop_program "$NOTEPAD_PID"
    [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null
    e2e_cleanup
}
trap finish EXIT

sentence="The house is very big."
translation="La casa es muy grande."

service_up() { curl -s -o /dev/null "http://127.0.0.1:8089/update/checkVersion.php"; }
if ! service_up; then
    [ -x "${VERBALYNX_SERVICE_BIN:-}" ] || e2e_fail "the service is not built (service/scripts/test.sh builds it)"
    "$VERBALYNX_SERVICE_BIN" --config "$(dirname "$0")/../../service/config/verbalynx-service.conf" >/dev/null 2>&1 &
    SERVICE_PID=$!
    e2e_wait_for 60 service_up || e2e_fail "the service did not start"
fi

data=$(e2e_data_folder)
write_settings() { # extra VALUE lines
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

clipboard() { wine64 "$VERBALYNX_PROBE" clipboard 2>/dev/null; }
visible_windows() { e2e_windows | awk '$3 == 1'; }
program_windows() { visible_windows | awk -v pid="$1" '$2 == pid && / VERBALYNX_[0-9]+\|VERBALYNX$/'; }

# Notepad with the sentence, the pointer over its text.
wine64 notepad >/dev/null 2>&1 &
NOTEPAD_PID=$!
E2E_PIDS+=("$NOTEPAD_PID")
notepad_line() { visible_windows | grep -m1 '|Untitled - Notepad$'; }
e2e_wait_for 30 notepad_line >/dev/null || e2e_fail "notepad did not open"
notepad_pid=$(notepad_line | awk '{ print $2 }')
xdotool mousemove 400 300 click 1
sleep 0.5
xdotool type --delay 20 "$sentence"

start_program() {
    e2e_start_program
    # The hooks are in place once the program's windows exist.
    has_windows() { e2e_windows | grep -q "VERBALYNXcs_"; }
    e2e_wait_for 30 has_windows || e2e_fail "the program did not start"
    sleep 2
    windows_pid=$(e2e_windows | grep -m1 "VERBALYNXcs_" | awk '{ print $2 }')
}

capture_selection() {
    xdotool mousemove 400 300 click 1
    sleep 0.3
    xdotool key ctrl+a
    sleep 0.3
    xdotool key super
}

bubble_line() { program_windows "$windows_pid" | awk '$5 == 409 && $6 == 321'; }
bubble_shown() { [ -n "$(bubble_line)" ]; }
bubble_hidden() { [ -z "$(bubble_line)" ]; }

# 1. Copy option (the default): bubble at the pointer + (9, 21), translation on the clipboard.
write_settings
start_program
capture_selection
e2e_wait_for 15 bubble_shown || e2e_fail "no bubble at the pointer + (9, 21) after the hotkey"
got=$(clipboard)
[ "$got" = "$translation" ] || e2e_fail "clipboard holds '$got', expected the translation '$translation'"
e2e_pass "the hotkey shows the translation at the pointer and copies it to the clipboard"

# Escape closes the bubble.
xdotool key Escape
e2e_wait_for 5 bubble_hidden || e2e_fail "Escape did not close the bubble"
e2e_pass "Escape closes the bubble"

# Hotkey + Space shows the main window with the settings; hotkey + A opens Settings.txt.
main_shown() { program_windows "$windows_pid" | awk '$7 - $5 == 580' | grep -q .; }
xdotool keydown super key space keyup super
e2e_wait_for 10 main_shown || e2e_fail "hotkey + Space did not show the main window"
e2e_pass "hotkey + Space shows the main window"
settings_open() { visible_windows | grep -q '|Settings.* - Notepad$'; }
xdotool keydown super key a keyup super
e2e_wait_for 20 settings_open || e2e_fail "hotkey + A did not open Settings.txt"
e2e_pass "hotkey + A opens Settings.txt"
settings_pid=$(visible_windows | grep -m1 '|Settings.* - Notepad$' | awk '{ print $2 }')
e2e_stop_program "$E2E_PID"
pkill -f 'notepad.exe.*Settings' 2>/dev/null

# 2. No copy option: the clipboard text from before the capture comes back.
write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="0"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="0"/>'
start_program
wine64 "$VERBALYNX_PROBE" setclipboard "text from before" 2>/dev/null
capture_selection
e2e_wait_for 15 bubble_shown || e2e_fail "no bubble without the copy option"
got=$(clipboard)
[ "$got" = "text from before" ] || e2e_fail "clipboard holds '$got', expected the text from before the capture"
e2e_pass "without the copy option the clipboard is restored"
e2e_stop_program "$E2E_PID"

# 3. Substitution replaces the selection in notepad.
write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="0"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="1"/>'
start_program
capture_selection
sleep 3
xdotool mousemove 400 300 click 1
sleep 0.3
xdotool key ctrl+a
sleep 0.2
xdotool key ctrl+c
sleep 0.5
got=$(clipboard)
[ "$got" = "$translation" ] || e2e_fail "notepad holds '$got' after substitution, expected '$translation'"
e2e_pass "substitution replaces the selection in notepad"
