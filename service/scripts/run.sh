#!/bin/sh
# Installs, builds and starts the service in the foreground on 127.0.0.1:8089
# with the default config. Extra flags are passed on (see --help).
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VERBALYNX_SERVICE_BUILD:-$root/build/service}"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j1 --target verbalynx-service >/dev/null
exec "$build/verbalynx-service" --config "$here/config/verbalynx-service.conf" "$@"
