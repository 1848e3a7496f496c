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
};

// The proxy password of the settings, unprotected for the current user: the
// reader that the transport's applyProxySettings takes.
juce::String readProtectedPassword (const juce::PropertySet& settings);

// Stores the proxy password protected for the current user (the proxy page's
// apply). False when it could not be protected; the stored value then stays.
bool storeProtectedPassword (juce::PropertySet& settings, const juce::String& password);
} // namespace verbalynx
