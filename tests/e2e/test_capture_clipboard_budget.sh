#!/usr/bin/env bash
# A capture never waits long on the clipboard's owner, never takes the
# user's large data into memory, and leaves no trace in the clipboard
# history. The clipboard's owner here behaves as a spreadsheet: 20 formats it
# renders only when asked, a second each, and a 300 MB format of its own.
# With the action "none" the capture goes on without waiting for all of
# them; the text, HTML and image come back byte for byte; the program's
# memory does not take the workbook in. A format listener sees each write:
# the sentinel and the restored clipboard carry the history's exclusion
# marker, the translation the copy option leaves does not.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

marker="ExcludeClipboardContentFromMonitorProcessing"
sentinel_line() { grep -i '|[0-9A-F]\{8\}-[0-9A-F]\{4\}-[0-9A-F]\{4\}-[0-9A-F]\{4\}-[0-9A-F]\{12\}|' "$@"; }

e2e_start_service
e2e_write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="0"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="0"/>'
e2e_open_notepad "The house is very big."

formats="$VERBALYNX_BUILD_DIR/e2e-budget-formats.txt"
wine64 "$VERBALYNX_PROBE" formatlog 900 > "$formats" 2>/dev/null &
e2e_track "$!"
listening() { grep -q '^ready' "$formats"; }
e2e_wait_for 20 listening || e2e_fail "the format listener did not start"

e2e_start_capture_program
peak_kb() { awk '/^VmHWM/ { print $2 }' "/proc/$E2E_PID/status"; }

# The program's normal size: after a capture of its own.
start_ms=$(date +%s%3N)
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble after the first capture"
echo "INFO: hotkey to bubble $(( $(date +%s%3N) - start_ms )) ms with notepad's text on the clipboard"
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"
normal_kb=$(peak_kb)

owner="$VERBALYNX_BUILD_DIR/e2e-budget-owner.txt"
wine64 "$VERBALYNX_PROBE" spreadsheetowner 900 > "$owner" 2>/dev/null &
e2e_track "$!"
owning() { grep -q '^ready' "$owner"; }
e2e_wait_for 60 owning || e2e_fail "the spreadsheet stand-in could not take the clipboard"
dump() { wine64 "$VERBALYNX_PROBE" dumpclipboard 2>/dev/null | tr -d '\r'; }
before=$(dump)
[ "$(grep -c ' [0-9a-f]\{8,\}$' <<< "$before")" -eq 3 ] || e2e_fail "the stand-in's text, HTML and DIB are not there: $before"
# The listener has logged the stand-in's own write before the capture starts.
owner_seen() { grep '|Cells copied from a workbook|' "$formats" | grep -q 'Native Workbook'; }
e2e_wait_for 20 owner_seen || e2e_fail "the listener did not see the stand-in's clipboard"
seen_before=$(wc -l < "$formats")

# 1. The capture goes on without waiting for every format.
start_ms=$(date +%s%3N)
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble while a slow owner held the clipboard"
echo "INFO: hotkey to bubble $(( $(date +%s%3N) - start_ms )) ms with the stand-in's clipboard"
renders=$(grep -c '^render' "$owner")
echo "INFO: formats the owner was asked to render: $renders ($(grep '^render' "$owner" | cut -d' ' -f2- | paste -sd, -))"
[ "$renders" -lt 20 ] || e2e_fail "the capture waited for all $renders formats the owner renders on request"
after=$(dump)
[ "$after" = "$before" ] || e2e_fail "the text, HTML and DIB did not come back: before
$before
after
$after"
e2e_pass "a capture over a slow owner's clipboard went on after $renders of 20 renders; text, HTML and DIB came back byte for byte"

grow_kb=$(( $(peak_kb) - normal_kb ))
echo "INFO: peak resident size $normal_kb kB after a normal capture, grew by $grow_kb kB in this one"
[ "$grow_kb" -lt 65536 ] || e2e_fail "the program's memory grew by $grow_kb kB: more than the backup's 64 MiB"
e2e_pass "the 300 MB workbook format never came into the program's memory"

# 2. The clipboard history: what the listener saw during that capture.
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"
during=$(tail -n +"$((seen_before + 1))" "$formats")
restored() { tail -n +"$((seen_before + 1))" "$formats" | grep -q '|Cells copied from a workbook|'; }
e2e_wait_for 30 restored || e2e_fail "the listener never saw the restored clipboard: $during"
during=$(tail -n +"$((seen_before + 1))" "$formats")
echo "INFO: clipboard writes seen during the capture:"; sed 's/^/    /' <<< "$during"
grep '|Cells copied from a workbook|' <<< "$during" | grep -v "$marker" \
    && e2e_fail "the restored clipboard is not marked for the history to leave out"
sentinel_line <<< "$during" | grep -v "$marker" && e2e_fail "the sentinel is not marked for the history to leave out"
grep '|Cells copied from a workbook|' <<< "$during" | tail -n1 | grep -q 'Native Workbook\|DataObject' \
    && e2e_fail "the restored clipboard holds formats that are never copied"
e2e_pass "the sentinel and the restored clipboard carry the history's exclusion marker"

# 3. With the copy option, the translation is the user's result.
e2e_stop_program
e2e_write_settings '<VALUE name="CopyTranslatedTextToClipboard" val="1"/>' '<VALUE name="SubstituteSelectedTextWithTranslation" val="0"/>'
e2e_start_capture_program
seen_before=$(wc -l < "$formats")
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble with the copy option"
# The translation comes after the restored clipboard (the stand-in's text):
# neither that, notepad's text nor the sentinel counts.
translated() {
    local text
    text=$(e2e_clipboard)
    [ -n "$text" ] && [ "$text" != "The house is very big." ] && [ "$text" != "Cells copied from a workbook" ] \
        && ! sentinel_line <<< "|$text|" >/dev/null
}
e2e_wait_for 30 translated || e2e_fail "the translation is not on the clipboard: $(e2e_clipboard)"
result=$(e2e_clipboard)
result_seen() { tail -n +"$((seen_before + 1))" "$formats" | grep -qF "|${result:0:60}|"; }
e2e_wait_for 30 result_seen || e2e_fail "the listener never saw the translation"
tail -n +"$((seen_before + 1))" "$formats" | grep -F "|${result:0:60}|" | grep -q "$marker" \
    && e2e_fail "the translation left by the copy option is hidden from the history"
xdotool key Escape
e2e_wait_for 20 e2e_bubble_hidden || e2e_fail "Escape did not close the bubble"

# Nothing selected: the sentinel stays (the copy option keeps nothing), and
# the listener surely sees it.
seen_before=$(wc -l < "$formats")
xdotool mousemove 400 300 click 1
sleep 0.3
xdotool key super
sentinel_seen() { tail -n +"$((seen_before + 1))" "$formats" | sentinel_line >/dev/null; }
e2e_wait_for 30 sentinel_seen || e2e_fail "the listener never saw the sentinel"
tail -n +"$((seen_before + 1))" "$formats" | sentinel_line | grep -v "$marker" \
    && e2e_fail "the sentinel is not marked for the history to leave out"
e2e_pass "the copy option's translation stays visible to the history; the sentinel is marked"
