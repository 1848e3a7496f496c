#!/usr/bin/env bash
# A whole update: version 1.74 finds 1.75 on the update server (the project's
# service with a signed release, behind a road that holds the download for a
# moment), shows the update splash, downloads and verifies the release,
# starts the updater and quits. The updater replaces the program file and
# starts it; the new program is 1.75, finds no further update, keeps running,
# and the settings carry the values of the run after an update.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_lib.sh"
e2e_setup
NEW_WINPID=""
finish() {
    # The updater started the new program: it is ended by its Windows id.
    [ -n "$NEW_WINPID" ] && e2e_terminate_windows_process "$NEW_WINPID"
    upd_cleanup
}
trap finish EXIT

upd_install_program '<VALUE name="TimeoutDetection" val="800"/>'
upd_make_release
upd_start_release_service $((E2E_PORT + 1))
upd_start_road "$E2E_PORT" $((E2E_PORT + 1)) 4000 --only /update/download.php
cp "$UPD_PROGRAM" "$VERBALYNX_BUILD_DIR/e2e-old-program.exe"

upd_start_program
# The splash: the one visible window of the program shaped by its picture
# (the main window stays hidden during the check).
splash_line() { e2e_visible_windows | awk '$4 == 3 && / VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1; }
e2e_wait_for 30 eval '[ -n "$(splash_line)" ]' || e2e_fail "no update splash (dialogs: $(cat "$UPD_LOG" 2>/dev/null))"
upd_screenshot update-splash
upd_log_has "splash: Aktualisiere 1.74 --> $VERBALYNX_RELEASE_VERSION" || e2e_fail "splash text: $(cat "$UPD_LOG")"
read -r _ _ _ _ left top right bottom _ <<< "$(splash_line)"
read -r screen_w screen_h <<< "$(xdotool getdisplaygeometry)"
dx=$(( (left + right) / 2 - screen_w / 2 )); dy=$(( (top + bottom) / 2 - screen_h / 2 ))
[ ${dx#-} -le 1 ] && [ ${dy#-} -le 1 ] || e2e_fail "the splash at $left,$top-$right,$bottom is not centred"
e2e_pass "the update splash shows \"Aktualisiere 1.74 --> $VERBALYNX_RELEASE_VERSION\" (screenshot update-splash.png)"

e2e_wait_for 60 upd_program_ended || e2e_fail "version 1.74 did not quit after starting the update"
e2e_pass "version 1.74 quits after the download"

replaced() { cmp -s "$UPD_PROGRAM" "$VERBALYNX_RELEASE_FIXTURE"; }
e2e_wait_for 30 replaced || e2e_fail "the program file was not replaced by the release"
[ -e "$UPD_FOLDER/Verbalynx_${VERBALYNX_RELEASE_VERSION//./_}.exe" ] && e2e_fail "the downloaded file is still beside the program"
[ -e "$UPD_FOLDER/update.exe" ] || e2e_fail "no update.exe beside the program"
e2e_pass "the updater moved the verified download onto the program file"

# The new program: its window, its image and the version in that image.
new_program() { e2e_windows | grep -m1 " VERBALYNXcs_" | awk '{ print $2 }'; }
e2e_wait_for 30 eval '[ -n "$(new_program)" ]' || e2e_fail "the updater did not start the new program"
winpid=$(new_program)
image=$(wine64 "$VERBALYNX_PROBE" processversion "$winpid" 2>/dev/null | tr -d '\r')
[ "${image##*|}" = "$VERBALYNX_RELEASE_VERSION" ] || e2e_fail "the running program is '$image'"
[ "$(wine64 "$VERBALYNX_PROBE" version "$(winepath -w "$UPD_PROGRAM")" 2>/dev/null | tr -d '\r')" = "$VERBALYNX_RELEASE_VERSION" ] \
    || e2e_fail "the program file's VERSIONINFO is not $VERBALYNX_RELEASE_VERSION"
case "$image" in *VerbalynxUpdateTest*Verbalynx.exe\|*) ;; *) e2e_fail "the new program runs from '$image'" ;; esac
NEW_WINPID=$winpid
e2e_pass "the updater started the new program: $image"

# Run B: the versions are equal, nothing more is downloaded or shown, and the
# program goes on to its hooks (installHooks writes the busy pointer's file)
# and keeps running.
e2e_wait_for 30 test -s "$(e2e_data_folder)/TWC.cur" || e2e_fail "the new program did not go on to its hooks"
e2e_wait_started || e2e_fail "the new program did not complete its start-up"
[ "$(grep -c '^splash: ' "$UPD_LOG")" -eq 1 ] || e2e_fail "a second update was started: $(cat "$UPD_LOG")"
upd_alert_shown && e2e_fail "the new program shows an alert: $(cat "$UPD_LOG")"
[ -n "$(new_program)" ] || e2e_fail "the new program did not keep running"
settings=$(e2e_data_folder)/Settings.txt
value_is() { grep -q "name=\"$1\" val=\"$2\"" "$settings"; }
e2e_wait_for 10 value_is Internal_JustUpdatedMyself 0 || e2e_fail "Internal_JustUpdatedMyself is not 0 after the update"
value_is TimeoutDetection 500 || e2e_fail "TimeoutDetection was not reset to 500: $(grep TimeoutDetection "$settings")"
value_is DefaultFontsShouldBeOverwritten 1 || e2e_fail "DefaultFontsShouldBeOverwritten was not set"
e2e_pass "version $VERBALYNX_RELEASE_VERSION runs, finds no further update, and the settings show the run after an update"
