#!/usr/bin/env bash
# Proxy mode from the blocked dialog, against a real proxy with Basic
# authentication (Debian's tinyproxy on a free port):
#   - the service is reachable only through the proxy, so the start-up gets
#     no answer and the blocked dialog offers the proxy settings; the proxy
#     page is then the only tab, minimise and close are disabled, no hook;
#   - "Abbrechen" restarts the program and stores no proxy value;
#   - detect with nothing configured flashes its caption red and the fields
#     keep what was typed;
#   - apply with a wrong password restarts into the blocked dialog again;
#   - the right password: the restarted program goes through the proxy, a
#     capture in notepad translates, and Settings.txt never holds the
#     password in clear.
#
# How the service is reachable only through the proxy: the program asks its
# built-in address 127.0.0.1:PORT. There proxy_gate.py relays to the service
# on PORT+1, but only connections from 127.0.0.2; tinyproxy makes its
# outgoing connections from 127.0.0.2 ("Bind"), the program's own direct
# connections come from 127.0.0.1 and are closed at once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_lib.sh"
e2e_setup

scratch="$VERBALYNX_BUILD_DIR/e2e-proxy"
rm -rf "$scratch"
mkdir -p "$scratch" "$UPD_SHOTS"
gate_log=$scratch/gate.txt
proxy_log=$scratch/tinyproxy.log
map=$scratch/widgets.txt
settings=$(e2e_data_folder)/Settings.txt
user=alice
password='Corr3ct-horse'
wrong_password='wrong-guess'

# Every process of the program under test, by its own path in either form.
program_pattern=$(printf '%s|%s' "$UPD_PROGRAM" "$(winepath -w "$UPD_PROGRAM" 2>/dev/null)" | sed 's/[][\\.^$*+?(){}]/\\&/g')
own_programs() { pgrep -f -- "$program_pattern" | sort -n | tr '\n' ' ' || true; }
finish() {
    local pid
    for pid in $(own_programs); do e2e_stop_program "$pid"; done
    upd_cleanup
}
trap finish EXIT

# 1. The service behind the gate, and the proxy.
e2e_service_up "$E2E_PORT" && e2e_fail "port $E2E_PORT is taken"
e2e_start_service $((E2E_PORT + 1))
upd_track "$E2E_SERVICE_PID"
python3 "$(dirname "$0")/proxy_gate.py" "$E2E_PORT" $((E2E_PORT + 1)) 127.0.0.2 "$gate_log" &
upd_track "$!"
gate_listening() { grep -q '^listening' "$gate_log" 2>/dev/null; }
e2e_wait_for 20 gate_listening || e2e_fail "the gate did not start"

proxy_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$scratch/tinyproxy.conf" <<EOF
Port $proxy_port
Listen 127.0.0.1
Bind 127.0.0.2
Timeout 60
MaxClients 50
LogFile "$proxy_log"
LogLevel Info
PidFile "$scratch/tinyproxy.pid"
Allow 127.0.0.1
DisableViaHeader Yes
BasicAuth $user $password
EOF
tinyproxy -d -c "$scratch/tinyproxy.conf" >"$scratch/tinyproxy.out" 2>&1 &
upd_track "$!"
proxy_listening() { grep -q 'Starting main loop' "$proxy_log" 2>/dev/null; }
e2e_wait_for 20 proxy_listening || e2e_fail "tinyproxy did not start: $(cat "$scratch/tinyproxy.out")"

check_url="http://127.0.0.1:$E2E_PORT/update/checkVersion.php"
curl -s -m 5 -o /dev/null "$check_url" && e2e_fail "the service answers without the proxy"
curl -s -m 10 -x "http://127.0.0.1:$proxy_port" -U "$user:$password" "$check_url" | grep -q 'v=' \
    || e2e_fail "the service does not answer through the proxy"
e2e_pass "the service answers only through tinyproxy on port $proxy_port"
: > "$gate_log"

# The widget map of the program's windows (see WidgetMap.h); each write
# replaces it.
export VERBALYNX_TEST_WIDGET_MAP
VERBALYNX_TEST_WIDGET_MAP=$(winepath -w "$map" 2>/dev/null)
at() { tr -d '\r' < "$map" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click() {
    local xy
    xy=$(at "$1")
    [ -n "$xy" ] || e2e_fail "no widget $1 in the map: $(tr '\n' ';' < "$map")"
    # shellcheck disable=SC2086
    xdotool mousemove $xy click 1
    sleep 0.7
}
# Replaces the text of editor $1 with $2.
type_into() {
    click "$1"
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
    sleep 0.5
}
stored() { grep -o "name=\"$1\" val=\"[^\"]*\"" "$settings" | sed 's/.*val="//; s/"$//'; }
hooks_in_place() { [ -s "$(e2e_data_folder)/TWC.cur" ]; }
blocked_count() { cat "$UPD_LOG" 2>/dev/null | grep -c '^blocked: '; }
proxy_page_shown() { [ -s "$map" ] && tr -d '\r' < "$map" | grep -q '^proxyApply '; }

# Waits for blocked dialog number $1 and picks the proxy settings in it; the
# program then writes the map of the proxy page.
pick_proxy_settings() {
    local number=$1 i
    dialog_number_shown() { [ "$(blocked_count)" -ge "$number" ] && upd_alert_shown; }
    e2e_wait_for 60 dialog_number_shown || e2e_fail "no blocked dialog number $number (dialogs: $(cat "$UPD_LOG" 2>/dev/null))"
    rm -f "$map"
    upd_answer_alert p
    e2e_wait_for 20 proxy_page_shown || e2e_fail "no proxy page after the proxy button of dialog $number"
    focus_main_window
}
main_window_line() { e2e_visible_windows | awk '$7 - $5 == 580 && / VERBALYNX_[0-9]+\|VERBALYNX$/' | head -n1; }
# A click on the skin's header makes the main window Wine's foreground
# window. The X keyboard focus stays where the closed alert left it (Wine's
# tray window), so it is moved to the window under the pointer as well.
focus_main_window() {
    local left top
    e2e_wait_for 20 main_window_line >/dev/null || e2e_fail "the main window is not shown in proxy mode"
    read -r _ _ _ _ left top _ <<< "$(main_window_line)"
    xdotool mousemove $((left + 290)) $((top + 60)) click 1
    sleep 0.5
    xdotool windowfocus "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')"
    sleep 0.5
}

# Waits for a program other than the ones in $1 (a restart through the updater).
restarted_from() {
    local before=$1
    has_new() { local now; now=$(own_programs); [ -n "$now" ] && [ "$now" != "$before" ]; }
    e2e_wait_for 40 has_new || e2e_fail "the program did not restart ($2)"
}

# 2. No answer, so the blocked dialog; its proxy button gives proxy mode.
upd_install_program
upd_start_program
pick_proxy_settings 1
upd_log_has $'blocked: Keine Antwort von dem Update-Server erhalten!|Bitte überprüfen Sie Ihre Internet-Verbindung.' \
    || e2e_fail "the first dialog says: $(cat "$UPD_LOG")"
tabs=$(tr -d '\r' < "$map" | grep '^tab')
[ "$(wc -l <<< "$tabs")" -eq 1 ] && grep -q '^tab0 [0-9]* [0-9]* Proxyserver$' <<< "$tabs" \
    || e2e_fail "the tabs in proxy mode are: $(tr '\n' ';' <<< "$tabs")"
for button in minimiseButton closeButton; do
    tr -d '\r' < "$map" | grep -q "^$button [0-9]* [0-9]* disabled$" \
        || e2e_fail "$button in proxy mode: $(tr -d '\r' < "$map" | grep "^$button")"
done
hooks_in_place && e2e_fail "proxy mode installed the hooks"
upd_screenshot proxy-mode
e2e_pass "the proxy button: the proxy page is the only tab, minimise and close disabled, no hooks (proxy-mode.png)"

# 3. "Abbrechen": a restart that stores no proxy value.
first=$(own_programs)
click proxyCancel
restarted_from "$first" "after Abbrechen"
for key in UseProxyServer ProxyServerRequiresAuthentication Proxyserver Port Username Password; do
    grep -q "name=\"$key\"" "$settings" && e2e_fail "\"Abbrechen\" stored $key: $(grep "name=\"$key\"" "$settings")"
done
[ "$(stored Internal_JustRestartedMyself)" = 1 ] || e2e_fail "Internal_JustRestartedMyself is '$(stored Internal_JustRestartedMyself)'"
e2e_pass "\"Abbrechen\" restarts the program and stores no proxy value"

# 4. The restarted program is blocked again. Fill in the page with a wrong
#    password, then detect with nothing configured in the prefix: the
#    caption flashes red, and what was typed stays (apply stores it below).
pick_proxy_settings 2
click useProxyToggle
click authenticationToggle
type_into proxyHost 127.0.0.1
type_into proxyPort "$proxy_port"
type_into proxyUsername "$user"
type_into proxyPassword "$wrong_password"
upd_screenshot proxy-filled

read -r detect_x detect_y <<< "$(at detectButton)"
caption_area="120x16+$((detect_x - 60))+$((detect_y - 8))"
# Red caption pixels: the button is disabled during the detection, so its
# caption is drawn half transparent, pink on the light button.
red_pixels() {
    convert "$1" -crop "$caption_area" +repage -fx '(r - g > 0.3 && r - b > 0.3) ? 1 : 0' \
        -format '%[fx:round(mean * w * h)]' info: 2>/dev/null
}
import -window root "$scratch/before.png" 2>/dev/null
[ "$(red_pixels "$scratch/before.png")" -eq 0 ] || e2e_fail "the detect caption is red before the click"
# The flash lasts under a second: a watcher reads the caption's pixels
# continuously, from before the click, and keeps the screen it saw red.
red_watch=$(e2e_host_tool red_watch -lX11) || exit 1
watch_log=$scratch/red-watch.txt
"$red_watch" $((detect_x - 60)) $((detect_y - 8)) 120 16 120 20 "$scratch/flash.ppm" > "$watch_log" &
watch_pid=$!
upd_track "$watch_pid"
watch_ready() { grep -q '^ready' "$watch_log"; }
e2e_wait_for 20 watch_ready || e2e_fail "the pixel watcher did not start"
xdotool mousemove "$detect_x" "$detect_y" click 1
wait "$watch_pid" || e2e_fail "the detect caption never turned red"
convert "$scratch/flash.ppm" "$UPD_SHOTS/proxy-detect-flash.png"
# The detection has ended once the button looks as it did before the click:
# its caption neither red nor greyed out (the pointer moves off it, so that
# no hover colour differs). Apply is clicked only then.
xdotool mousemove 5 5
convert "$scratch/before.png" -crop "$caption_area" +repage "$scratch/before-caption.ppm"
detection_ended() {
    import -window root "$scratch/after.png" 2>/dev/null
    convert "$scratch/after.png" -crop "$caption_area" +repage "$scratch/after-caption.ppm"
    cmp -s "$scratch/before-caption.ppm" "$scratch/after-caption.ppm"
}
e2e_wait_for 30 detection_ended || e2e_fail "the detect button did not come back as before (red pixels: $(red_pixels "$scratch/after.png"))"
e2e_pass "detect with nothing configured flashes its caption red, then restores it (proxy-detect-flash.png)"

# 5. Apply with the wrong password: the restart, then the blocked dialog again.
before=$(own_programs)
click proxyApply
restarted_from "$before" "after apply"
[ "$(stored UseProxyServer)" = 1 ] && [ "$(stored ProxyServerRequiresAuthentication)" = 1 ] \
    && [ "$(stored Proxyserver)" = 127.0.0.1 ] && [ "$(stored Port)" = "$proxy_port" ] && [ "$(stored Username)" = "$user" ] \
    || e2e_fail "apply stored: $(grep -E 'Proxy|Port|Username' "$settings" | tr '\n' ' ')"
e2e_pass "the fields kept their text through the failed detection, and apply stored them"
grep -q -- "$wrong_password" "$settings" && e2e_fail "Settings.txt holds the password in clear"
[ -n "$(stored Password)" ] || e2e_fail "no password stored"
dialog_three() { [ "$(blocked_count)" -ge 3 ] && upd_alert_shown; }
e2e_wait_for 60 dialog_three || e2e_fail "no blocked dialog after a wrong password (dialogs: $(cat "$UPD_LOG"))"
grep -q "Request ([^)]*): GET http://127.0.0.1:$E2E_PORT/update/checkVersion.php" "$proxy_log" \
    || e2e_fail "the restarted program did not ask through the proxy"
grep -q '^passed ' "$gate_log" && e2e_fail "the proxy let a wrong password through"
kill -0 "$(own_programs | awk '{ print $1 }')" 2>/dev/null || e2e_fail "the program ended after a wrong password"
e2e_pass "a wrong password: the proxy refuses, the blocked dialog comes again ($(tail -n1 "$UPD_LOG"))"

# 6. The right password: through the proxy to the service, then a capture.
pick_proxy_settings 3
type_into proxyPassword "$password"
before=$(own_programs)
click proxyApply
restarted_from "$before" "after the right password"
e2e_wait_for 60 hooks_in_place || e2e_fail "the program did not go on to its hooks (dialogs: $(cat "$UPD_LOG"))"
[ "$(blocked_count)" -eq 3 ] || e2e_fail "a blocked dialog came with the right password: $(cat "$UPD_LOG")"
grep -q '^passed 127.0.0.2$' "$gate_log" || e2e_fail "nothing reached the service through the proxy"
grep -q '^refused ' "$gate_log" || e2e_fail "the first start did not try the service directly"
grep -q -- "$password" "$settings" && e2e_fail "Settings.txt holds the password in clear"
e2e_pass "the right password: the update check goes through tinyproxy to the service, the password is protected in Settings.txt"

E2E_WINPID=$(e2e_windows | grep -m1 "VERBALYNXcs_" | awk '{ print $2 }')
e2e_open_notepad "The house is very big."
asked_before=$(grep -c "Request ([^)]*): " "$proxy_log")
e2e_capture_selection
e2e_wait_for 30 e2e_bubble_shown || e2e_fail "no bubble after the hotkey"
translated() { [ "$(e2e_clipboard)" = "La casa es muy grande." ]; }
e2e_wait_for 10 translated || e2e_fail "the clipboard holds '$(e2e_clipboard)'"
[ "$(grep -c "Request ([^)]*): " "$proxy_log")" -gt "$asked_before" ] || e2e_fail "the translation did not go through the proxy"
upd_screenshot proxy-translation
e2e_pass "a capture in notepad translates through the proxy (proxy-translation.png)"
