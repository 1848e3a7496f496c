/*
 * Checks how the password setting is stored, read back and replaced, using an in-memory property
 * set and a fake protector in place of the operating system's. Storing goes through protect() into
 * a text value. Reading either unprotects that value, takes it as clear text, or reports it as
 * unreadable. Since the fake salts its output from a counter, a needless rewrite changes the
 * stored text, and CountingSettings counts it as a change.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "settings/PasswordSetting.h"
#include "settings/SettingKeys.h"

using namespace verbalynx;

namespace
{
// Stands in for the per-user protection: a user's data carries a header and
// is masked with that user's key; anything else does not unprotect. Each
// protection also carries a counter, so that, like the real one, protecting
// the same text twice gives different data.
class FakeProtector : public DataProtector
{
public:
    // Two protectors with different keys act as two users: each refuses what the other has
    // protected.
    explicit FakeProtector (juce::uint8 userKey_ = 0x5a) : userKey (userKey_) {}

    // Layout: four header bytes, the key byte, the salt byte, then the masked text. With the
    // default key, "a" (0x61) protected first gets salt 1 and becomes 0x61 ^ 0x5a ^ 0x01 = 0x3a,
    // so the block is seven bytes long.
    bool protect (const juce::MemoryBlock& clear, juce::MemoryBlock& protectedData) const override
    {
        // Counts failed attempts too. The counter is mutable because the interface makes protect()
        // const.
        ++protections;

        if (failProtect)
            return false;

        // append() adds to what is already there, so an output block that is reused must be
        // emptied first. A failed call returns before this and leaves the output as it was.
        protectedData.reset();
        protectedData.append (header, sizeof (header));
        protectedData.append (&userKey, 1);
        // Only the low byte of the counter is kept, so the salt repeats after 256 protections.
        const auto salt = static_cast<juce::uint8> (protections);
        protectedData.append (&salt, 1);

        for (size_t i = 0; i < clear.getSize(); ++i)
        {
            // MemoryBlock hands out plain char, which may be signed, hence the cast before the
            // XOR. XOR works on int, hence the cast back to one byte.
            const auto masked = static_cast<juce::uint8> (static_cast<juce::uint8> (clear[i]) ^ userKey ^ salt);
            protectedData.append (&masked, 1);
        }

        return true;
    }

    bool unprotect (const juce::MemoryBlock& protectedData, juce::MemoryBlock& clear) const override
    {
        // Header, key byte and salt byte: 4 + 2 = 6. A block of exactly six bytes unprotects to an
        // empty text.
        const size_t prefix = sizeof (header) + 2;

        // The size is tested first, so that the comparison and the index below stay inside the
        // block. A refusal leaves the output block untouched.
        if (protectedData.getSize() < prefix || std::memcmp (protectedData.getData(), header, sizeof (header)) != 0
            || static_cast<juce::uint8> (protectedData[sizeof (header)]) != userKey)
            return false;

        const auto salt = static_cast<juce::uint8> (protectedData[sizeof (header) + 1]);
        clear.reset();

        for (size_t i = prefix; i < protectedData.getSize(); ++i)
        {
            // Applying the same two XORs again gives the original byte: 0x3a ^ 0x5a ^ 0x01 = 0x61.
            const auto plain = static_cast<juce::uint8> (static_cast<juce::uint8> (protectedData[i]) ^ userKey ^ salt);
            clear.append (&plain, 1);
        }

        return true;
    }

    // Ignores the key byte on purpose of the distinction it serves: another user's data has the
    // protected form and yet does not unprotect, whereas a clear password lacks the form
    // altogether.
    bool hasProtectedForm (const juce::MemoryBlock& data) const override
    {
        return data.getSize() >= sizeof (header) + 2 && std::memcmp (data.getData(), header, sizeof (header)) == 0;
    }

    bool failProtect = false;
    mutable int protections = 0;

private:
    static constexpr char header[4] = { 'F', 'P', 'R', 'T' };
    juce::uint8 userKey;
};

struct CountingSettings : public juce::PropertySet
{
    CountingSettings() : juce::PropertySet (true) {}
    // PropertySet calls this when a key is added or its value really changes; setting an equal
    // value does not count.
    void propertyChanged() override { ++changes; }
    int changes = 0;
};

juce::String base64Of (const juce::String& text)
{
    return juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String stored (const juce::PropertySet& settings)
{
    return settings.getValue (settingKeys::password);
}

// Also fails the calling test if the value is unreadable, but still returns the password so that
// the caller's own comparison is reported too.
juce::String readPassword (const juce::PropertySet& settings, const DataProtector& protector)
{
    const auto read = readStoredPassword (settings, protector);
    EXPECT_FALSE (read.unreadable);
    return read.password;
}
} // namespace

TEST (SettingsPassword, RoundTripsProtectedAndNeverInClear)
{
    // The second password has characters of two and three UTF-8 bytes, so a length taken in
    // characters instead of bytes would cut it short.
    const juce::String passwords[] = { "s3cret", juce::String::fromUTF8 ("p\xc3\xa4ssw\xc3\xb6rd \xe2\x82\xac"), "a" };

    for (const auto& password : passwords)
    {
        FakeProtector protector;
        juce::PropertySet settings (true);

        ASSERT_TRUE (storePassword (settings, protector, password));

        EXPECT_FALSE (stored (settings).contains (password));
        // Base64 alone would pass the check above while hiding nothing.
        EXPECT_NE (stored (settings), base64Of (password));
        EXPECT_TRUE (isPasswordProtected (settings, protector));
        EXPECT_EQ (readPassword (settings, protector), password);
    }
}

TEST (SettingsPassword, TheSamePasswordAgainWritesNothing)
{
    FakeProtector protector;
    CountingSettings settings;
    ASSERT_TRUE (storePassword (settings, protector, "s3cret"));
    const juce::String before = stored (settings);
    settings.changes = 0;

    // A second protection would use a new salt and so change the text; no change therefore shows
    // that the stored password was compared first.
    EXPECT_TRUE (storePassword (settings, protector, "s3cret"));

    EXPECT_EQ (settings.changes, 0);
    EXPECT_EQ (stored (settings), before);

    EXPECT_TRUE (storePassword (settings, protector, "other"));
    EXPECT_EQ (settings.changes, 1);
    EXPECT_EQ (readPassword (settings, protector), "other");
}

TEST (SettingsPassword, AValueThatIsNotProtectedDataIsTheClearPassword)
{
    // Plain text, and text that happens to be Base64.
    const juce::String legacyValues[] = { "hunter2", "abcd", base64Of ("hunter2"), "with space=", base64Of ("FPRT") };

    // The Base64-like values fail the form check in different ways: "abcd" decodes to three bytes,
    // the encoded "hunter2" to seven with a wrong header, and the encoded "FPRT" to the right
    // header but only four of the six bytes needed.
    for (const auto& legacy : legacyValues)
    {
        FakeProtector protector;
        CountingSettings settings;
        settings.setValue ("password", legacy);  // written by hand, in any case
        settings.changes = 0;

        EXPECT_EQ (readPassword (settings, protector), legacy);
        EXPECT_FALSE (isPasswordProtected (settings, protector));

        // Storing the same password replaces the clear value by its protected form.
        EXPECT_TRUE (storePassword (settings, protector, legacy));
        // Exactly one change: removing the clear value first and then adding the new one would
        // count as two.
        EXPECT_EQ (settings.changes, 1);
        EXPECT_NE (stored (settings), legacy);
        EXPECT_TRUE (isPasswordProtected (settings, protector));
        EXPECT_EQ (readPassword (settings, protector), legacy);
        // Key names ignore case here, so the handwritten key is reused and no second entry with
        // the clear password stays behind.
        EXPECT_EQ (settings.getAllProperties().size(), 1);
    }
}

TEST (SettingsPassword, FailedProtectionKeepsTheStoredValueAndWritesNoClearText)
{
    FakeProtector protector;
    CountingSettings settings;
    ASSERT_TRUE (storePassword (settings, protector, "old"));
    const juce::String before = stored (settings);
    settings.changes = 0;
    // Affects protect() only, so the old password can still be read at the end.
    protector.failProtect = true;

    EXPECT_FALSE (storePassword (settings, protector, "new"));

    EXPECT_EQ (settings.changes, 0);
    EXPECT_EQ (stored (settings), before);
    EXPECT_EQ (readPassword (settings, protector), "old");
}

TEST (SettingsPassword, AnEmptyPasswordIsStoredEmpty)
{
    FakeProtector protector;
    juce::PropertySet settings (true);
    EXPECT_EQ (readPassword (settings, protector), juce::String());
    // With nothing stored, nothing lies there in clear, so the answer is true.
    EXPECT_TRUE (isPasswordProtected (settings, protector));

    ASSERT_TRUE (storePassword (settings, protector, "s3cret"));
    ASSERT_TRUE (storePassword (settings, protector, ""));

    // Clearing the password keeps the key with an empty value; it does not remove the entry.
    EXPECT_TRUE (settings.containsKey (settingKeys::password));
    EXPECT_EQ (stored (settings), juce::String());
    EXPECT_EQ (readPassword (settings, protector), juce::String());
}

TEST (SettingsPassword, AnotherUsersProtectedPasswordIsUnreadableAndStaysUntilReplaced)
{
    // Protected on another machine or for another user: never the password,
    // never sent, and kept until a new password is stored.
    juce::MemoryBlock otherUsers;
    FakeProtector (0x11).protect (juce::MemoryBlock ("theirs", 6), otherUsers);
    const juce::String otherUsersText = juce::Base64::toBase64 (otherUsers.getData(), otherUsers.getSize());

    FakeProtector protector;
    CountingSettings settings;
    settings.setValue (settingKeys::password, otherUsersText);
    settings.changes = 0;

    const auto read = readStoredPassword (settings, protector);
    // The header matches but the key byte is 0x11 instead of 0x5a: protected form, yet not
    // readable.
    EXPECT_TRUE (read.unreadable);
    EXPECT_EQ (read.password, juce::String());
    EXPECT_FALSE (isPasswordProtected (settings, protector));
    EXPECT_EQ (settings.changes, 0);
    EXPECT_EQ (stored (settings), otherUsersText);

    ASSERT_TRUE (storePassword (settings, protector, "mine"));
    EXPECT_EQ (readPassword (settings, protector), "mine");
}
