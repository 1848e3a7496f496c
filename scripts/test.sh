#!/usr/bin/env bash
# Does all set-up, builds every configuration and runs every test:
#   native  plain C++ units with ASan and UBSan
#   x86_64  the same units, the Win32 adapters and the program, under wine64 on Xvfb
#   i686    the shipped 32-bit build: compiled, linked and its imports checked
#   service the service's tests on loopback (built first: the x86_64
#           end-to-end capture test uses it)
#   fuzz    every fuzz target for 20 s (clang, ASan, UBSan; scripts/fuzz.sh
#           runs them longer)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
setup_begin=$SECONDS
bash scripts/setup.sh || { echo "set-up failed"; exit 1; }
setup_seconds=$((SECONDS - setup_begin))

passed=0; failed=0; times=()
suite() { # name, command...
    local name=$1 begin=$SECONDS; shift
    echo "=== $name"
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "=== $name FAILED"; fi
    times+=("$name $((SECONDS - begin)) s")
}

ctest_in() { local dir=$1; shift; (cd "$root/build/$dir" && ctest --output-on-failure --timeout 600 "$@"); }

run_native() { bash scripts/build.sh native && ctest_in native; }
run_i686()   { bash scripts/build.sh i686 && ctest_in i686; }
# A prefix ready for the suite: its wine server kept running, and Wine's own
# background processes started now, with no terminal: started inside a test
# they would inherit CTest's output pipe and keep it open, and CTest would
# wait for them until its time-out.
wine_prefix_up() { # root folder, DPI (empty: Wine's 96)
    (
        export VERBALYNX_WINE_ROOT=$1 VERBALYNX_WINE_DPI=$2
        source scripts/wine-env.sh
        verbalynx_ensure_prefix
        wineserver -p
        wine64 cmd /c exit </dev/null >/dev/null 2>&1
    )
}
wine_prefix_down() { (export VERBALYNX_WINE_ROOT=$1; source scripts/wine-env.sh; wineserver -k 2>/dev/null); }

run_x86_64() {
    bash scripts/build.sh x86_64 || return 1
    (
        # One display for the whole suite, and two prefixes: the usual one,
        # and one whose screen is scaled to 150 % (144 DPI) for the tests of
        # the windows that scaling can break (its *_144dpi tests), new for
        # every run.
        export VERBALYNX_WINE_ROOT=$root/build/wine
        source scripts/wine-env.sh
        verbalynx_ensure_display || exit 1
        rm -rf "$root/build/wine-144dpi"
        wine_prefix_up "$root/build/wine" ""
        wine_prefix_up "$root/build/wine-144dpi" 144
        ctest_in x86_64
        status=$?
        wine_prefix_down "$root/build/wine"
        wine_prefix_down "$root/build/wine-144dpi"
        verbalynx_stop_display
        exit $status
    )
}
run_service() { bash service/scripts/test.sh; }
# The fuzz targets are independent and each runs for a fixed time: two at once.
run_fuzz()   { bash scripts/build.sh fuzz && ctest_in fuzz -j2; }

start=$SECONDS
suite native run_native
# The service first: the end-to-end capture test of x86_64 talks to it.
suite service run_service
suite x86_64 run_x86_64
suite i686 run_i686
suite fuzz run_fuzz
echo "total time: $((SECONDS - start)) s, set-up before it $setup_seconds s"
summary=$(IFS=,; echo "${times[*]}")
echo "suites: $passed passed, $failed failed (${summary//,/, })"
[ $failed -eq 0 ]
