#!/usr/bin/env bash
# The whole road with a real application holding the selection: Wine's
# notepad, the program, and the project's service on 127.0.0.1:8089.
# Select a sentence, tap the Windows key: the bubble shows the translation,
# with the copy option it is on the clipboard, without it the clipboard is
# restored, and substitution replaces the selection. Escape, hotkey + Space
# and hotkey + A do what they should.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

translation="La casa es muy grande."

# The Windows clipboard and, through Wine, the X clipboard hold $1.
expect_clipboards() {
    local got
    got=$(e2e_clipboard)
    [ "$got" = "$1" ] || e2e_fail "the clipboard holds '$got', expected $2 '$1'"
    got=$(e2e_x_clipboard)
    [ "$got" = "$1" ] || e2e_fail "the X clipboard holds '$got', expected $2 '$1'"
}

e2e_start_service
e2e_open_notepad "The house is very big."

# 1. Copy option (the default): bubble at the pointer + (9, 21), translation on the clipboard.
e2e_write_settings
e2e_start_capture_program
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble at the pointer + (9, 21) after the hotkey"
expect_clipboards "$translation" "the translation"
e2e_pass "the hotkey shows the translation at the pointer and copies it to the clipboard, on the X side too"

# Escape closes the bubble.
height() { awk '{ print $8 - $6 }' <<< "$1"; }
first=$(e2e_bubble_line)
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"
e2e_pass "Escape closes the bubble"

# The first bubble names the language of the original ("Original in English"
# below the text); the same language again from the same window is not
# worth a line, so the second bubble of the same text is lower by it.
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble after the second hotkey"
second=$(e2e_bubble_line)
[ "$(height "$first")" -gt "$(height "$second")" ] ||
    e2e_fail "the first bubble ($first) is not taller than the second ($second): no line for the original's language"
e2e_pass "the language of the original is named the first time only (bubble heights $(height "$first") and $(height "$second"))"
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the second bubble"

# Hotkey + Space shows the main window with the settings; hotkey + A opens Settings.txt.
main_shown() { e2e_program_windows "$E2E_WINPID" | awk '$7 - $5 == 580' | grep -q .; }
xdotool keydown super key space keyup super
e2e_wait_for 10 main_shown || e2e_fail "hotkey + Space did not show the main window"
e2e_pass "hotkey + Space shows the main window"
settings_open() { e2e_visible_windows | grep -q '|Settings.* - Notepad$'; }
xdotool keydown super key a keyup super
e2e_wait_for 20 settings_open || e2e_fail "hotkey + A did not open Settings.txt"
e2e_pass "hotkey + A opens Settings.txt"
e2e_stop_program "$E2E_PID"
e2e_terminate_windows_process "$(e2e_visible_windows | grep -m1 '|Settings.* - Notepad$' | awk '{ print $2 }')"

# 2. No copy option: the clipboard text from before the capture comes back.
e2e_write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="0"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="0"/>'
e2e_start_capture_program
wine64 "$VERBALYNX_PROBE" setclipboard "text from before" 2>/dev/null
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble without the copy option"
expect_clipboards "text from before" "the text from before the capture"
e2e_pass "without the copy option the clipboard is restored"
e2e_stop_program "$E2E_PID"

# 3. Substitution replaces the selection in notepad.
e2e_write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="0"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="1"/>'
e2e_start_capture_program
e2e_capture_selection
substituted() { [ "$(e2e_notepad_text)" = "$translation" ]; }
e2e_wait_for 30 substituted || e2e_fail "notepad holds '$(e2e_notepad_text)' after substitution, expected '$translation'"
e2e_pass "substitution replaces the selection in notepad"
