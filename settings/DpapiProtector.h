#pragma once

#include "settings/PasswordSetting.h"

namespace verbalynx
{
// Per-user protection with the Windows data protection API
// (CryptProtectData / CryptUnprotectData, no user interface).
class DpapiProtector : public DataProtector
{
public:
    bool protect (const juce::MemoryBlock& clear, juce::MemoryBlock& protectedData) const override;
    bool unprotect (const juce::MemoryBlock& protectedData, juce::MemoryBlock& clear) const override;
    // The header of a protected blob: version 1 and the provider's identity
    // (Windows' provider GUID, or Wine's own marker in its place).
    bool hasProtectedForm (const juce::MemoryBlock& data) const override;
};

// The proxy password of the settings, unprotected for the current user: the
// reader that the transport's applyProxySettings takes. False (and an empty
// password) when a password is stored that this user cannot unprotect.
bool readProtectedPassword (const juce::PropertySet& settings, juce::String& password);

// Stores the proxy password protected for the current user (the proxy page's
// apply). False when it could not be protected; the stored value then stays.
bool storeProtectedPassword (juce::PropertySet& settings, const juce::String& password);
} // namespace verbalynx
