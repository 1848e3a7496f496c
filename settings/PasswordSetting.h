#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The platform's per-user data protection (DPAPI on Windows). Data protected
// by one user can only be unprotected by the same user.
class DataProtector
{
public:
    virtual ~DataProtector() = default;
    virtual bool protect (const juce::MemoryBlock& clear, juce::MemoryBlock& protectedData) const = 0;
    // False when the data was not protected by this user (or is no such data).
    virtual bool unprotect (const juce::MemoryBlock& protectedData, juce::MemoryBlock& clear) const = 0;
    // True when the data has the form of protected data, whoever protected
    // it (the header the protection writes); such data is never a password
    // written in clear.
    virtual bool hasProtectedForm (const juce::MemoryBlock& data) const = 0;
};

// The proxy password under "Password": the UTF-8 text protected for the
// current user, written as standard Base64. A stored value that is not
// protected data is taken as a clear password, so files written by hand or
// by older versions keep working until the password is next stored.
// Protected data that does not unprotect here (another user's or machine's,
// a profile that was reset) is unreadable: it is never used as the password.
// The clear password is never logged and never part of a message.
struct StoredPassword
{
    juce::String password;   // clear text; empty when none is stored or it is unreadable
    bool unreadable = false; // a protected password is stored that this user cannot read
};

StoredPassword readStoredPassword (const juce::PropertySet& settings, const DataProtector& protector);

// True when "Password" is empty or absent, or holds a protected value.
bool isPasswordProtected (const juce::PropertySet& settings, const DataProtector& protector);

// Stores `password` protected; an empty password is stored as "". Nothing is
// written when the same password is already stored protected; a clear legacy
// value is replaced by its protected form even when the password is the same.
// When protection fails nothing is written and the stored value stays: the
// password is never put into the file in clear. False in that case only.
bool storePassword (juce::PropertySet& settings, const DataProtector& protector, const juce::String& password);
} // namespace verbalynx
