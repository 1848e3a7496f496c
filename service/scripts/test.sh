#!/bin/sh
# Installs the dependencies, builds the service and runs all its tests.
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VERBALYNX_SERVICE_BUILD:-$root/build/service}"

"$here/scripts/install-deps.sh"
# Objects are shared with other clones through ccache.
launcher=$(sh "$root/scripts/compiler-launcher.sh")
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j1
