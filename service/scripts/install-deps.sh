#!/bin/sh
# Installs the Debian packages the service, its tests and its benchmark need.
# Idempotent: when everything is present it only asks dpkg and returns.
set -eu

PACKAGES="
cmake
ninja-build
g++
pkg-config
zlib1g-dev
libgtest-dev
libcpp-httplib-dev
libcld2-dev
libsodium-dev
apertium
apertium-eng-spa
apertium-eng-cat
dict-freedict-eng-deu
dict-freedict-deu-eng
dict-freedict-eng-spa
dict-freedict-spa-eng
wrk
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing:$missing"
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi

# Another apt client may hold the dpkg lock; wait for it instead of failing.
attempt=0
while :; do
    if $SUDO apt-get update -q >/dev/null && \
       DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing; then
        exit 0
    fi
    attempt=$((attempt + 1))
    if [ "$attempt" -ge 30 ]; then
        echo "install-deps: apt-get failed repeatedly" >&2
        exit 1
    fi
    echo "install-deps: apt-get failed (lock held?), retrying in 10 s" >&2
    sleep 10
done
