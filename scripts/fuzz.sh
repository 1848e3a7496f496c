#!/usr/bin/env bash
# Runs every fuzz target (tests/fuzz/<Name>Fuzz.cpp) for a while, one after
# the other, each growing its corpus in build/fuzz/corpus/<Name>:
#   scripts/fuzz.sh [seconds per target, default 600] [Name...]
# Findings (the input and the report) go to build/fuzz/findings/; the line
# at the end counts the targets that found something.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-600}
shift || true

bash scripts/build.sh fuzz || { echo "fuzz build failed"; exit 1; }
out=$root/build/fuzz
mkdir -p "$out/findings"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for source in tests/fuzz/*Fuzz.cpp; do
        name=$(basename "$source" Fuzz.cpp)
        names+=("$name")
    done
fi

passed=0; failed=0
for name in "${names[@]}"; do
    mkdir -p "$out/corpus/$name"
    log=$out/findings/$name.log
    echo "=== $name: $seconds s"
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$out/${name}Fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$out/findings/$name-" "$out/corpus/$name" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
        passed=$((passed + 1))
        grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$log" | tr '\n' ' '; echo
    else
        failed=$((failed + 1))
        echo "=== $name FOUND SOMETHING (see $log)"
        grep -E 'property broken|ERROR: |SUMMARY: |Test unit written' "$log" | head -5
    fi
done
echo "fuzz targets: $passed passed, $failed failed"
[ $failed -eq 0 ]
