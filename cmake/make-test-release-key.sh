#!/bin/sh
# Makes a throwaway Ed25519 key pair for one build tree's tests:
#   make-test-release-key.sh DIR
# DIR/release.key  the private key: base64 of the 32-byte seed, owner-only
# DIR/release.pub  the public key: base64 of 32 bytes
# The same formats as the service's `release-key` command, so its
# `sign-release` signs test releases with DIR/release.key.
set -eu
dir=$1
mkdir -p "$dir"
umask 077
der="$dir/release.der"
openssl genpkey -algorithm ed25519 -outform DER -out "$der"
# PKCS#8 ends with the seed, SubjectPublicKeyInfo with the public key.
tail -c 32 "$der" | base64 -w0 > "$dir/release.key.new"
openssl pkey -inform DER -in "$der" -pubout -outform DER | tail -c 32 | base64 -w0 > "$dir/release.pub.new"
rm -f "$der"
echo >> "$dir/release.key.new"
echo >> "$dir/release.pub.new"
mv "$dir/release.key.new" "$dir/release.key"
chmod 644 "$dir/release.pub.new"
mv "$dir/release.pub.new" "$dir/release.pub"
