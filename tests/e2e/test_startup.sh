#!/usr/bin/env bash
# First start in a prefix without a data folder: the modules appear, byte for
# byte as embedded; a second start exits with 0 and leaves one process.
source "$(dirname "$0")/lib.sh"
e2e_setup
trap e2e_cleanup EXIT

# The start-up waits for the update check's answer.
e2e_start_service
data=$(e2e_data_folder)
rm -rf "$data"

e2e_start_program
both_written() { [ -s "$data/bidi.dll" ] && [ -s "$data/libcurl.dll" ]; }
e2e_wait_for 30 both_written || e2e_fail "bidi.dll and libcurl.dll not written to $data"

cmp -s "$data/bidi.dll" "$VERBALYNX_EMBEDDED_DIR/libfribidi-0.dll" || e2e_fail "bidi.dll differs from the embedded fribidi"
cmp -s "$data/libcurl.dll" "$VERBALYNX_EMBEDDED_DIR/libcurl.dll" || e2e_fail "libcurl.dll differs from the embedded libcurl"
e2e_pass "modules written to the new data folder"

# The single-instance lock is taken once initialise has begun: wait until
# the first instance has completed its start-up.
e2e_wait_started || e2e_fail "the first instance did not complete its start-up"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the first instance is not running"
first=$E2E_PID

timeout 60 wine64 "$VERBALYNX_EXE" >/dev/null 2>&1
status=$?
[ $status -eq 0 ] || e2e_fail "second start exited with $status"
kill -0 "$first" 2>/dev/null || e2e_fail "the first instance died when the second started"
count=$(e2e_count_processes)
[ "$count" -eq 1 ] || e2e_fail "$count processes of the program are running, expected 1"
e2e_pass "second start exits with 0 and leaves one process"
