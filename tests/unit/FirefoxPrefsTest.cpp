// Reading Firefox's proxy preferences from the text of a prefs.js.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "CaseName.h"
#include "FirefoxFixtures.h"
#include "net/FirefoxPrefs.h"

using namespace verbalynx;

namespace
{
// One line of a prefs.js and the single entry expected from it. Keys are given without the
// "network.proxy." prefix, as ProxyPrefs stores them.
struct LineCase
{
    const char* name;
    std::string line;
    const char* key;   // nullptr: the line enters nothing
    const char* value; // nullptr with a key: the long value of the 1023-byte line
};

const LineCase lineCases[] = {
    { "quoted value loses its quotes", "user_pref(\"network.proxy.http\", \"proxy.example\");", "http", "proxy.example" },
    { "number", "user_pref(\"network.proxy.http_port\", 3128);", "http_port", "3128" },
    { "no space after the comma", "user_pref(\"network.proxy.type\",1);", "type", "1" },
    { "several blanks after the comma", "user_pref(\"network.proxy.type\", \t 4);", "type", "4" },
    { "boolean", "user_pref(\"network.proxy.share_proxy_settings\", true);", "share_proxy_settings", "true" },
    { "carriage return before the line feed", "user_pref(\"network.proxy.socks\", \"s\");\r", "socks", "s" },
    { "a truncated line still has its value", "user_pref(\"network.proxy.type\", 2", "type", "2" },
    { "the value ends at the first parenthesis and loses its first and last character", "user_pref(\"network.proxy.autoconfig_url\", \"http://a/(x)\");", "autoconfig_url", "http://a/(" },
    { "a single quote character stays", "user_pref(\"network.proxy.http\", \");", "http", "\"" },
    { "empty string value", "user_pref(\"network.proxy.http\", \"\");", nullptr, nullptr },
    { "no value", "user_pref(\"network.proxy.http\", );", nullptr, nullptr },
    { "nothing after the comma", "user_pref(\"network.proxy.http\",", nullptr, nullptr },
    { "empty name", "user_pref(\"\", 1);", nullptr, nullptr },
    { "name without closing quote", "user_pref(\"network.proxy.http", nullptr, nullptr },
    { "other preference", "user_pref(\"browser.proxy.type\", 1);", nullptr, nullptr },
    { "prefix alone is not enough", "user_pref(\"network.proxyx.type\", 1);", nullptr, nullptr },
    { "comment with #", "# user_pref(\"network.proxy.type\", 1);", nullptr, nullptr },
    { "comment with /*", "/* user_pref(\"network.proxy.type\", 1);", nullptr, nullptr },
    { "comment continuation", " * user_pref(\"network.proxy.type\", 1);", nullptr, nullptr },
    { "leading blank", " user_pref(\"network.proxy.type\", 1);", nullptr, nullptr },
    { "pref() is not user_pref()", "pref(\"network.proxy.type\", 1);", nullptr, nullptr },
    { "a zero byte ends the line", std::string ("user_pref(\"network.proxy.ty\0pe\", 1);", 36), nullptr, nullptr },
    { "a line of 1023 bytes counts", "user_pref(\"network.proxy.http\", \"" + std::string (1023 - 36, 'h') + "\");", "http", nullptr },
    { "a line of 1024 bytes is skipped", "user_pref(\"network.proxy.http\", \"" + std::string (1024 - 36, 'h') + "\");", nullptr, nullptr },
};

class PrefsLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P (PrefsLineCases, EntersWhatTheLineSays)
{
    const auto& c = GetParam();
    ProxyPrefs prefs;

    // True even for lines that enter nothing: the result tells whether there was any text, not
    // whether a preference was found.
    EXPECT_TRUE (parseFirefoxPrefs (c.line + "\n", prefs));

    if (c.key == nullptr)
    {
        EXPECT_EQ (prefs.size(), 0u);
        return;
    }

    // Fatal, unlike the checks after it, so that a wrong entry is reported once and not again
    // through its value.
    ASSERT_EQ (prefs.size(), 1u);
    ASSERT_TRUE (prefs.contains (c.key));
    if (c.value != nullptr)
        EXPECT_EQ (prefs.text (c.key), juce::String::fromUTF8 (c.value));
    else
        EXPECT_EQ (prefs.text (c.key).length(), 1023 - 36); // the long host, without its quotes
}

INSTANTIATE_TEST_SUITE_P (All, PrefsLineCases, ::testing::ValuesIn (lineCases),
                          [] (const auto& info) { return test::caseName (info.param.name); });

TEST (FirefoxPrefs, ReadsTheProxyPreferencesOfAWholeFile)
{
    ProxyPrefs prefs;
    ASSERT_TRUE (parseFirefoxPrefs (test::prefsWithManualProxy, prefs));

    EXPECT_EQ (prefs.text ("type"), "1");
    EXPECT_EQ (prefs.text ("http"), "proxy.example.org");
    EXPECT_EQ (prefs.integer ("http_port"), 3128);
    EXPECT_EQ (prefs.text ("ssl"), "secure.example.org");
    EXPECT_EQ (prefs.integer ("ssl_port"), 8443);
    EXPECT_EQ (prefs.text ("no_proxies_on"), "localhost, 127.0.0.1");
    // A missing key would also read as 0. It is the size of 7 below that shows the entry exists,
    // next to the six checked above.
    EXPECT_EQ (prefs.integer ("backup.ssl_port"), 0);
    EXPECT_FALSE (prefs.contains ("backup.ssl")) << "empty values are not entered";
    EXPECT_FALSE (prefs.contains ("startup.homepage_override.mstone"));
    EXPECT_EQ (prefs.size(), 7u);
}

TEST (FirefoxPrefs, ALaterLineReplacesTheValue)
{
    ProxyPrefs prefs;
    parseFirefoxPrefs ("user_pref(\"network.proxy.type\", 1);\r\n"
                       "user_pref(\"network.proxy.type\", 4);\r\n", prefs);
    EXPECT_EQ (prefs.text ("type"), "4");
    // Replaced in place: the key does not appear twice.
    EXPECT_EQ (prefs.size(), 1u);
}

TEST (FirefoxPrefs, EmptyTextIsNoPrefsFile)
{
    ProxyPrefs prefs;
    // No text at all means there was no file to read, while a single line feed is already a file,
    // just one without preferences.
    EXPECT_FALSE (parseFirefoxPrefs ("", prefs));
    EXPECT_TRUE (parseFirefoxPrefs ("\n", prefs));
    EXPECT_EQ (prefs.size(), 0u);
}

TEST (FirefoxPrefs, BinaryAndTruncatedTextEntersOnlyWholeLines)
{
    std::string binary;
    // Repeatable noise: 7919 is odd, so each run of 256 steps yields every byte value once, zero
    // bytes and line feeds included, 16 times over.
    for (int i = 0; i < 4096; ++i)
        binary += char ((i * 7919) & 0xff);

    // The line feed before each preference ends the noise, so that user_pref stands at the start
    // of a line, where the parser requires it. The text breaks off inside the port number, and
    // what is there of it, 8, is still entered.
    const std::string text = binary + "\nuser_pref(\"network.proxy.http\", \"p\");\n" + binary
                           + "\nuser_pref(\"network.proxy.http_port\", 8";
    ProxyPrefs prefs;
    EXPECT_TRUE (parseFirefoxPrefs (text, prefs));
    EXPECT_EQ (prefs.text ("http"), "p");
    EXPECT_EQ (prefs.integer ("http_port"), 8);
}

TEST (FirefoxPrefs, IntegerValues)
{
    struct Row
    {
        const char* value;
        int expected;
    };

    // Leading blanks are skipped, digits are read up to the first other character, and values out
    // of range stop at the nearest limit: 2147483648 gives INT_MAX and does not wrap to a negative
    // number.
    const Row rows[] = {
        { "8080", 8080 },
        { " 42abc", 42 },
        { "abc", 0 },
        { "99999999999999999999", INT_MAX },
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "-5", -5 },
        { "-2147483648", INT_MIN },
        { "-2147483649", INT_MIN },
        { "-99999999999999999999", INT_MIN },
        { "\"3128\"", 0 },
    };

    for (const auto& row : rows)
    {
        ProxyPrefs prefs;
        // Stores the text directly, past the parser that strips quotes. That is why "3128" with
        // its quotes begins with a non-digit and gives 0.
        prefs.set ("port", row.value);
        EXPECT_EQ (prefs.integer ("port"), row.expected) << row.value;
    }

    EXPECT_EQ (ProxyPrefs().integer ("missing"), 0);
}

TEST (FirefoxPrefs, ValuesAreUtf8Text)
{
    ProxyPrefs prefs;
    // The byte FF cannot occur in UTF-8. It turns into U+FFFD, the bytes EF BF BD, and the rest of
    // the value is kept.
    parseFirefoxPrefs ("user_pref(\"network.proxy.http\", \"pr\xc3\xb6xy\");\n"
                       "user_pref(\"network.proxy.ssl\", \"bad\xff\");\n", prefs);
    EXPECT_EQ (prefs.text ("http"), juce::String (juce::CharPointer_UTF8 ("pr\xc3\xb6xy")));
    EXPECT_EQ (prefs.text ("ssl"), juce::String (juce::CharPointer_UTF8 ("bad\xef\xbf\xbd")));
}
} // namespace
