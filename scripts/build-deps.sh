#!/usr/bin/env bash
# Cross-builds the third-party libraries that the Windows program needs from
# Debian's source packages: libpng and libjpeg-turbo (static, for JUCE's image
# codecs), fribidi and libcurl with Schannel (DLLs that the program carries as
# resources), and libsodium (static, for the signature check of downloaded
# releases). Our own patches to them are in scripts/patches/.
#
#   scripts/build-deps.sh <triplet>...      e.g. x86_64-w64-mingw32 i686-w64-mingw32
#
# Output: .deps/<triplet>/{include,lib,bin}, a link into the user's cache
# folder (VERBALYNX_CACHE_DIR, by default ~/.cache/verbalynx), where each
# prefix is kept under a key made of this script, the toolchain files, the
# cross compiler's version and the Debian source versions it is built from.
# Another clone on the same machine thus reuses what is built, and a change
# to any of those inputs builds a new prefix. A library whose output already
# exists is skipped, so a second run takes seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VERBALYNX_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/verbalynx}
src="$cache/src"
mkdir -p "$src" "$root/.deps"

sources="libpng1.6 libjpeg-turbo fribidi curl libsodium"

# The Debian version apt-get source would fetch for a source package.
source_version() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n1
}

# The cache key of one triplet's prefix.
prefix_key() { # triplet
    local t=$1 pkg
    {
        cat "$0" "$root/cmake/toolchain-$t.cmake" "$root/cmake/mingw-common.cmake" "$root"/scripts/patches/*.patch
        "$t-gcc-posix" --version | head -n1
        for pkg in $sources; do echo "$pkg $(source_version "$pkg")"; done
    } | sha256sum | cut -c1-16
}

fetch() { # package -> prints the unpacked source folder
    local pkg=$1 dir
    # The sources are shared by every prefix and clone: unpack one at a time.
    exec 8>"$src/.lock"
    flock 8
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n1)
    if [ -z "$dir" ]; then
        (cd "$src" && apt-get source --download-only "$pkg" >/dev/null 2>&1 \
            || { apt-get update -qq && apt-get source --download-only "$pkg" >/dev/null; })
        local dsc
        dsc=$(ls "$src"/"${pkg}"_*.dsc | head -n1)
        (cd "$src" && dpkg-source -x --skip-debianization "$dsc" >/dev/null 2>&1 || dpkg-source -x "$dsc" >/dev/null)
        dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n1)
    fi
    [ -n "$dir" ] || { echo "could not unpack $pkg" >&2; exit 1; }
    echo "$dir"
}

toolchain() { echo "$root/cmake/toolchain-$1.cmake"; }

build_png() {
    local t=$1 p=$prefix
    [ -f "$p/lib/libpng16.a" ] && return
    local s; s=$(fetch libpng1.6 libpng1.6)
    local b=$work/libpng; rm -rf "$b"
    cmake -S "$s" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(toolchain "$t")" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$p" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/$t/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$t/include >/dev/null
    cmake --build "$b" >/dev/null && cmake --install "$b" >/dev/null
}

build_jpeg() {
    local t=$1 p=$prefix
    [ -f "$p/lib/libjpeg.a" ] && return
    local s; s=$(fetch libjpeg-turbo libjpeg-turbo)
    local b=$work/libjpeg; rm -rf "$b"
    cmake -S "$s" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(toolchain "$t")" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$p" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -Wno-dev >/dev/null
    cmake --build "$b" >/dev/null && cmake --install "$b" >/dev/null
    cp "$s/jpegint.h" "$p/include/"
}

build_fribidi() {
    local t=$1 p=$prefix
    [ -f "$p/bin/libfribidi-0.dll" ] && return
    local s; s=$(fetch fribidi fribidi)
    local b=$work/fribidi; rm -rf "$b"; mkdir -p "$b"
    (cd "$b" && "$s/configure" --host="$t" --prefix="$p" --enable-shared --disable-static --disable-docs \
        CC="$t-gcc-posix" LDFLAGS="-static-libgcc" >/dev/null && make -j"$(nproc)" >/dev/null && make install >/dev/null)
}

build_curl() {
    local t=$1 p=$prefix
    [ -f "$p/bin/libcurl.dll" ] && return
    local s; s=$(fetch curl curl)
    local b=$work/curl; rm -rf "$b" "$work/curl-src"
    # Our patch goes into a copy: the unpacked source is shared by every prefix.
    cp -a "$s" "$work/curl-src"
    s=$work/curl-src
    patch -d "$s" -p1 --quiet < "$root/scripts/patches/curl-schannel-verify.patch"
    # HTTP and HTTPS only, TLS by Windows' own Schannel, no optional
    # libraries: the DLL must import nothing but system DLLs. No CA bundle or
    # path is built in: with one, Schannel would verify against that file
    # instead of the Windows certificate store.
    cmake -S "$s" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(toolchain "$t")" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$p" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DHTTP_ONLY=ON -DCURL_ENABLE_SSL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_SCHANNEL=ON \
        -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
        -DCURL_ZLIB=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF \
        -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_THREADED_RESOLVER=ON -DCURL_DISABLE_LDAP=ON -DENABLE_UNIX_SOCKETS=OFF \
        -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -static" >/dev/null
    cmake --build "$b" >/dev/null && cmake --install "$b" >/dev/null
}

build_sodium() {
    local t=$1 p=$prefix
    [ -f "$p/lib/libsodium.a" ] && return
    local s; s=$(fetch libsodium libsodium)
    # Debian's tarball is the upstream tree without the generated configure.
    [ -x "$s/configure" ] || (cd "$s" && autoreconf -fi >/dev/null 2>&1)
    local b=$work/libsodium; rm -rf "$b"; mkdir -p "$b"
    # Static, and without the stack protector, whose mingw-w64 runtime would
    # otherwise be one more DLL for the program to carry.
    (cd "$b" && "$s/configure" --host="$t" --prefix="$p" --disable-shared --enable-static --disable-ssp \
        --disable-dependency-tracking CC="$t-gcc-posix" >/dev/null && make -j"$(nproc)" >/dev/null && make install >/dev/null)
}

build_prefix() { # triplet: fills the keyed prefix and links .deps/<triplet> to it
    local t=$1 key
    key=$(prefix_key "$t")
    local p="$cache/deps/$t-$key"
    mkdir -p "$p"
    (
        # One build per prefix at a time; another clone waits and then finds it done.
        exec 9>"$p.lock"
        flock 9
        if [ ! -f "$p/.complete" ]; then
            prefix=$p work="$cache/deps/build-$t-$key"
            for lib in png jpeg fribidi curl sodium; do
                start=$SECONDS
                "build_$lib" "$t"
                [ $((SECONDS - start)) -gt 1 ] && echo "built $lib for $t in $((SECONDS - start)) s"
            done
            rm -rf "$work"
            touch "$p/.complete"
        fi
    )
    # A clone made before the cache moved out has a folder here.
    [ -d "$root/.deps/$t" ] && [ ! -L "$root/.deps/$t" ] && rm -rf "$root/.deps/$t"
    ln -sfn "$p" "$root/.deps/$t"
}

[ $# -gt 0 ] || set -- x86_64-w64-mingw32 i686-w64-mingw32
for t in "$@"; do build_prefix "$t"; done
exit 0
