#!/bin/sh
# Installs the dependencies, builds the service and runs all its tests.
#   service/scripts/test.sh [build|test]
# "build" stops after the build, "test" only runs the tests of a tree
# built before (scripts/test.sh builds it early: the client's end-to-end
# tests use it).
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VERBALYNX_SERVICE_BUILD:-$root/build/service}"
steps=${1:-all}

if [ "$steps" != test ]; then
    "$here/scripts/install-deps.sh"
    # Objects are shared with other clones through ccache.
    launcher=$(sh "$root/scripts/compiler-launcher.sh")
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >/dev/null
    cmake --build "$build"
fi
if [ "$steps" != build ]; then
    cd "$build"
    ctest --output-on-failure -j1
fi
