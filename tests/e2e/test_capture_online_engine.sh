#!/usr/bin/env bash
# The whole road through an online engine, for a pair Apertium lacks
# (English to German): notepad, the program, the project's service with a
# DeepL key, and a fake of DeepL's API on loopback in place of DeepL. The
# bubble and the clipboard show what the engine made of the selection.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap 'e2e_cleanup; [ -n "${fake_pid:-}" ] && kill "$fake_pid" 2>/dev/null; rm -f "${fake_out:-}"' EXIT

fake_bin=$(dirname "$VERBALYNX_SERVICE_BIN")/tests/fake_engine
[ -x "$fake_bin" ] || e2e_fail "the fake engine is not built (service/scripts/test.sh builds it)"
e2e_service_up && e2e_fail "port $E2E_PORT is taken; this test starts its own service there"

fake_out=$(mktemp)
"$fake_bin" deepl e2e-deepl-key:fx > "$fake_out" &
fake_pid=$!
e2e_track "$fake_pid"
fake_listening() { grep -q '^port ' "$fake_out"; }
e2e_wait_for 30 fake_listening || e2e_fail "the fake engine did not start"
fake_port=$(sed -n 's/^port //p' "$fake_out")
e2e_start_service "$E2E_PORT" --deepl-key e2e-deepl-key:fx --deepl-endpoint "http://127.0.0.1:$fake_port"

e2e_open_notepad "The house is very big."
e2e_write_settings
sed -i 's/name="Internal_TargetLanguageKey" val="es"/name="Internal_TargetLanguageKey" val="de"/' \
    "$(e2e_data_folder)/Settings.txt"
e2e_start_capture_program
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble at the pointer + (9, 21) after the hotkey"
expected="[deepl DE] The house is very big."
copied() { [ "$(e2e_clipboard)" = "$expected" ]; }
e2e_wait_for 20 copied || e2e_fail "the clipboard holds '$(e2e_clipboard)', expected '$expected'"
e2e_pass "English to German goes through the online engine to the bubble and the clipboard"
