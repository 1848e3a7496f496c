#!/usr/bin/env bash
# Does all set-up, builds every configuration and runs every test:
#   native  plain C++ units with ASan and UBSan
#   x86_64  the same units, the Win32 adapters and the program, under wine64 on Xvfb
#   i686    the shipped 32-bit build: compiled, linked and its imports checked
#   service the service's tests on loopback (built first: the x86_64
#           end-to-end capture test uses it)
#   fuzz    every fuzz target for 20 s (clang, ASan, UBSan; scripts/fuzz.sh
#           runs them longer)
# The x86_64 tests mostly wait for Wine and the X server, so they run in the
# background while the other suites build and run beside them (at a slightly
# lower priority). Each step's
# output goes to build/logs/<suite>.log and is printed whole when the step ends.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
setup_begin=$SECONDS
bash scripts/setup.sh || { echo "set-up failed"; exit 1; }
setup_seconds=$((SECONDS - setup_begin))

logs=$root/build/logs
rm -rf "$logs"
mkdir -p "$logs"

# One step of a suite: its output is added to the suite's log and printed
# once the step ends, its seconds to the suite's time; a failed step marks
# the suite failed. Safe to run in the background (state lives in files).
step() { # suite, step name, command...
    local name=$1 what=$2 begin=$SECONDS status=0; shift 2
    "$@" >"$logs/$name.$what.log" 2>&1 || status=1
    echo $((SECONDS - begin)) >>"$logs/$name.seconds"
    [ $status -eq 0 ] || touch "$logs/$name.failed"
    {
        echo "=== $name: $what ($((SECONDS - begin)) s)"
        cat "$logs/$name.$what.log"
        [ $status -eq 0 ] || echo "=== $name: $what FAILED"
    } | tee -a "$logs/$name.log"
    rm -f "$logs/$name.$what.log"
    return $status
}

ctest_in() { local dir=$1; shift; (cd "$root/build/$dir" && ctest --output-on-failure --timeout 600 "$@"); }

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

test_x86_64() {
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
        # Two at a time: the unit and Win32 adapter tests on a display and
        # in a prefix of their own beside the end-to-end tests, which take
        # turns on this display (see cmake/Windows.cmake).
        ctest_in x86_64 -j2
        status=$?
        wine_prefix_down "$root/build/wine"
        wine_prefix_down "$root/build/wine-144dpi"
        verbalynx_stop_display
        exit $status
    )
}
start=$SECONDS
# The service and the x86_64 build first: the x86_64 tests need both (the
# end-to-end capture tests talk to the service).
step service build bash service/scripts/test.sh build
x86_64_pid=
if step x86_64 build bash scripts/build.sh x86_64; then
    echo "=== x86_64: tests started in the background (build/logs/x86_64.log)"
    # A process group of its own, ended with this script if it is stopped.
    set -m
    step x86_64 tests test_x86_64 >/dev/null &
    x86_64_pid=$!
    set +m
    trap 'kill -- -$x86_64_pid 2>/dev/null; exit 130' INT TERM
fi
(
    # These suites give the x86_64 tests beside them a little more of the
    # processor (a nicer value that still leaves them a fair share on a
    # machine already busy with other work).
    renice -n 3 -p $BASHPID >/dev/null
    step native build bash scripts/build.sh native && step native tests ctest_in native
    [ -f "$logs/service.failed" ] || step service tests bash service/scripts/test.sh test
    step i686 build bash scripts/build.sh i686 && step i686 tests ctest_in i686
    # The fuzz targets are independent and each runs for a fixed time: two at once.
    step fuzz all bash -c 'bash scripts/build.sh fuzz && cd build/fuzz && ctest --output-on-failure --timeout 600 -j2'
)
if [ -n "$x86_64_pid" ]; then
    wait "$x86_64_pid"
    sed -n '/^=== x86_64: tests/,$p' "$logs/x86_64.log"
fi

passed=0; failed=0; times=()
for name in native service x86_64 i686 fuzz; do
    seconds=0
    for s in $(cat "$logs/$name.seconds" 2>/dev/null); do seconds=$((seconds + s)); done
    if [ -f "$logs/$name.failed" ]; then
        failed=$((failed + 1)); echo "=== $name FAILED"
    else
        passed=$((passed + 1))
    fi
    times+=("$name $seconds s")
done
echo "total time: $((SECONDS - start)) s, set-up before it $setup_seconds s"
summary=$(IFS=,; echo "${times[*]}")
echo "suites: $passed passed, $failed failed (${summary//,/, })"
[ $failed -eq 0 ]
