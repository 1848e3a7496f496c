#!/bin/sh
# Prints the compiler launcher for CMAKE_<LANG>_COMPILER_LAUNCHER: ccache
# with its objects in the user's cache folder and the clone as its base
# folder, so that the paths it hashes are relative and another clone of the
# same commit compiles almost nothing (the build folder is not hashed
# either: debug information may name another clone's folder, which no test
# reads). Prints nothing without ccache.
root=$(cd "$(dirname "$0")/.." && pwd)
command -v ccache >/dev/null || exit 0
cache=${VERBALYNX_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/verbalynx}
echo "$(command -v cmake);-E;env;CCACHE_BASEDIR=$root;CCACHE_DIR=$cache/ccache;CCACHE_MAXSIZE=8G;CCACHE_NOHASHDIR=1;ccache"
