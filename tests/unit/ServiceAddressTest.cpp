// The service's base address from Settings.txt: what is taken, what is
// refused (with one log line that never repeats the value), and where it
// goes.

#include <gtest/gtest.h>

#include "engine/ServiceAddress.h"
#include "engine/ServiceProtocol.h"

using namespace verbalynx;

namespace
{
struct RecordingLogger : juce::Logger
{
    RecordingLogger() { juce::Logger::setCurrentLogger (this); }
    ~RecordingLogger() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};
} // namespace

TEST (ServiceAddress, TakenAndRefusedAddresses)
{
    const struct
    {
        const char* text;
        const char* base;   // nullptr: refused
        const char* reason; // a word of the reason
    } cases[] = {
        { "https://translate.example.org", "https://translate.example.org", "" },
        { "HTTPS://Translate.Example.org/", "https://Translate.Example.org", "" },
        { "  http://192.168.1.20:8089  ", "http://192.168.1.20:8089", "" },
        { "https://example.org:443/verbalynx/api//", "https://example.org:443/verbalynx/api", "" },
        { "http://[::1]:8089", "http://[::1]:8089", "" },
        { "http://[fe80::1]", "http://[fe80::1]", "" },
        { "http://localhost", "http://localhost", "" },
        { "ftp://example.org", nullptr, "http" },
        { "example.org", nullptr, "http" },
        { "https://", nullptr, "host" },
        { "https://:8089", nullptr, "host" },
        { "https:///path", nullptr, "host" },
        { "http://user:secret@example.org", nullptr, "password" },
        { "https://example.org/?q=1", nullptr, "query" },
        { "https://example.org/#top", nullptr, "fragment" },
        { "https://example.org:0", nullptr, "port" },
        { "https://example.org:65536", nullptr, "port" },
        { "https://example.org:80a", nullptr, "port" },
        { "https://example.org:", nullptr, "port" },
        { "https://exa mple.org", nullptr, "white space" },
        { "https://ex\xc3\xa4mple.org", nullptr, "ASCII" },
        { "https://example..org", nullptr, "host" },
        { "https://example.org\\evil", nullptr, "user name" },
        { "https://exa_mple.org", nullptr, "host" },
        { "https://example.org/a b", nullptr, "white space" },
        { "https://example.org/a;b", nullptr, "path" },
        { "http://[::1", nullptr, "host" },
    };

    for (const auto& c : cases)
    {
        juce::String base, reason;
        const bool taken = parseServiceBase (juce::String::fromUTF8 (c.text), base, reason);
        EXPECT_EQ (taken, c.base != nullptr) << c.text << ": " << reason;

        if (c.base != nullptr)
            EXPECT_EQ (base, c.base) << c.text;
        else
            EXPECT_TRUE (reason.contains (c.reason)) << c.text << ": " << reason;
    }
}

TEST (ServiceAddress, TheSettingOverridesTheBuildsServiceAndDictionaryAddresses)
{
    RecordingLogger log;
    const auto built = ServiceEndpoints::fromBuildConfiguration();

    juce::PropertySet settings (true);
    EXPECT_EQ (configuredServiceBase (settings), "");
    EXPECT_EQ (ServiceEndpoints::fromSettings (settings).serviceBase, built.serviceBase);

    settings.setValue ("serviceaddress", "https://translate.example.org/"); // any letter case, as in the file
    const auto endpoints = ServiceEndpoints::fromSettings (settings);
    EXPECT_EQ (endpoints.serviceBase, "https://translate.example.org");
    EXPECT_EQ (endpoints.dictionaryBase, "https://translate.example.org");
    EXPECT_EQ (endpoints.apiKey, built.apiKey);
    EXPECT_EQ (endpoints.referer, built.referer);
    EXPECT_TRUE (detectionUrl (endpoints, "x").startsWith ("https://translate.example.org/ajax/services/language/detect?"));
    EXPECT_TRUE (log.lines.isEmpty());

    settings.setValue ("ServiceAddress", "   ");
    EXPECT_EQ (ServiceEndpoints::fromSettings (settings).serviceBase, built.serviceBase);
    EXPECT_TRUE (log.lines.isEmpty());
}

TEST (ServiceAddress, ARefusedValueLeavesTheBuildsAddressesWithOneLogLine)
{
    RecordingLogger log;
    const auto built = ServiceEndpoints::fromBuildConfiguration();
    juce::PropertySet settings (true);
    settings.setValue ("ServiceAddress", "http://user:hunter2@example.org");

    const auto endpoints = ServiceEndpoints::fromSettings (settings);

    EXPECT_EQ (endpoints.serviceBase, built.serviceBase);
    EXPECT_EQ (endpoints.dictionaryBase, built.dictionaryBase);
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].contains ("\"ServiceAddress\" is refused because it must not hold a user name, password"))
        << log.lines[0];
    EXPECT_FALSE (log.lines[0].contains ("hunter2")) << "the value may hold a secret";
}

TEST (ServiceAddress, HttpsPagesForTheBrowser)
{
    const struct
    {
        const char* address;
        bool https;
    } cases[] = {
        { "https://verbalynx.example/download", true }, { "HTTPS://verbalynx.example", true },
        { "https://verbalynx.example:8443/d?lang=de", true }, { "http://verbalynx.example/download", false },
        { "https:///download", false }, { "https://", false }, { "https://:443/", false },
        { "", false }, { "https://host name/", false }, { "ftp://verbalynx.example", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isHttpsAddress (c.address), c.https) << c.address;
}
