#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Releases are signed with Ed25519. The key and the signature travel as
// standard base64 (with padding): 32 bytes of public key, 64 bytes of
// signature over the program file exactly as it is downloaded.

// True only when `signature` decodes to a signature of `bytes` made with the
// private key of `publicKey`. Anything that does not decode counts as false.
bool verifyReleaseSignature (const juce::MemoryBlock& bytes, const juce::String& signature,
                             const juce::String& publicKey);

// True when `publicKey` decodes to an Ed25519 public key (32 bytes).
bool isReleasePublicKey (const juce::String& publicKey);
} // namespace verbalynx
