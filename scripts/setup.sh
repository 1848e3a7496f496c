#!/usr/bin/env bash
# All set-up on a fresh Debian 12 machine: Debian packages, source packages,
# the cross-built dependency cache and the service's packages. Idempotent:
# a second run only checks and takes seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

missing=()
while read -r pkg; do
    [ -z "$pkg" ] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < <(grep -v '^#' scripts/packages-client.txt)

if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

bash scripts/enable-source-packages.sh
bash scripts/build-deps.sh x86_64-w64-mingw32 i686-w64-mingw32

if [ -x service/scripts/install-deps.sh ]; then
    bash service/scripts/install-deps.sh
fi
