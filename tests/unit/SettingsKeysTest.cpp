/*
 * Pins how settings are read from and written to a JUCE property set, and how text from a
 * hand-edited file is judged before it is used. Reading takes a key with its default and converts
 * the stored text; writing converts back, but leaves the stored text alone when it already means
 * the same value. The number reader and the check for XML text work on plain strings and are
 * tested without a property set. The tests share no objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <functional>

#include "settings/SettingKeys.h"
#include "settings/SettingsFileText.h"

using namespace verbalynx;

namespace
{
// A property set with case-insensitive keys, like the settings file, that
// counts the changes which would schedule a write of the file.
struct CountingSettings : public juce::PropertySet
{
    // true makes key names match in any letter case.
    CountingSettings() : juce::PropertySet (true) {}
    // PropertySet calls this after a real change; setting a text identical to the stored one does
    // not reach it.
    void propertyChanged() override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (SettingsKeys, AbsentKeysGiveTheirDefaults)
{
    // The set is const, so reading an absent key cannot store its default.
    const juce::PropertySet settings (true);

    EXPECT_TRUE (getSetting (settings, settingKeys::showInfoAtStart));
    EXPECT_FALSE (getSetting (settings, settingKeys::substituteSelectedTextWithTranslation));
    EXPECT_EQ (getSetting (settings, settingKeys::timeoutDetection), 500);
    EXPECT_EQ (getSetting (settings, settingKeys::popUpX), -1);
    EXPECT_EQ (getSetting (settings, settingKeys::translationFontScaleFactor), 1.0);
    EXPECT_EQ (getSetting (settings, settingKeys::proxyServer), juce::String());
}

TEST (SettingsKeys, ValuesAreStoredInTheFileEncodings)
{
    juce::PropertySet settings (true);

    // The type of the value picks the encoding: a bool becomes "1" or "0", numbers become decimal
    // text.
    setSetting (settings, "B1", true);
    setSetting (settings, "B0", false);
    setSetting (settings, "I", -42);
    setSetting (settings, "D", 1.25);
    setSetting (settings, "S", "text with <angle> & \"quotes\"");

    EXPECT_EQ (settings.getValue ("B1"), "1");
    EXPECT_EQ (settings.getValue ("B0"), "0");
    EXPECT_EQ (settings.getValue ("I"), "-42");
    // Compared as a number, so the test does not depend on how the decimal is spelled.
    EXPECT_EQ (settings.getValue ("D").getDoubleValue(), 1.25);
    // The set holds the plain text; XML characters are not escaped at this level.
    EXPECT_EQ (settings.getValue ("S"), "text with <angle> & \"quotes\"");
}

TEST (SettingsKeys, BooleansAreTrueWhenTheirNumberIsNotZero)
{
    // The text is read as a whole number, so the word "true" gives 0 and therefore false. The
    // default of this key is true, yet the empty text gives false: a default applies to an absent
    // key, not to an unreadable value.
    const struct { const char* stored; bool expected; } cases[] = {
        { "1", true }, { "0", false }, { "2", true }, { "-1", true }, { "true", false }, { "", false },
    };

    for (const auto& c : cases)
    {
        juce::PropertySet settings (true);
        settings.setValue ("ShowInfoAtStart", c.stored);
        EXPECT_EQ (getSetting (settings, settingKeys::showInfoAtStart), c.expected) << c.stored;
    }
}

TEST (SettingsKeys, KeyNamesMatchInAnyLetterCase)
{
    CountingSettings settings;
    settings.setValue ("hotkeyindex", "3");
    settings.setValue ("INTERNAL_TARGETLANGUAGEKEY", "ja");

    EXPECT_EQ (getSetting (settings, settingKeys::hotkeyIndex), 3);
    EXPECT_EQ (settings.getValue (settingKeys::targetLanguage), "ja");

    // Setting under the table's spelling replaces the value; no second key.
    setSetting (settings, settingKeys::hotkeyIndex.name, 4);
    // Three values were set but two keys exist, as the last one went to "hotkeyindex".
    EXPECT_EQ (settings.getAllProperties().size(), 2);
    EXPECT_EQ (settings.getValue ("HOTKEYINDEX"), "4");
}

TEST (SettingsKeys, SettingTheValueAlreadyStoredChangesNothing)
{
    struct Case
    {
        const char* stored;  // nullptr: the key is absent
        // Returns whether the stored text was changed, which must agree with the change counter.
        std::function<bool (juce::PropertySet&)> set;
        bool changes;
        const char* storedAfter;
    };

    // Values are compared by meaning, not spelling: "2" is already true, "0500" is already 500 and
    // "1" is already 1.0, so they stay as the user wrote them. An absent key is written even when
    // the new value is false or empty, so that it appears in the file. "nan" equals no number and
    // is replaced. Texts differ by letter case.
    const Case cases[] = {
        { "1",    [] (auto& s) { return setSetting (s, "K", true); },  false, "1" },
        { "2",    [] (auto& s) { return setSetting (s, "K", true); },  false, "2" },
        { "0",    [] (auto& s) { return setSetting (s, "K", true); },  true,  "1" },
        { nullptr,[] (auto& s) { return setSetting (s, "K", false); }, true,  "0" },
        { "500",  [] (auto& s) { return setSetting (s, "K", 500); },   false, "500" },
        { "0500", [] (auto& s) { return setSetting (s, "K", 500); },   false, "0500" },
        { "501",  [] (auto& s) { return setSetting (s, "K", 500); },   true,  "500" },
        { "1.0",  [] (auto& s) { return setSetting (s, "K", 1.0); },   false, "1.0" },
        { "1",    [] (auto& s) { return setSetting (s, "K", 1.0); },   false, "1" },
        { "1.1",  [] (auto& s) { return setSetting (s, "K", 1.1); },   false, "1.1" },
        { "1.25", [] (auto& s) { return setSetting (s, "K", 1.5); },   true,  "1.5" },
        { "nan",  [] (auto& s) { return setSetting (s, "K", 1.0); },   true,  "1.0" },
        { "1e9999999999", [] (auto& s) { return setSetting (s, "K", 1.0); }, true, "1.0" },
        { "abc",  [] (auto& s) { return setSetting (s, "K", "abc"); }, false, "abc" },
        { "abc",  [] (auto& s) { return setSetting (s, "K", "ABC"); }, true,  "ABC" },
        { nullptr,[] (auto& s) { return setSetting (s, "K", ""); },    true,  "" },
        { "",     [] (auto& s) { return setSetting (s, "K", ""); },    false, "" },
    };

    for (const auto& c : cases)
    {
        CountingSettings settings;

        // Stored as "k" but set as "K", so each row with a stored value also covers the
        // case-insensitive match.
        if (c.stored != nullptr)
            settings.setValue ("k", c.stored);

        // Storing the starting value was itself a change and must not be counted.
        settings.changes = 0;
        const juce::String label = juce::String (c.stored != nullptr ? c.stored : "(absent)") + " -> " + c.storedAfter;

        EXPECT_EQ (c.set (settings), c.changes) << label;
        EXPECT_EQ (settings.changes, c.changes ? 1 : 0) << label;
        EXPECT_TRUE (settings.containsKey ("K")) << label;
        EXPECT_EQ (settings.getValue ("K"), juce::String (c.storedAfter)) << label;
    }
}

TEST (SettingsKeys, DecimalNumbersAreReadBeforeJuceSeesThem)
{
    // Apart from surrounding blanks, the whole text must be one decimal number: "1.5x", "1,5" and
    // "0x10" are refused. Too large is refused, too small is not: 1e309 exceeds the range of a
    // double, while 1e-9999 is accepted as 0.
    const struct { const char* text; bool ok; double value; } cases[] = {
        { "1", true, 1.0 }, { "2.5", true, 2.5 }, { " 1.75\t", true, 1.75 }, { "+3", true, 3.0 },
        { "-0.5", true, -0.5 }, { ".5", true, 0.5 }, { "2.", true, 2.0 }, { "25e-1", true, 2.5 },
        { "1E+0", true, 1.0 }, { "1e-9999", true, 0.0 },
        { "nan", false, 0 }, { "NaN", false, 0 }, { "inf", false, 0 }, { "-Infinity", false, 0 },
        { "1e9999999999", false, 0 }, { "1e9999", false, 0 }, { "1e308", true, 1e308 }, { "1e309", false, 0 },
        { "", false, 0 }, { " ", false, 0 }, { ".", false, 0 }, { "-", false, 0 }, { "e5", false, 0 },
        { "1e", false, 0 }, { "1.5x", false, 0 }, { "1,5", false, 0 }, { "0x10", false, 0 }, { "1 2", false, 0 },
        { "10000000000000000000000000000000000000000", false, 0 }, // more digits than any stored value has
    };

    for (const auto& c : cases)
    {
        // A value no row expects: on failure it must still be there, so a caller can preset its
        // own default.
        double value = -7.0;
        EXPECT_EQ (readDecimalNumber (c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ (value, c.ok ? c.value : -7.0) << c.text;
    }
}

TEST (SettingsKeys, TheFontScaleStaysInTheSlidersRange)
{
    // Readable numbers are limited to 1.0 to 3.0, unreadable ones give the default 1.0. Hence
    // 1e300 becomes 3.0, but 1e9999999999, which the number reader refuses, becomes 1.0.
    const struct { const char* stored; double scale; } cases[] = {
        { nullptr, 1.0 }, { "1.0", 1.0 }, { "2.25", 2.25 }, { "3", 3.0 },
        { "0.5", 1.0 }, { "-2", 1.0 }, { "7", 3.0 }, { "1e300", 3.0 },
        { "nan", 1.0 }, { "inf", 1.0 }, { "1e9999999999", 1.0 }, { "big", 1.0 }, { "", 1.0 },
    };

    for (const auto& c : cases)
    {
        juce::PropertySet settings (true);

        if (c.stored != nullptr)
            settings.setValue ("translationfontscalefactor", c.stored);

        EXPECT_EQ (getFontScaleSetting (settings), c.scale) << (c.stored != nullptr ? c.stored : "(absent)");
    }
}

TEST (SettingsKeys, TextsThatWouldHangTheXmlReaderAreRecognised)
{
    // What decides is where a <?...?> stands: before the root element it is accepted, inside or
    // after it the text is refused, even if another one opened the file. Being valid XML is not
    // required, as the "HotkeyIndex=3" row and the empty text show.
    const struct { const char* text; bool safe; } cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"a\" val=\"1\"/>\n</PROPERTIES>\n", true },
        { "<!-- note --><?other?><!DOCTYPE x><PROPERTIES/>", true },
        { "HotkeyIndex=3", true },
        { "", true },
        { "<PROPERTIES><VALUE name=\"a\"><?pi?>text</VALUE></PROPERTIES>", false },
        { "<?xml?><PROPERTIES><?pi?>text</PROPERTIES>", false },
        { "<PROPERTIES></PROPERTIES><?after?>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isSafeForXmlReader (c.text), c.safe) << c.text;
}
