#!/usr/bin/env bash
# The update check as the connectivity test, and its blocked dialog, which
# holds the start-up until the user answers:
#   - no service at start: silent retries for 8 s, then the dialog;
#     "Wiederholen" with the service started lets the start-up go on;
#   - "Abbrechen" quits without hooks;
#   - a server that accepts and never answers: each check gives up after
#     the first request's 3 s, and the 8 s of silent retries count from the
#     first failure;
#   - an answer without "v=" (a proxy's page): the dialog at once, with
#     "Verbalynx wird blockiert!".
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/update_lib.sh"
e2e_setup
trap upd_cleanup EXIT

no_answer_text=$'blocked: Keine Antwort von dem Update-Server erhalten!|Bitte überprüfen Sie Ihre Internet-Verbindung.'
blocked_text='blocked: Verbalynx wird blockiert!'
# installHooks writes the busy pointer's file; nothing before it does.
hooks_in_place() { [ -s "$(e2e_data_folder)/TWC.cur" ]; }
alert_count() { grep -c '^blocked: ' "$UPD_LOG" 2>/dev/null || true; }

e2e_service_up "$E2E_PORT" && e2e_fail "port $E2E_PORT is taken"

# 1. No service: nothing for the first 8 seconds, then the dialog.
upd_install_program
started=$SECONDS
upd_start_program
sleep 5
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while the service was away"
upd_alert_shown && e2e_fail "the dialog came within the grace period ($((SECONDS - started)) s)"
[ -f "$UPD_LOG" ] && e2e_fail "something was shown within the grace period: $(cat "$UPD_LOG")"
e2e_wait_for 20 upd_alert_shown || e2e_fail "no blocked dialog after the grace period"
waited=$((SECONDS - started))
[ "$waited" -ge 8 ] || e2e_fail "the dialog came after $waited s"
upd_log_has "$no_answer_text" || e2e_fail "the dialog says: $(cat "$UPD_LOG")"
upd_screenshot update-blocked-no-answer
hooks_in_place && e2e_fail "the hooks were installed before the answer"
e2e_pass "no service: silent retries, then the dialog after $waited s (update-blocked-no-answer.png)"

# The dialog waits; the service comes up; "Wiederholen" goes on.
e2e_start_service
sleep 2
upd_alert_shown && kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the dialog did not wait for the user"
upd_answer_alert w
e2e_wait_for 30 hooks_in_place || e2e_fail "the start-up did not go on after \"Wiederholen\""
upd_alert_shown && e2e_fail "a dialog is still shown after \"Wiederholen\""
[ "$(alert_count)" -eq 1 ] || e2e_fail "the dialog came again: $(cat "$UPD_LOG")"
e2e_pass "\"Wiederholen\" with the service up: the start-up goes on to its hooks"
e2e_stop_program
kill "$E2E_SERVICE_PID" 2>/dev/null; wait "$E2E_SERVICE_PID" 2>/dev/null; E2E_SERVICE_PID=""
e2e_wait_for 10 sh -c "! curl -s -o /dev/null http://127.0.0.1:$E2E_PORT/" || e2e_fail "the service did not stop"

# 2. "Abbrechen" (Escape) quits.
upd_install_program
upd_start_program
e2e_wait_for 30 upd_alert_shown || e2e_fail "no blocked dialog"
upd_answer_alert Escape
e2e_wait_for 20 upd_program_ended || e2e_fail "\"Abbrechen\" did not quit"
e2e_pass "\"Abbrechen\" quits"

# 3. A server that takes the connection and never answers; it notes the
#    time of every connection.
accepts="$VERBALYNX_BUILD_DIR/e2e-silent-server.txt"
rm -f "$accepts"
python3 -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(64)
held = []
while True:
    held.append(s.accept()[0])
    with open(sys.argv[2], "a") as log: log.write("%.2f\n" % time.time())
' "$E2E_PORT" "$accepts" &
upd_track "$!"
silent_pid=$!
sleep 1
upd_install_program
upd_start_program
e2e_wait_for 90 upd_alert_shown || e2e_fail "a silent server held the start-up: no dialog"
shown=$(date +%s.%N)
upd_log_has "$no_answer_text" || e2e_fail "the dialog says: $(cat "$UPD_LOG")"
# From the first check: 3 s until it gives up, then 8 s of retries that each
# give up after 3 s, so about 14 s; without the first request's limit a
# single check would wait 20 s for the stall guard, and the dialog would
# come after about 41 s.
read -r first_try tries <<< "$(awk 'NR == 1 { first = $1 } END { print first, NR }' "$accepts")"
after=$(awk -v a="$first_try" -v b="$shown" 'BEGIN { printf "%.1f", b - a }')
awk -v t="$after" 'BEGIN { exit !(t >= 11 && t <= 25) }' \
    || e2e_fail "the dialog came $after s after the first check ($tries checks)"
[ "$tries" -ge 3 ] || e2e_fail "only $tries checks before the dialog"
e2e_pass "a silent server: $tries checks of 3 s each, the dialog $after s after the first"
upd_answer_alert Escape
e2e_wait_for 20 upd_program_ended || e2e_fail "\"Abbrechen\" did not quit"
kill "$silent_pid"; wait "$silent_pid" 2>/dev/null

# 4. A page without "v=", as a proxy or portal would send; it notes the time
#    of every request.
asked="$VERBALYNX_BUILD_DIR/e2e-portal.txt"
rm -f "$asked"
python3 -c '
import sys, time
from http.server import BaseHTTPRequestHandler, HTTPServer
class Portal(BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/update/"):
            with open(sys.argv[2], "a") as log: log.write("%.2f\n" % time.time())
        body = b"<html><body><h1>Access denied by the proxy</h1></body></html>"
        self.send_response(200); self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body))); self.end_headers(); self.wfile.write(body)
    def log_message(self, *args): pass
HTTPServer(("127.0.0.1", int(sys.argv[1])), Portal).serve_forever()
' "$E2E_PORT" "$asked" &
upd_track "$!"
e2e_wait_for 20 e2e_service_up "$E2E_PORT" || e2e_fail "the portal did not start"
rm -f "$asked"
upd_install_program
upd_start_program
e2e_wait_for 60 upd_alert_shown || e2e_fail "no dialog for a page without a version"
shown=$(date +%s.%N)
upd_log_has "$blocked_text" || e2e_fail "the dialog says: $(cat "$UPD_LOG")"
[ "$(wc -l < "$asked")" -eq 1 ] || e2e_fail "the page was asked $(wc -l < "$asked") times before the dialog"
after=$(awk -v b="$shown" 'NR == 1 { printf "%.1f", b - $1 }' "$asked")
awk -v t="$after" 'BEGIN { exit !(t < 6) }' || e2e_fail "the blocked dialog came $after s after the answer"
upd_screenshot update-blocked-page
e2e_pass "a page without \"v=\": \"Verbalynx wird blockiert!\" at once, $after s after the answer (update-blocked-page.png)"
upd_answer_alert Escape
e2e_wait_for 20 upd_program_ended || e2e_fail "\"Abbrechen\" did not quit"
