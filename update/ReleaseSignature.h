#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Releases are signed with Ed25519. The key and the signatures travel as
// standard base64 (with padding): 32 bytes of public key, 64 bytes of
// signature.
//
// What the program trusts is the release statement, which the release key
// signs: the product, the version and the program file's length and SHA-256,
// exactly
//   "Verbalynx release statement 1\n" "product=<product>\n" "version=<version>\n"
//   "length=<decimal byte count>\n" "sha256=<64 lower-case hex digits>\n"
// The program builds the statement itself from its own product name, the
// version the server announced and the bytes it downloaded, so a signed
// release can be installed neither under another version nor by another
// product, and no byte of it can change.

juce::String releaseStatement (const juce::String& product, const juce::String& version, const juce::MemoryBlock& program);

// True only when `signature` decodes to the release key's signature of the
// statement for these bytes as `version` of `product`. Anything that does
// not decode counts as false.
bool verifyReleaseStatement (const juce::MemoryBlock& program, const juce::String& product, const juce::String& version,
                             const juce::String& signature, const juce::String& publicKey);

// True only when `signature` decodes to a signature of `bytes` made with the
// private key of `publicKey`.
bool verifyReleaseSignature (const juce::MemoryBlock& bytes, const juce::String& signature,
                             const juce::String& publicKey);

// True when `publicKey` decodes to an Ed25519 public key (32 bytes).
bool isReleasePublicKey (const juce::String& publicKey);
} // namespace verbalynx
