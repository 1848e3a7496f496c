#!/bin/sh
# Makes a throwaway Ed25519 key pair for one build tree's tests:
#   make-test-release-key.sh DIR
# DIR/release.key  the private key as the service's `release-key` command
#                  writes it: the line "verbalynx release secret key", then
#                  base64 of the 32-byte seed followed by the 32-byte public
#                  key; owner-only
# DIR/release.pub  the public key: base64 of 32 bytes
# So the service's `sign-release` signs test releases with DIR/release.key.
set -eu
dir=$1
mkdir -p "$dir"
umask 077
der="$dir/release.der"
rm -f "$der"
openssl genpkey -algorithm ed25519 -outform DER -out "$der"
# PKCS#8 ends with the seed, SubjectPublicKeyInfo with the public key.
openssl pkey -inform DER -in "$der" -pubout -outform DER | tail -c 32 > "$dir/release.pub.bin"
{
    echo "verbalynx release secret key"
    { tail -c 32 "$der"; cat "$dir/release.pub.bin"; } | base64 -w0
    echo
} > "$dir/release.key.new"
{ base64 -w0 < "$dir/release.pub.bin"; echo; } > "$dir/release.pub.new"
rm -f "$der" "$dir/release.pub.bin"
mv "$dir/release.key.new" "$dir/release.key"
chmod 644 "$dir/release.pub.new"
mv "$dir/release.pub.new" "$dir/release.pub"
