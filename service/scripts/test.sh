#!/bin/sh
# Installs the dependencies, builds the service and runs all its tests.
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VERBALYNX_SERVICE_BUILD:-$root/build/service}"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j1
cd "$build"
ctest --output-on-failure -j1
