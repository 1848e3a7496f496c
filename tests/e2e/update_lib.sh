# Helpers for the end-to-end tests of the update check and install. Sourced
# after lib.sh. The program under test runs from a folder of its own, so the
# updater can replace it there; the release is the second build of the
# program (VERBALYNX_RELEASE_FIXTURE, version VERBALYNX_RELEASE_VERSION),
# signed with this build tree's test key (VERBALYNX_TEST_RELEASE_KEY).
: "${VERBALYNX_RELEASE_FIXTURE:?the release fixture must be built}"
: "${VERBALYNX_TEST_RELEASE_KEY:?the test release key of the build tree}"
: "${VERBALYNX_RELEASE_VERSION:?}"

# A space in the folder name: every argument of the updater is quoted.
UPD_FOLDER="$HOME/Program Files/VerbalynxUpdateTest"
UPD_PROGRAM="$UPD_FOLDER/Verbalynx.exe"
UPD_RELEASE="$VERBALYNX_BUILD_DIR/e2e-release"
UPD_LOG="$VERBALYNX_BUILD_DIR/e2e-update-dialogs.txt"
UPD_SHOTS="$VERBALYNX_BUILD_DIR/screenshots"
UPD_PIDS=()
# Background helpers of the update tests, recorded as e2e_track does.
upd_track() {
    UPD_PIDS+=("$1")
    echo "$1 $(e2e_start_time "$1")" >> "$E2E_PID_FILE"
}

# The program, fresh in its own folder, with the settings lines given. Its
# interface speaks German, the language of the texts themselves.
upd_install_program() {
    rm -rf "$UPD_FOLDER"
    mkdir -p "$UPD_FOLDER" "$UPD_SHOTS"
    cp "$VERBALYNX_EXE" "$UPD_PROGRAM"
    rm -rf "$(e2e_data_folder)"
    e2e_write_settings '<VALUE name="UILanguage" val="German"/>' "$@"
    rm -f "$UPD_LOG"
}

# The release folder: VERSION, the second build and its signature by the
# key file $1 (the build tree's test key by default).
upd_make_release() {
    local key=${1:-$VERBALYNX_TEST_RELEASE_KEY}
    rm -rf "$UPD_RELEASE"
    mkdir -p "$UPD_RELEASE"
    echo "$VERBALYNX_RELEASE_VERSION" > "$UPD_RELEASE/VERSION"
    cp "$VERBALYNX_RELEASE_FIXTURE" "$UPD_RELEASE/Verbalynx.exe"
    "$VERBALYNX_SERVICE_BIN" sign-release --secret-key "$key" "$UPD_RELEASE" >/dev/null \
        || e2e_fail "sign-release failed"
}

# The public key that belongs to the private key file $1.
upd_public_key() {
    local folder
    folder=$(mktemp -d)
    echo 1 > "$folder/VERSION"
    echo MZ > "$folder/Verbalynx.exe"
    "$VERBALYNX_SERVICE_BIN" sign-release --secret-key "$1" "$folder" | sed -n 's/.*release_public_key = //p'
    rm -rf "$folder"
}

# The service with the release folder on port $1, checked against the public
# key of the private key file $2 (the test key by default).
upd_start_release_service() {
    local port=$1 key=${2:-$VERBALYNX_TEST_RELEASE_KEY}
    [ -x "${VERBALYNX_SERVICE_BIN:-}" ] || e2e_fail "the service is not built (service/scripts/test.sh builds it)"
    e2e_service_up "$port" && e2e_fail "port $port is taken"
    "$VERBALYNX_SERVICE_BIN" --config "$(dirname "${BASH_SOURCE[0]}")/../../service/config/verbalynx-service.conf" \
        --port "$port" --apertium-preload "" --release-dir "$UPD_RELEASE" \
        --release-public-key "$(upd_public_key "$key")" >"$VERBALYNX_BUILD_DIR/e2e-update-service.log" 2>&1 &
    upd_track "$!"
    UPD_SERVICE_PID=$!
    e2e_wait_for 60 e2e_service_up "$port" || e2e_fail "the release service did not start"
}

upd_stop_service() {
    kill "$UPD_SERVICE_PID" 2>/dev/null
    wait "$UPD_SERVICE_PID" 2>/dev/null
    e2e_wait_for 10 sh -c "! curl -s -o /dev/null http://127.0.0.1:$1/" || e2e_fail "port $1 still answers"
}

# The test road of slow_proxy.py from port $1 to port $2; options follow.
upd_start_road() {
    local listen=$1 target=$2; shift 2
    python3 "$(dirname "${BASH_SOURCE[0]}")/slow_proxy.py" "$listen" "$target" "$@" &
    upd_track "$!"
    e2e_wait_for 20 e2e_service_up "$listen" || e2e_fail "the test road did not start"
}

# Starts the program from its folder; its dialogs are recorded in $UPD_LOG.
upd_start_program() {
    VERBALYNX_TEST_DIALOG_LOG=$(winepath -w "$UPD_LOG" 2>/dev/null) VERBALYNX_EXE="$UPD_PROGRAM" e2e_start_program
}

upd_log_has() { [ -f "$UPD_LOG" ] && grep -qxF -- "$1" "$UPD_LOG"; }
upd_program_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }

# The visible JUCE alert window of the program: a desktop window of its
# class, unshaped, larger than the strips of its drop shadow.
upd_alert_line() {
    e2e_visible_windows | awk '$4 == 0 && $7 - $5 >= 150 && $8 - $6 >= 80 && / VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1
}
upd_alert_shown() { [ -n "$(upd_alert_line)" ]; }

# Clicks the alert's title area, so the keys go to it, and presses key $1.
upd_answer_alert() {
    local left top
    read -r _ _ _ _ left top _ <<< "$(upd_alert_line)"
    [ -n "$top" ] || e2e_fail "no alert to answer"
    xdotool mousemove $((left + 30)) $((top + 12)) click 1
    sleep 0.5
    xdotool key "$1"
}

# Clicks the one button ("Ok") of an alert: centred, 22 pixels above its bottom.
upd_press_ok() {
    local left right bottom
    read -r _ _ _ _ left _ right bottom _ <<< "$(upd_alert_line)"
    [ -n "$bottom" ] || e2e_fail "no alert to answer"
    xdotool mousemove $(((left + right) / 2)) $((bottom - 22)) click 1
}

upd_screenshot() { import -window root "$UPD_SHOTS/$1.png" 2>/dev/null; }

upd_cleanup() {
    local pid
    for pid in "${UPD_PIDS[@]:-}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    UPD_PIDS=()
    e2e_cleanup
}
