/*
 * Encrypts and decrypts byte blocks for the current Windows user and ties this to the stored proxy
 * password. Both directions run alike: blobOf lends the input to the API, the API allocates the
 * output, and takeResult copies and frees it. The two password functions hand a temporary
 * protector to readStoredPassword and storePassword.
 */
#include "DpapiProtector.h"

#include <cstring>

#include <windows.h>
#include <wincrypt.h>

namespace verbalynx
{
namespace
{
// Borrows the block's memory without a copy, so the block must outlive the blob. The cast is
// needed because DATA_BLOB has no const form; the API just reads its input.
DATA_BLOB blobOf (const juce::MemoryBlock& block)
{
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD> (block.getSize());
    blob.pbData = static_cast<BYTE*> (const_cast<void*> (block.getData()));
    return blob;
}

// Copies a result of the API and frees it; `secret` results are wiped first.
void takeResult (DATA_BLOB& result, juce::MemoryBlock& into, bool secret)
{
    if (result.pbData == nullptr)
    {
        into.reset();
        return;
    }

    into.replaceAll (result.pbData, result.cbData);

    // Wiping must come before LocalFree: afterwards the memory is no longer ours to touch.
    if (secret)
        SecureZeroMemory (result.pbData, result.cbData);

    LocalFree (result.pbData);
}
} // namespace

bool DpapiProtector::protect (const juce::MemoryBlock& clear, juce::MemoryBlock& protectedData) const
{
    DATA_BLOB in = blobOf (clear);
    DATA_BLOB out {};

    if (! CryptProtectData (&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;

    takeResult (out, protectedData, false);
    return true;
}

bool DpapiProtector::unprotect (const juce::MemoryBlock& protectedData, juce::MemoryBlock& clear) const
{
    DATA_BLOB in = blobOf (protectedData);
    DATA_BLOB out {};

    if (! CryptUnprotectData (&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;

    takeResult (out, clear, true);
    return true;
}

bool DpapiProtector::hasProtectedForm (const juce::MemoryBlock& data) const
{
    static constexpr unsigned char windowsProvider[16] = { 0xd0, 0x8c, 0x9d, 0xdf, 0x01, 0x15, 0xd1, 0x11,
                                                          0x8c, 0x7a, 0x00, 0xc0, 0x4f, 0xc2, 0x97, 0xeb };
    // 15 characters plus the terminating zero, which is compared too.
    static constexpr char wineMarker[16] = "Wine Crypt32 ok";
    const auto* bytes = static_cast<const unsigned char*> (data.getData());

    // 4 version bytes plus 16 provider bytes make 20; testing the size first keeps shorter data
    // from being read past its end.
    return data.getSize() >= 20 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0
        && (std::memcmp (bytes + 4, windowsProvider, 16) == 0 || std::memcmp (bytes + 4, wineMarker, 16) == 0);
}

bool readProtectedPassword (const juce::PropertySet& settings, juce::String& password)
{
    const auto stored = readStoredPassword (settings, DpapiProtector());
    password = stored.password;
    return ! stored.unreadable;
}

bool storeProtectedPassword (juce::PropertySet& settings, const juce::String& password)
{
    return storePassword (settings, DpapiProtector(), password);
}
} // namespace verbalynx
