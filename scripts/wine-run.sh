#!/usr/bin/env bash
# Runs a Windows program under wine64 in the project's throwaway prefix and
# returns its exit code. CTest uses it as the emulator of the x86_64 build.
# Without a display it starts a private Xvfb for the run.
set -u
source "$(dirname "$0")/wine-env.sh"
verbalynx_ensure_prefix
own_display=0
[ -z "${DISPLAY:-}" ] && own_display=1
verbalynx_ensure_display || exit 1
wine64 "$@"
status=$?
[ $own_display -eq 1 ] && { wineserver -w; verbalynx_stop_display; }
exit $status
