/*
 * Checks Ed25519 signatures with libsodium and keeps no state of its own between calls. For a
 * release, the statement text is rebuilt from product, version and program hash, and its UTF-8
 * bytes go through the plain signature check. Failed decoding and failed initialisation both come
 * back as false.
 */
#include "update/ReleaseSignature.h"

#include <sodium.h>

namespace verbalynx
{
namespace
{
// Decodes standard base64 into exactly `size` bytes; false on anything else.
bool decodeExactly (const juce::String& text, unsigned char* out, size_t size)
{
    const std::string ascii = text.toStdString();
    size_t decoded = 0;
    const char* end = nullptr;

    if (sodium_base642bin (out, size, ascii.data(), ascii.size(), nullptr, &decoded, &end,
                           sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;

    // Given an end pointer, sodium reports success even when it stops at a foreign character, so
    // the end is compared too: a 32-byte key takes 44 characters, and a trailing newline makes 45
    // and fails.
    return decoded == size && end == ascii.data() + ascii.size();
}
} // namespace

bool isReleasePublicKey (const juce::String& publicKey)
{
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    return decodeExactly (publicKey, key, sizeof (key));
}

bool verifyReleaseSignature (const juce::MemoryBlock& bytes, const juce::String& signature, const juce::String& publicKey)
{
    // Sodium returns 1 when already initialised, so only negative values are failures and repeated
    // calls are fine.
    if (sodium_init() < 0)
        return false;

    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    unsigned char sig[crypto_sign_BYTES];

    if (! decodeExactly (publicKey, key, sizeof (key)) || ! decodeExactly (signature, sig, sizeof (sig)))
        return false;

    return crypto_sign_verify_detached (sig, static_cast<const unsigned char*> (bytes.getData()), bytes.getSize(), key) == 0;
}

juce::String releaseStatement (const juce::String& product, const juce::String& version, const juce::MemoryBlock& program)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, static_cast<const unsigned char*> (program.getData()), program.getSize());

    return "Verbalynx release statement 1\nproduct=" + product + "\nversion=" + version + "\nlength="
         + juce::String ((juce::int64) program.getSize()) + "\nsha256=" + juce::String::toHexString (digest, sizeof (digest), 0)
         + "\n";
}

bool verifyReleaseStatement (const juce::MemoryBlock& program, const juce::String& product, const juce::String& version,
                             const juce::String& signature, const juce::String& publicKey)
{
    if (sodium_init() < 0)
        return false;

    const juce::String statement = releaseStatement (product, version, program);
    // The byte count leaves out the terminating null, which is not part of the signed text.
    const juce::MemoryBlock bytes (statement.toRawUTF8(), statement.getNumBytesAsUTF8());
    return verifyReleaseSignature (bytes, signature, publicKey);
}
} // namespace verbalynx
