#!/bin/sh
# Loopback benchmark with wrk: detect throughput, warm short and 1.5 KB
# translations, dictionary lookups. Each run is bounded to a few seconds.
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VERBALYNX_SERVICE_BUILD:-$root/build/service}"
port="${BENCH_PORT:-18391}"
seconds="${BENCH_SECONDS:-5}"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j1 --target verbalynx-service >/dev/null

key="$(sed -n 's/^api_key *= *//p' "$here/config/verbalynx-service.conf")"
log="$(mktemp)"
"$build/verbalynx-service" --config "$here/config/verbalynx-service.conf" --port "$port" \
    --log-requests false --freedict-preload eng-deu >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -f "$log"' EXIT INT TERM

base="http://127.0.0.1:$port"
i=0
until curl -sf "$base/update/checkVersion.php" >/dev/null 2>&1; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then echo "bench: service did not start" >&2; cat "$log" >&2; exit 1; fi
    sleep 0.1
done

enc() { python3 -c 'import sys,urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }
sentence="The house is red and the garden behind it is green."
short="$(enc "The house is red.")"
long="$(python3 -c 'import sys
s = "The old house at the end of the street was built in the last century, and its red walls still stand. "
print((s * 16)[:1500])')"
long="$(enc "$long")"

detect_url="$base/ajax/services/language/detect?v=1.0&key=$key&q=$(enc "$sentence")"
short_url="$base/ajax/services/language/translate?v=1.0&key=$key&q=$short&langpair=en%7Ces"
long_url="$base/ajax/services/language/translate?v=1.0&key=$key&q=$long&langpair=en%7Ces"
dict_url="$base/dictionary?langpair=en|de&q=house&hl=en"

# Warm the pipeline and the dictionary once.
curl -sf "$short_url" >/dev/null
curl -sf "$long_url" >/dev/null
curl -sf "$dict_url" >/dev/null

run() {  # name threads connections url
    out="$(wrk -t"$2" -c"$3" -d"${seconds}s" --timeout 5s --latency "$4")"
    rps="$(echo "$out" | awk '/Requests\/sec/ {print $2}')"
    p50="$(echo "$out" | awk '/^ +50%/ {print $2}')"
    p99="$(echo "$out" | awk '/^ +99%/ {print $2}')"
    errors="$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"
    printf '| %-34s | %10s | %9s | %9s | %s\n' "$1" "$rps" "$p50" "$p99" "${errors:-ok}"
}

echo "| case                               |      req/s |       p50 |       p99 | errors"
run "detect, 2 threads x 32 conns" 2 32 "$detect_url"
run "translate short en|es, 1 conn" 1 1 "$short_url"
run "translate 1.5 KB en|es, 1 conn" 1 1 "$long_url"
run "dictionary en|de house, 1 conn" 1 1 "$dict_url"
run "dictionary en|de house, 2x16 conns" 2 16 "$dict_url"
