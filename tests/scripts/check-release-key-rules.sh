#!/usr/bin/env bash
# The configure-time rules for the release public key, one configure of
# cmake/Configuration.cmake per case:
#   check-release-key-rules.sh <source folder>
# Fails with the first case whose outcome is not the expected one.
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project"
cat > "$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(ReleaseKeyRules NONE)
set(PROJECT_SOURCE_DIR "$root")
include("$root/cmake/Configuration.cmake")
CMAKE

key=$(head -c 32 /dev/urandom | base64 -w0)
secret=$(head -c 64 /dev/urandom | base64 -w0)
# Canonical base64 of 32 bytes leaves the 43rd character's low two bits zero.
noncanonical=${key:0:42}B=
[ "${key:42:1}" = B ] && noncanonical=${key:0:42}C=

status=0
n=0
# expectation | what | configure arguments (tab-separated)
while IFS='|' read -r expect what args; do
    n=$((n + 1))
    mapfile -t argv < <(printf '%s' "$args" | tr '\t' '\n')
    out=$(cmake -S "$work/project" -B "$work/build$n" "${argv[@]}" 2>&1)
    result=$?
    header=$(cat "$work/build$n/generated/BuildConfiguration.h" 2>/dev/null)
    case $expect in
        refused) [ $result -ne 0 ] || { echo "FAIL: $what was accepted"; status=1; } ;;
        test-key)
            pub=$(cat "$work/build$n/release-test-key/release.pub" 2>/dev/null)
            [ $result -eq 0 ] && [ -n "$pub" ] && grep -qF "releasePublicKey = \"$pub\"" <<< "$header" \
                || { echo "FAIL: $what: $out"; status=1; } ;;
        *) [ $result -eq 0 ] && grep -qF "releasePublicKey = \"$expect\"" <<< "$header" \
                || { echo "FAIL: $what: $out"; status=1; } ;;
    esac
done <<CASES
refused|a Release build without a key|-DCMAKE_BUILD_TYPE=Release
refused|a Debug build without a key|-DCMAKE_BUILD_TYPE=Debug
test-key|a test build's own key, asked for|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_TEST_RELEASE_KEY=ON
$key|a public key|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=$key
refused|a secret key (64 bytes)|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=$secret
refused|a secret key file's text|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=verbalynx release secret key $secret
refused|a key without its padding|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=${key:0:43}
refused|31 bytes|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=$(head -c 31 /dev/urandom | base64 -w0)
refused|33 bytes|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=$(head -c 33 /dev/urandom | base64 -w0)
refused|base64 that is not canonical|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=$noncanonical
refused|not base64|-DCMAKE_BUILD_TYPE=Release	-DVERBALYNX_RELEASE_PUBLIC_KEY=${key:0:20}!${key:21}
CASES
[ $status -eq 0 ] && echo "all $n release key cases as expected"
exit $status
