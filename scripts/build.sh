#!/usr/bin/env bash
# Configures and builds one configuration of the client:
#   scripts/build.sh native|x86_64|i686|fuzz [cmake build args...]
# Output goes to build/<configuration>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:?native, x86_64, i686 or fuzz}; shift
dir=$root/build/$config
case $config in
    native) args=(-DCMAKE_BUILD_TYPE=Debug) ;;
    x86_64) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release) ;;
    i686)   args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release) ;;
    fuzz)   args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERBALYNX_FUZZ=ON) ;;
    *) echo "unknown configuration $config" >&2; exit 2 ;;
esac
launcher=$(sh "$root/scripts/compiler-launcher.sh")
[ -n "$launcher" ] && args+=(-DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
# Each build tree has its own service port when VERBALYNX_SERVICE_PORT names one,
# so that test runs of two clones on one machine stay apart.
[ -n "${VERBALYNX_SERVICE_PORT:-}" ] && args+=(-DVERBALYNX_SERVICE_PORT="$VERBALYNX_SERVICE_PORT")
# These trees are for tests: they trust a release key of their own.
args+=(-DVERBALYNX_TEST_RELEASE_KEY=ON)
# A tree configured before that option existed is configured again with it.
if [ ! -f "$dir/build.ninja" ] || ! grep -q '^VERBALYNX_TEST_RELEASE_KEY:' "$dir/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
fi
cmake --build "$dir" "$@"
