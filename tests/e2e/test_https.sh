#!/usr/bin/env bash
# The program over https. Debian's haproxy, started by the test on loopback,
# terminates TLS in front of the service with certificates of a test CA that
# the test trusts in the prefix (certificate_store.exe puts it among the
# current user's trusted roots, and takes it out again at the end). The
# "ServiceAddress" setting points the program at one of its four ports:
#   - a certificate for localhost by the trusted CA: the update check and a
#     capture in notepad go over https, and the translation shows;
#   - a certificate by an unknown CA, an expired one, and one for another
#     host name: each is a connection failure, so after the silent retries
#     the blocked dialog says "Keine Antwort von dem Update-Server
#     erhalten!", and nothing reaches the service, over https or in clear
#     (the service on the build's own http address logs no request).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_lib.sh"
e2e_setup

HTTPS_DIR=$VERBALYNX_BUILD_DIR/e2e-https
CERT_TOOL=$(dirname "$VERBALYNX_PROBE")/certificate_store.exe
SERVICE_LOG=$HTTPS_DIR/service.log
HAPROXY_LOG=$HTTPS_DIR/haproxy.log
HTTPS_BASE=$((E2E_PORT + 40))
no_answer_text=$'blocked: Keine Antwort von dem Update-Server erhalten!|Bitte überprüfen Sie Ihre Internet-Verbindung.'

https_cleanup() {
    [ -n "${HAPROXY_PID:-}" ] && kill "$HAPROXY_PID" 2>/dev/null && wait "$HAPROXY_PID" 2>/dev/null
    [ -f "$HTTPS_DIR/ca.der" ] && wine64 "$CERT_TOOL" remove "$(winepath -w "$HTTPS_DIR/ca.der")" >/dev/null 2>&1
    upd_cleanup
}
trap https_cleanup EXIT

command -v haproxy >/dev/null || e2e_fail "haproxy is not installed (scripts/packages-client.txt)"
[ -f "$CERT_TOOL" ] || e2e_fail "certificate_store.exe is not built"
for port in "$E2E_PORT" $(seq "$HTTPS_BASE" $((HTTPS_BASE + 3))); do
    e2e_service_up "$port" && e2e_fail "port $port is taken"
done

# The certificates, and the test CA trusted in the prefix.
bash "$(dirname "$0")/make_test_certificates.sh" "$HTTPS_DIR" || e2e_fail "the test certificates could not be made"
wine64 "$CERT_TOOL" add "$(winepath -w "$HTTPS_DIR/ca.der")" || e2e_fail "the test CA could not be trusted in the prefix"

# The service on the build's own (plain http) address, logging each request.
"$VERBALYNX_SERVICE_BIN" --config "$(dirname "$0")/../../service/config/verbalynx-service.conf" \
    --port "$E2E_PORT" --log-requests true >"$SERVICE_LOG" 2>&1 &
E2E_SERVICE_PID=$!
echo "$E2E_SERVICE_PID $(e2e_start_time "$E2E_SERVICE_PID")" >> "$E2E_PID_FILE"
e2e_wait_for 60 e2e_service_up "$E2E_PORT" || e2e_fail "the service did not start"

# haproxy: one TLS port per certificate, all in front of the service.
cases=(good unknown-ca expired wrong-host)
{
    printf 'global\n    log stdout format raw local0\n'
    printf 'defaults\n    mode http\n    log global\n    option httplog\n'
    printf '    timeout connect 5s\n    timeout client 30s\n    timeout server 30s\n'
    for i in "${!cases[@]}"; do
        printf 'frontend %s\n    bind 127.0.0.1:%d ssl crt %s\n    default_backend service\n' \
            "${cases[$i]}" $((HTTPS_BASE + i)) "$HTTPS_DIR/${cases[$i]}.pem"
    done
    printf 'backend service\n    server service 127.0.0.1:%d\n' "$E2E_PORT"
} > "$HTTPS_DIR/haproxy.cfg"
haproxy -f "$HTTPS_DIR/haproxy.cfg" -db >"$HAPROXY_LOG" 2>&1 &
HAPROXY_PID=$!
echo "$HAPROXY_PID $(e2e_start_time "$HAPROXY_PID")" >> "$E2E_PID_FILE"
tls_up() { curl -s -o /dev/null --cacert "$HTTPS_DIR/ca.crt" "https://localhost:$HTTPS_BASE/update/checkVersion.php"; }
e2e_wait_for 20 tls_up || e2e_fail "haproxy did not start: $(cat "$HAPROXY_LOG")"

requests_at_service() { grep -c 'GET /' "$SERVICE_LOG" || true; }
https_requests() { grep "^[0-9.:]* \[[^]]*\] $1~ " "$HAPROXY_LOG" | grep -o '"GET [^ ]*'; }
address_setting() { echo "<VALUE name=\"ServiceAddress\" val=\"https://localhost:$1\"/>"; }

# 1. The trusted certificate: the update check and a capture over https.
e2e_open_notepad "The house is very big."
upd_install_program "$(address_setting "$HTTPS_BASE")"
VERBALYNX_TEST_DIALOG_LOG=$(winepath -w "$UPD_LOG" 2>/dev/null) VERBALYNX_EXE="$UPD_PROGRAM" e2e_start_capture_program
# installHooks writes the busy pointer's file: the capture can start.
e2e_wait_for 30 test -s "$(e2e_data_folder)/TWC.cur" || e2e_fail "the program did not get past the https update check: $(cat "$UPD_LOG" 2>/dev/null)"
e2e_capture_selection
e2e_wait_for 60 e2e_bubble_shown || e2e_fail "no bubble over https"
[ "$(e2e_clipboard)" = "La casa es muy grande." ] || e2e_fail "the clipboard holds '$(e2e_clipboard)', not the translation"
https_requests good | grep -q '"GET /update/checkVersion.php' || e2e_fail "the update check did not go through haproxy: $(cat "$HAPROXY_LOG")"
https_requests good | grep -q '"GET /ajax/services/language/translate' || e2e_fail "the translation did not go through haproxy"
e2e_pass "a certificate by the trusted CA: the update check and the translation go over https ($(https_requests good | wc -l) requests)"
e2e_stop_program "$E2E_PID"

# 2. Certificates that must not be trusted: a connection failure each, and
# not one request anywhere.
for i in 1 2 3; do
    name=${cases[$i]}
    before=$(requests_at_service)
    upd_install_program "$(address_setting $((HTTPS_BASE + i)))"
    upd_start_program
    e2e_wait_for 60 upd_log_has "$no_answer_text" || e2e_fail "$name: no blocked dialog for a failed connection: $(cat "$UPD_LOG" 2>/dev/null)"
    # haproxy logs each connection to the port, as a failed handshake or as
    # one that ended before any request.
    grep -q "\] $name[~/]" "$HAPROXY_LOG" || e2e_fail "$name: the program did not connect to its port"
    [ -z "$(https_requests "$name")" ] || e2e_fail "$name: requests went through: $(https_requests "$name")"
    [ "$(requests_at_service)" = "$before" ] || e2e_fail "$name: the service got requests: $(tail -n 3 "$SERVICE_LOG")"
    [ "$(grep -c '^' "$UPD_LOG")" -eq 1 ] || e2e_fail "$name: the program showed more: $(cat "$UPD_LOG")"
    e2e_pass "$name: the handshake fails, the blocked dialog says so, nothing is sent"
    e2e_wait_for 30 upd_alert_shown || e2e_fail "$name: the blocked dialog is not on the screen"
    e2e_stop_program "$E2E_PID"
done

e2e_pass "https end to end"
