#!/bin/sh
# Throughput of the deployment on loopback, with wrk: through haproxy
# (service/deploy/haproxy.cfg as shipped) to two instances, to one (the
# other stopped), and one instance without haproxy. BENCH_SECONDS per case.
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$here/.." && pwd)"
build="${VERBALYNX_SERVICE_BUILD:-$root/build/service}"
base="${BENCH_PORT:-18491}"
seconds="${BENCH_SECONDS:-5}"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j1 --target verbalynx-service >/dev/null

work="$(mktemp -d)"
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

one="$base" two="$((base + 1))" http="$((base + 2))" https="$((base + 3))"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
cat "$work/cert.pem" "$work/key.pem" >"$work/haproxy.pem"

instance() {  # port
    "$build/verbalynx-service" --port "$1" --log-requests false --apertium-preload eng-spa,spa-eng \
        >"$work/$1.log" 2>&1 &
    pids="$pids $!"
    eval "pid_$1=$!"
}
wait_for() {  # url
    i=0
    until curl -sf "$1" >/dev/null 2>&1; do
        i=$((i + 1))
        if [ "$i" -gt 600 ]; then echo "deploy-bench: $1 does not answer" >&2; exit 1; fi
        sleep 0.1
    done
}
instance "$one"
instance "$two"
wait_for "http://127.0.0.1:$one/health"
wait_for "http://127.0.0.1:$two/health"
VERBALYNX_HTTP_BIND="127.0.0.1:$http" VERBALYNX_HTTPS_BIND="127.0.0.1:$https" \
VERBALYNX_CERTIFICATE="$work/haproxy.pem" VERBALYNX_HAPROXY_LOG=stdout \
VERBALYNX_INSTANCE_1="127.0.0.1:$one" VERBALYNX_INSTANCE_2="127.0.0.1:$two" \
    haproxy -db -f "$here/deploy/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
pids="$pids $!"
wait_for "http://127.0.0.1:$http/health"
sleep 2  # both servers pass their first health checks (rise 2, inter 500 ms)

key="$(sed -n 's/^api_key *= *//p' "$here/config/verbalynx-service.conf")"
enc() { python3 -c 'import sys,urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }
detect="/ajax/services/language/detect?v=1.0&key=$key&q=$(enc "The house is red and the garden behind it is green.")"
short="/ajax/services/language/translate?v=1.0&key=$key&q=$(enc "The house is red.")&langpair=en%7Ces"

run() {  # setup name threads connections url
    out="$(wrk -t"$3" -c"$4" -d"${seconds}s" --timeout 10s --latency "$5")"
    rps="$(echo "$out" | awk '/Requests\/sec/ {print $2}')"
    p50="$(echo "$out" | awk '/^ +50%/ {print $2}')"
    p99="$(echo "$out" | awk '/^ +99%/ {print $2}')"
    errors="$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"
    printf '| %-28s | %-40s | %9s | %8s | %8s | %s\n' "$1" "$2" "$rps" "$p50" "$p99" "${errors:-ok}"
}
cases() {  # setup base-url
    run "$1" "detect, 2 x 32 connections" 2 32 "$2$detect"
    run "$1" "translate short en|es, 2 x 8 connections" 2 8 "$2$short"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| setup                        | case                                     |     req/s |      p50 |      p99 | errors"
cases "haproxy, two instances" "http://127.0.0.1:$http"
kill -TERM "$(eval echo "\$pid_$two")"
wait "$(eval echo "\$pid_$two")" 2>/dev/null || true
sleep 2  # marked down (fall 2, inter 500 ms)
cases "haproxy, one instance" "http://127.0.0.1:$http"
cases "one instance, no haproxy" "http://127.0.0.1:$one"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
