#!/bin/sh
# Loopback benchmark with wrk: an update check (static answer), detection,
# warm short and 1.5 KB translations and dictionary lookups.
#
#   service/scripts/bench.sh                      # this tree's service
#   service/scripts/bench.sh --against OLD_BINARY # and another build, case by case
#
# With --against, every case runs against both services in turn in the same
# session, so both see the same machine load. Each run lasts BENCH_SECONDS.
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VERBALYNX_SERVICE_BUILD:-$root/build/service}"
port="${BENCH_PORT:-18391}"
seconds="${BENCH_SECONDS:-5}"
against=""
if [ "${1:-}" = "--against" ]; then
    against="$2"
    [ -x "$against" ] || { echo "bench: $against is not a program" >&2; exit 2; }
fi

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j1 --target verbalynx-service >/dev/null

key="$(sed -n 's/^api_key *= *//p' "$here/config/verbalynx-service.conf")"
logs="$(mktemp -d)"
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$logs"
}
trap cleanup EXIT INT TERM

start() {  # binary port name
    "$1" --port "$2" --log-requests false --apertium-preload eng-spa,spa-eng \
        --freedict-preload eng-deu >"$logs/$3.log" 2>&1 &
    pids="$pids $!"
    i=0
    until curl -sf "http://127.0.0.1:$2/update/checkVersion.php" >/dev/null 2>&1; do
        i=$((i + 1))
        if [ "$i" -gt 300 ]; then echo "bench: $3 did not start" >&2; cat "$logs/$3.log" >&2; exit 1; fi
        sleep 0.1
    done
}
start "$build/verbalynx-service" "$port" new
[ -n "$against" ] && start "$against" "$((port + 1))" old

enc() { python3 -c 'import sys,urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }
sentence="$(enc "The house is red and the garden behind it is green.")"
short="$(enc "The house is red.")"
long="$(python3 -c 'import sys
s = "The old house at the end of the street was built in the last century, and its red walls still stand. "
print((s * 16)[:1500])')"
long="$(enc "$long")"

path_static="/update/checkVersion.php"
path_detect="/ajax/services/language/detect?v=1.0&key=$key&q=$sentence"
path_short="/ajax/services/language/translate?v=1.0&key=$key&q=$short&langpair=en%7Ces"
path_long="/ajax/services/language/translate?v=1.0&key=$key&q=$long&langpair=en%7Ces"
path_dict="/dictionary?langpair=en|de&q=house&hl=en"
path_pivot_short="/ajax/services/language/translate?v=1.0&key=$key&q=$short&langpair=en%7Cpt"
path_pivot_long="/ajax/services/language/translate?v=1.0&key=$key&q=$long&langpair=en%7Cpt"

# Warm the pipelines and the dictionary once.
for p in $port ${against:+$((port + 1))}; do
    for u in "$path_short" "$path_long" "$path_dict"; do curl -sf "http://127.0.0.1:$p$u" >/dev/null; done
done
curl -sf "http://127.0.0.1:$port$path_pivot_long" >/dev/null

run() {  # name threads connections path [new-only]
    for which in new ${against:+old}; do
        [ "$which" = old ] && [ -n "${5:-}" ] && continue
        p=$port
        [ "$which" = old ] && p=$((port + 1))
        out="$(wrk -t"$2" -c"$3" -d"${seconds}s" --timeout 5s --latency "http://127.0.0.1:$p$4")"
        rps="$(echo "$out" | awk '/Requests\/sec/ {print $2}')"
        p50="$(echo "$out" | awk '/^ +50%/ {print $2}')"
        p99="$(echo "$out" | awk '/^ +99%/ {print $2}')"
        errors="$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"
        printf '| %-36s | %-3s | %10s | %9s | %9s | %s\n' "$1" "$which" "$rps" "$p50" "$p99" "${errors:-ok}"
    done
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| case                                 | run |      req/s |       p50 |       p99 | errors"
run "static (update check), 2x4 conns" 2 4 "$path_static"
run "detect, 2 threads x 4 conns" 2 4 "$path_detect"
run "detect, 2 threads x 32 conns" 2 32 "$path_detect"
run "translate short en|es, 1 conn" 1 1 "$path_short"
run "translate 1.5 KB en|es, 1 conn" 1 1 "$path_long"
run "dictionary en|de house, 1 conn" 1 1 "$path_dict"
run "dictionary en|de house, 2x16 conns" 2 16 "$path_dict"
run "pivot short en|pt (es), 1 conn" 1 1 "$path_pivot_short" new-only
run "pivot 1.5 KB en|pt (es), 1 conn" 1 1 "$path_pivot_long" new-only
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
