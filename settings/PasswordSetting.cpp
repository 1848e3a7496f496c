/*
 * Keeps the proxy password in a settings set as Base64 of bytes that the protector has encrypted.
 * Reading, checking and storing share unprotectStored, which sorts a stored text into readable,
 * not protected or unreadable, so they agree on what a stored value is. Storing compares with the
 * current value first and touches the settings after protection has succeeded.
 */
#include "PasswordSetting.h"

#include "SettingKeys.h"

namespace verbalynx
{
namespace
{
// Overwrites a buffer that held the clear password before it is freed.
struct WipedBlock
{
    ~WipedBlock()
    {
        if (! block.isEmpty())
            block.fillWith (0);
    }

    juce::MemoryBlock block;
};

enum class Unprotected
{
    done,
    notProtectedData,
    unreadable
};

// The clear password of a stored protected value.
Unprotected unprotectStored (const juce::String& stored, const DataProtector& protector, juce::String& password)
{
    juce::MemoryOutputStream decoded;

    if (stored.isEmpty() || ! juce::Base64::convertFromBase64 (decoded, stored) || decoded.getDataSize() == 0)
        return Unprotected::notProtectedData;

    WipedBlock clear;

    // Clear text can also be valid Base64: "abcd" decodes to three bytes. When unprotecting fails,
    // the header therefore decides between an unreadable value and a clear password.
    if (! protector.unprotect (decoded.getMemoryBlock(), clear.block))
        return protector.hasProtectedForm (decoded.getMemoryBlock()) ? Unprotected::unreadable : Unprotected::notProtectedData;

    password = juce::String::fromUTF8 (static_cast<const char*> (clear.block.getData()), (int) clear.block.getSize());
    return Unprotected::done;
}
} // namespace

StoredPassword readStoredPassword (const juce::PropertySet& settings, const DataProtector& protector)
{
    const juce::String stored = settings.getValue (settingKeys::password, {});
    StoredPassword result;

    switch (unprotectStored (stored, protector, result.password))
    {
        case Unprotected::done:             break;
        case Unprotected::notProtectedData: result.password = stored; break;
        // The password stays empty here, so the protected text is not mistaken for a clear one.
        case Unprotected::unreadable:       result.unreadable = true; break;
    }

    return result;
}

bool isPasswordProtected (const juce::PropertySet& settings, const DataProtector& protector)
{
    const juce::String stored = settings.getValue (settingKeys::password, {});
    juce::String password;

    return stored.isEmpty() || unprotectStored (stored, protector, password) == Unprotected::done;
}

bool storePassword (juce::PropertySet& settings, const DataProtector& protector, const juce::String& password)
{
    const juce::String stored = settings.getValue (settingKeys::password, {});

    if (password.isEmpty())
    {
        // Clearing needs no protector, so it works even where protection would fail.
        setSetting (settings, settingKeys::password, juce::String());
        return true;
    }

    // Protection is salted, so the same password gives a new text each time;
    // comparing clear texts keeps an unchanged password from rewriting the file.
    juce::String current;

    if (unprotectStored (stored, protector, current) == Unprotected::done && current == password)
        return true;

    WipedBlock clear;
    // The byte count leaves out the terminating zero: "pässe" gives 6 bytes, and reading turns the
    // same 6 bytes back into text.
    clear.block.append (password.toRawUTF8(), password.getNumBytesAsUTF8());

    juce::MemoryBlock protectedData;

    if (! protector.protect (clear.block, protectedData) || protectedData.isEmpty())
        return false;

    settings.setValue (settingKeys::password, juce::Base64::toBase64 (protectedData.getData(), protectedData.getSize()));
    return true;
}
} // namespace verbalynx
