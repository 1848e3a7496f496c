#!/usr/bin/env bash
# Updates that must not be installed. Each shows the failure alert, which
# waits for the user, writes no file beside the program and starts nothing;
# after "Ok" the program quits and its file is untouched:
#   - a download whose MD5 is not the announced digest;
#   - a release signed with another key than the one the program trusts;
#   - a tampered road: a proxy that changes the download and puts the MD5
#     of the changed bytes into the answer (only the signature catches it);
#   - a release that the previous run installed but that did not take
#     effect (no download page is configured, so the browser is handed
#     nothing; the plain download address never goes to it), recorded here
#     by a stand-in for the desktop's browser command.
# And an old release replayed: version 1.75 running, the server answering
# with a genuinely signed 1.70 and its file. Nothing is downloaded or shown,
# and the program goes on.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_lib.sh"
e2e_setup
trap upd_cleanup EXIT

connection_text=$'failure: Die Aktualisierung ist fehlgeschlagen!|Bitte überprüfen Sie Ihre Internet-Verbindung.'
protection_text=$'failure: Die Aktualisierung ist fehlgeschlagen!|Bitte überprüfen Sie ob ein Schreibschutz besteht.'

# Wine hands web addresses to the desktop's xdg-open: record them instead.
browser_dir="$VERBALYNX_BUILD_DIR/e2e-browser"
browser_log="$browser_dir/opened.txt"
mkdir -p "$browser_dir"
printf '#!/bin/sh\necho "$@" >> "%s"\n' "$browser_log" > "$browser_dir/xdg-open"
chmod +x "$browser_dir/xdg-open"
export PATH="$browser_dir:$PATH"

# The case $1 with the program already started: the alert with text $2, the
# screenshot $3, then "Ok"; nothing written, nothing started, file untouched.
expect_refusal() {
    e2e_wait_for 60 upd_alert_shown || e2e_fail "$1: no alert (dialogs: $(cat "$UPD_LOG" 2>/dev/null))"
    upd_log_has "$2" || e2e_fail "$1: the alert says: $(cat "$UPD_LOG")"
    upd_screenshot "$3"
    # The alert waits for the user.
    sleep 2
    upd_alert_shown && kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$1: the alert did not wait for the user"
    ls "$UPD_FOLDER" | grep -qv '^Verbalynx.exe$' && e2e_fail "$1: files were written beside the program: $(ls "$UPD_FOLDER")"
    upd_press_ok
    e2e_wait_for 20 upd_program_ended || e2e_fail "$1: the program did not quit after the alert"
    cmp -s "$UPD_PROGRAM" "$VERBALYNX_EXE" || e2e_fail "$1: the program file was changed"
    [ "$(ls "$UPD_FOLDER")" = "Verbalynx.exe" ] || e2e_fail "$1: files beside the program: $(ls "$UPD_FOLDER")"
    grep -q 'name="Internal_JustUpdatedMyself" val="1"' "$(e2e_data_folder)/Settings.txt" \
        && e2e_fail "$1: an update was recorded as started"
    e2e_pass "$1: refused with \"${2#failure: }\" ($3.png), program file untouched"
}

service_port=$((E2E_PORT + 1))

# 1. A wrong digest: the road changes the download.
upd_install_program
upd_make_release
upd_start_release_service "$service_port"
upd_start_road "$E2E_PORT" "$service_port" 0 --tamper-download
road_pid=$!
upd_start_program
expect_refusal "wrong digest" "$connection_text" update-wrong-digest
kill "$road_pid"; wait "$road_pid" 2>/dev/null
e2e_wait_for 10 sh -c "! curl -s -o /dev/null http://127.0.0.1:$E2E_PORT/"

# 2. The tampered road: the download and its digest changed to match.
upd_install_program
upd_start_road "$E2E_PORT" "$service_port" 0 --tamper-download --tamper-digest
road_pid=$!
announced=$(curl -s "http://127.0.0.1:$E2E_PORT/update/checkVersion.php" | sed -n 's/.*MD5=\([0-9a-f]*\).*/\1/p')
served=$(curl -s "http://127.0.0.1:$E2E_PORT/update/download.php" | md5sum | cut -c1-32)
[ -n "$announced" ] && [ "$announced" = "$served" ] || e2e_fail "the tampered road does not match its digest ($announced, $served)"
cmp -s <(curl -s "http://127.0.0.1:$E2E_PORT/update/download.php") "$VERBALYNX_RELEASE_FIXTURE" \
    && e2e_fail "the tampered road serves the release unchanged"
upd_start_program
expect_refusal "tampered road, digest matching the changed bytes" "$connection_text" update-tampered-road
kill "$road_pid"; wait "$road_pid" 2>/dev/null
upd_stop_service "$service_port"

# 3. A release signed with another key, which the service publishes because
#    it was told to trust that key; the program trusts only its own.
other_key="$VERBALYNX_BUILD_DIR/e2e-other-release.key"
rm -f "$other_key"
"$VERBALYNX_SERVICE_BIN" release-key "$other_key" >/dev/null || e2e_fail "release-key failed"
upd_install_program
upd_make_release "$other_key"
upd_start_release_service "$service_port" "$other_key"
# An honest road: it takes the download from the service at once. (The
# service gives one response 10 s to be written, and a program under Wine on
# a busy machine may read a release of 14 MB slower than that.)
upd_start_road "$E2E_PORT" "$service_port" 0
road_pid=$!
upd_start_program
expect_refusal "signed with another key" "$connection_text" update-bad-signature
kill "$road_pid"; wait "$road_pid" 2>/dev/null
e2e_wait_for 10 sh -c "! curl -s -o /dev/null http://127.0.0.1:$E2E_PORT/"
upd_stop_service "$service_port"

# 4. The previous run started the update, but this program is still 1.74.
rm -f "$browser_log"
upd_install_program '<VALUE name="Internal_JustUpdatedMyself" val="1"/>'
upd_make_release
upd_start_release_service "$E2E_PORT"
upd_start_program
expect_refusal "update did not take effect" "$protection_text" update-not-applied
grep -q '^browser: ' "$UPD_LOG" && e2e_fail "an address was handed to the browser: $(cat "$UPD_LOG")"
[ -s "$browser_log" ] && e2e_fail "the browser command was called: $(cat "$browser_log")"
e2e_pass "no address was handed to the browser (none is configured, and never the plain download)"
upd_stop_service "$E2E_PORT"

# 5. A replayed old release: 1.75 runs, the server offers 1.70, genuinely
#    signed, with its file (the 1.74 build stands in for it).
VERBALYNX_EXE=$VERBALYNX_RELEASE_FIXTURE upd_install_program
VERBALYNX_RELEASE_VERSION=1.70 VERBALYNX_RELEASE_FIXTURE=$VERBALYNX_EXE upd_make_release
upd_start_release_service "$E2E_PORT"
curl -s "http://127.0.0.1:$E2E_PORT/update/checkVersion.php" | grep -q '^v=1.70,MD5=.*,STATEMENT=' \
    || e2e_fail "the service does not offer the signed 1.70"
upd_start_program
# The hooks come after the update check: once they are in place, the check has said all it will.
e2e_wait_for 60 test -s "$(e2e_data_folder)/TWC.cur" || e2e_fail "the program did not go on past the old release: $(cat "$UPD_LOG" 2>/dev/null)"
[ -s "$UPD_LOG" ] && e2e_fail "the program showed something for the old release: $(cat "$UPD_LOG")"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program did not keep running"
cmp -s "$UPD_PROGRAM" "$VERBALYNX_RELEASE_FIXTURE" || e2e_fail "the program file was changed"
[ "$(ls "$UPD_FOLDER")" = "Verbalynx.exe" ] || e2e_fail "files beside the program: $(ls "$UPD_FOLDER")"
grep -q 'GET /update/download.php' "$VERBALYNX_BUILD_DIR/e2e-update-service.log" && e2e_fail "the old release was downloaded"
e2e_pass "a replayed 1.70 with its signed file: nothing downloaded, shown or changed, and 1.75 goes on"
