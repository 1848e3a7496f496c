#include "DpapiProtector.h"

#include <windows.h>
#include <wincrypt.h>

namespace verbalynx
{
namespace
{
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

juce::String readProtectedPassword (const juce::PropertySet& settings)
{
    return readPassword (settings, DpapiProtector());
}

bool storeProtectedPassword (juce::PropertySet& settings, const juce::String& password)
{
    return storePassword (settings, DpapiProtector(), password);
}
} // namespace verbalynx
