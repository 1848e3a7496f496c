#!/usr/bin/env bash
# Adds deb-src entries that mirror the machine's own binary sources, so that
# `apt-get source` works. The hosts come from the machine's configuration.
# The security suite is left out: its pool does not carry every source that
# its index names, and the main suite has all the versions we build.
set -euo pipefail
src=/etc/apt/sources.list.d/debian.sources
dst=/etc/apt/sources.list.d/verbalynx-deb-src.sources
[ -f "$dst" ] && ! grep -q security "$dst" && exit 0
[ -f "$src" ] || { echo "no $src: cannot enable source packages" >&2; exit 1; }
awk 'BEGIN { RS=""; ORS="\n\n" } !/security/ { sub(/^Types: deb\n/, "Types: deb-src\n"); sub(/\nTypes: deb\n/, "\nTypes: deb-src\n"); print }' "$src" > "$dst"
apt-get update -qq
