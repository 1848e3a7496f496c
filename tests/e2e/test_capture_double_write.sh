#!/usr/bin/env bash
# One tap, one capture. The application in front writes the clipboard twice
# for one copy, and keeps it open a moment during the second write
# (capture_helper.exe copywindow), so the second change is announced while
# the program is still in the middle of taking the first. With substitution
# on, every translation is pasted back into that application, which logs
# each paste: the first tap pastes once, and a second tap, whose paste marks
# the end of everything the first one caused, pastes once more.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

helper="$VERBALYNX_BUILD_DIR/capture_helper.exe"
[ -f "$helper" ] || e2e_fail "capture_helper.exe is not built"

e2e_start_service
e2e_write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="0"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="1"/>'

log="$VERBALYNX_BUILD_DIR/e2e-copy-twice.txt"
wine64 "$helper" copywindow 200 150 400 300 120 "The house is very big." "The dog is small." > "$log" 2>/dev/null &
e2e_track "$!"
helper_ready() { grep -q '^ready' "$log"; }
e2e_wait_for 20 helper_ready || e2e_fail "the copy window did not open"

e2e_start_capture_program

lines() { tr -d '\r' < "$log" | grep -E '^(copied|paste) '; }
pastes_after() { lines | sed -n "/^copied $1\$/,\$p" | grep -c '^paste '; }
has_paste_after() { [ "$(pastes_after "$1")" -ge 1 ]; }

# The window in front, under the pointer (Wine's rule for keys without a
# window manager); a tap of the Windows key there.
tap_in_helper() {
    xdotool mousemove 400 300 click 1
    sleep 0.3
    xdotool key super
}

tap_in_helper
e2e_wait_for 20 has_paste_after "The house is very big." || e2e_fail "no paste after the first tap: $(lines | tr '\n' ';')"
tap_in_helper
e2e_wait_for 20 has_paste_after "The dog is small." || e2e_fail "no paste after the second tap: $(lines | tr '\n' ';')"

echo "$(lines | sed 's/^/  /')"
sequence=$(lines | cut -d' ' -f1 | tr '\n' ' ')
[ "$sequence" = "copied paste copied paste " ] || e2e_fail "the copy window saw: $(lines | tr '\n' ';')"
first=$(lines | sed -n 2p)
[ "$first" = "paste La casa es muy grande." ] || e2e_fail "the first paste was '$first'"
e2e_pass "a copy written twice is translated and pasted once"
