// The detection's decisions (which browser's settings, when to ask WinHTTP's
// discovery, what a failure cancels) against a stand-in for the registry,
// the files and WinHTTP. The real ones are exercised under Wine in
// tests/wine/ProxyDetectionTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CaseName.h"
#include "FirefoxFixtures.h"
#include "net/ProxyDetection.h"

using namespace verbalynx;

namespace
{
const juce::String appData ("C:\\users\\u\\AppData\\Roaming");
const juce::String firefoxFolder = appData + "\\Mozilla\\Firefox";
const juce::String testUrl ("http://verbalynx.example/");
const juce::String firefoxCommand ("\"C:\\Program Files\\Mozilla Firefox\\FIREFOX.EXE\" -osint -url \"%1\"");

// The system as the detection sees it. Every call is recorded in order.
class FakeSystem : public ProxyDetectionPort
{
public:
    std::optional<juce::String> browserCommand;
    bool appDataKnown = true;
    std::map<juce::String, std::string> files;
    std::optional<IeProxyConfig> ie = IeProxyConfig {};
    bool sessionOpens = true;
    std::optional<juce::String> detectedScript;
    // Answers of getProxyForUrl by script address; "" stands for detection.
    std::map<juce::String, AutoProxyAnswer> answers;

    std::vector<std::string> calls;
    bool sessionOpen = false;

    bool readDefaultBrowserCommand (juce::String& command) override
    {
        calls.push_back ("registry");
        if (! browserCommand)
            return false;
        command = *browserCommand;
        return true;
    }

    bool applicationDataFolder (juce::String& folder) override
    {
        folder = appData;
        return appDataKnown;
    }

    bool readFile (const juce::String& path, size_t maxBytes, std::string& contents) override
    {
        calls.push_back ("read " + path.toStdString());
        const auto found = files.find (path);
        if (found == files.end() || found->second.size() > maxBytes)
            return false;
        contents = found->second;
        return true;
    }

    bool readIeProxyConfig (IeProxyConfig& config) override
    {
        calls.push_back ("ie");
        if (! ie)
            return false;
        config = *ie;
        return true;
    }

    bool openAutoProxySession() override
    {
        calls.push_back ("open");
        sessionOpen = sessionOpens;
        return sessionOpens;
    }

    bool detectAutoConfigUrl (juce::String& url) override
    {
        EXPECT_TRUE (sessionOpen);
        calls.push_back ("detect");
        if (! detectedScript)
            return false;
        url = *detectedScript;
        return true;
    }

    bool getProxyForUrl (const juce::String& url, const juce::String& script, AutoProxyAnswer& answer) override
    {
        EXPECT_TRUE (sessionOpen);
        EXPECT_EQ (url, testUrl);
        calls.push_back ("proxy for url" + (script.isEmpty() ? std::string() : " with " + script.toStdString()));
        const auto found = answers.find (script);
        if (found == answers.end())
            return false;
        answer = found->second;
        return true;
    }

    void closeAutoProxySession() override
    {
        calls.push_back ("close");
        sessionOpen = false;
    }

    void useFirefox (const std::string& prefs, const std::string& profilesIni = test::profilesIniClassic)
    {
        browserCommand = firefoxCommand;
        files[firefoxFolder + "\\profiles.ini"] = profilesIni;
        files[firefoxFolder + "\\Profiles/k2j8x7qa.default\\prefs.js"] = prefs;
    }
};

AutoProxyAnswer proxyList (const char* list) { return { true, list }; }
AutoProxyAnswer direct() { return { false, {} }; }

struct Outcome
{
    bool ok = false;
    juce::String host;
    int port = 0;
    int rank = rankNothing;
};

Outcome detect (FakeSystem& system)
{
    Outcome o;
    o.ok = detectProxy (system, testUrl, o.host, o.port, o.rank);
    EXPECT_FALSE (system.sessionOpen) << "the discovery session is closed again";
    return o;
}

std::string prefsLine (const std::string& name, const std::string& value)
{
    return "user_pref(\"network.proxy." + name + "\", " + value + ");\n";
}

//==============================================================================
TEST (ProxyDetection, FirefoxIsTheDefaultBrowserWhenItsCommandNamesFirefoxExe)
{
    const struct { std::optional<juce::String> command; bool firefox; } cases[] = {
        { firefoxCommand, true },
        { juce::String ("firefox.exe"), true },
        { juce::String ("\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" %1"), false },
        { juce::String ("C:\\firefox\\firefox.com"), false },
        { std::nullopt, false }, // missing, or not REG_SZ
    };

    for (const auto& c : cases)
    {
        FakeSystem system;
        system.browserCommand = c.command;
        EXPECT_EQ (isFirefoxDefaultBrowser (system), c.firefox) << c.command.value_or ("(none)");
    }
}

TEST (ProxyDetection, FirefoxManualSettingsWithHttpAndSsl)
{
    FakeSystem system;
    system.useFirefox (test::prefsWithManualProxy);
    system.ie = IeProxyConfig { false, {}, "https=ie:1" };

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "proxy.example.org");
    EXPECT_EQ (o.port, 3128);
    EXPECT_EQ (o.rank, rankSecure);
    EXPECT_EQ (std::count (system.calls.begin(), system.calls.end(), "ie"), 0) << "Internet Explorer is not asked";
}

struct FirefoxCase
{
    const char* name;
    std::string prefs;
    const char* host;
    int port;
    int rank;
};

const FirefoxCase firefoxCases[] = {
    { "socks alone", prefsLine ("type", "1") + prefsLine ("socks", "\"s\"") + prefsLine ("socks_port", "1080"), "s", 1080, rankSocks },
    { "ssl beats socks", prefsLine ("type", "1") + prefsLine ("socks", "\"s\"") + prefsLine ("ssl", "\"t\"") + prefsLine ("ssl_port", "443"), "t", 443, rankSecure },
    { "http beats ssl", prefsLine ("type", "1") + prefsLine ("ssl", "\"t\"") + prefsLine ("http", "\"h\"") + prefsLine ("http_port", "80"), "h", 80, rankSecure },
    { "shared settings with http", prefsLine ("type", "1") + prefsLine ("share_proxy_settings", "true") + prefsLine ("http", "\"h\"") + prefsLine ("http_port", "8080"), "h", 8080, rankSecure },
    { "shared settings without http keep socks", prefsLine ("type", "1") + prefsLine ("share_proxy_settings", "true") + prefsLine ("socks", "\"s\"") + prefsLine ("socks_port", "9050"), "s", 9050, rankSocks },
    { "a missing port reads as 0", prefsLine ("type", "1") + prefsLine ("http", "\"h\""), "h", 0, rankSecure },
    { "manual type without a proxy", prefsLine ("type", "1"), "", 0, rankNothing },
    { "type 0, no proxy", prefsLine ("type", "0") + prefsLine ("http", "\"h\"") + prefsLine ("http_port", "80"), "", 0, rankNothing },
    { "type 5, system settings", prefsLine ("type", "5") + prefsLine ("http", "\"h\"") + prefsLine ("http_port", "80"), "", 0, rankNothing },
    { "no type", prefsLine ("http", "\"h\"") + prefsLine ("http_port", "80"), "", 0, rankNothing },
};

class FirefoxCases : public ::testing::TestWithParam<FirefoxCase> {};

TEST_P (FirefoxCases, ManualSettingsInTheirOrder)
{
    const auto& c = GetParam();
    FakeSystem system;
    system.useFirefox (c.prefs);

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.rank, c.rank);
    EXPECT_EQ (o.host, c.host);
    EXPECT_EQ (o.port, c.port);
    EXPECT_EQ (std::count (system.calls.begin(), system.calls.end(), "open"), 0) << "no discovery asked for";
}

INSTANTIATE_TEST_SUITE_P (All, FirefoxCases, ::testing::ValuesIn (firefoxCases),
                          [] (const auto& info) { return test::caseName (info.param.name); });

TEST (ProxyDetection, FirefoxConfigurationScript)
{
    FakeSystem system;
    system.useFirefox (prefsLine ("type", "2") + prefsLine ("autoconfig_url", "\"http://config.example/proxy.pac\""));
    system.answers["http://config.example/proxy.pac"] = proxyList ("PAC:8000");

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "PAC");
    EXPECT_EQ (o.port, 8000);
    EXPECT_EQ (o.rank, rankOther);
    // The named script is asked after detection failed; no script is looked
    // for, as the settings name one.
    const std::vector<std::string> discovery (system.calls.end() - 4, system.calls.end());
    EXPECT_EQ (discovery, (std::vector<std::string> { "open", "proxy for url", "proxy for url with http://config.example/proxy.pac", "close" }));
}

TEST (ProxyDetection, FirefoxAutomaticDetection)
{
    FakeSystem system;
    system.useFirefox (prefsLine ("type", "4"));
    system.answers[""] = proxyList ("wpad-proxy:3128");

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "wpad-proxy");
    EXPECT_EQ (o.rank, rankOther);
}

TEST (ProxyDetection, UnreadableFirefoxSettingsFindNothingAndLeaveInternetExplorerAlone)
{
    const struct { const char* name; std::function<void (FakeSystem&)> spoil; } cases[] = {
        { "no application-data folder", [] (FakeSystem& s) { s.appDataKnown = false; } },
        { "no profiles.ini", [] (FakeSystem& s) { s.files.erase (firefoxFolder + "\\profiles.ini"); } },
        { "profiles.ini without a profile", [] (FakeSystem& s) { s.files[firefoxFolder + "\\profiles.ini"] = "[General]\n"; } },
        { "profiles.ini too large", [] (FakeSystem& s) { s.files[firefoxFolder + "\\profiles.ini"].append (2 * 1024 * 1024, ' '); } },
        { "no prefs.js", [] (FakeSystem& s) { s.files.erase (firefoxFolder + "\\Profiles/k2j8x7qa.default\\prefs.js"); } },
        { "empty prefs.js", [] (FakeSystem& s) { s.files[firefoxFolder + "\\Profiles/k2j8x7qa.default\\prefs.js"] = ""; } },
    };

    for (const auto& c : cases)
    {
        FakeSystem system;
        system.useFirefox (test::prefsWithManualProxy);
        system.ie = IeProxyConfig { false, {}, "https=ie:1" };
        c.spoil (system);

        juce::String host ("kept");
        int port = 1, rank = rankSecure;
        EXPECT_FALSE (detectProxy (system, testUrl, host, port, rank)) << c.name;
        EXPECT_EQ (rank, rankNothing) << c.name;
        EXPECT_EQ (host, "kept") << c.name;
        EXPECT_EQ (port, 1) << c.name;
        EXPECT_EQ (std::count (system.calls.begin(), system.calls.end(), "ie"), 0) << c.name;
    }
}

TEST (ProxyDetection, FirefoxProfileWithAnAbsolutePath)
{
    FakeSystem system;
    system.useFirefox ({}, "[Profile0]\nName=work\nIsRelative=0\nPath=D:\\Firefox\\work\nDefault=1\n");
    system.files["D:\\Firefox\\work\\prefs.js"] = prefsLine ("type", "1") + prefsLine ("http", "\"abs\"") + prefsLine ("http_port", "81");

    const auto o = detect (system);

    EXPECT_EQ (o.host, "abs");
    EXPECT_EQ (o.port, 81);
}

//==============================================================================
TEST (ProxyDetection, InternetExplorerManualList)
{
    FakeSystem system;
    system.browserCommand = juce::String ("\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" -nohome");
    system.ie = IeProxyConfig { false, {}, "http=a:80;https=b:443;socks=c:1080" };

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "b");
    EXPECT_EQ (o.port, 443);
    EXPECT_EQ (o.rank, rankSecure);
    EXPECT_EQ (system.calls, (std::vector<std::string> { "registry", "ie" }));
}

TEST (ProxyDetection, NothingConfiguredFindsNothing)
{
    FakeSystem system;

    juce::String host ("typed.example");
    int port = 3128, rank = -1;
    EXPECT_TRUE (detectProxy (system, testUrl, host, port, rank));
    EXPECT_EQ (rank, rankNothing);
    EXPECT_EQ (host, "typed.example");
    EXPECT_EQ (port, 3128);
}

TEST (ProxyDetection, InternetExplorerSettingsUnreadable)
{
    FakeSystem system;
    system.ie.reset();

    const auto o = detect (system);

    EXPECT_FALSE (o.ok);
    EXPECT_EQ (o.rank, rankNothing);
}

TEST (ProxyDetection, InternetExplorerConfigurationScript)
{
    FakeSystem system;
    system.ie = IeProxyConfig { false, "http://intranet/proxy.pac", {} };
    system.answers["http://intranet/proxy.pac"] = proxyList ("socks=s:1080;http=h:80");

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "s");
    EXPECT_EQ (o.rank, rankSocks);
}

TEST (ProxyDetection, DetectionFindsTheScriptAndUsesItWhenDetectionAloneFails)
{
    FakeSystem system;
    system.ie = IeProxyConfig { true, {}, {} };
    system.detectedScript = juce::String ("http://wpad/wpad.dat");
    system.answers["http://wpad/wpad.dat"] = proxyList ("https=w:8443");

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "w");
    EXPECT_EQ (o.rank, rankSecure);
    EXPECT_EQ (system.calls, (std::vector<std::string> { "registry", "ie", "open", "detect", "proxy for url",
                                                          "proxy for url with http://wpad/wpad.dat", "close" }));
}

TEST (ProxyDetection, DetectionAnsweringFirstIsTaken)
{
    FakeSystem system;
    system.ie = IeProxyConfig { true, "http://intranet/proxy.pac", {} };
    system.answers[""] = proxyList ("first:1");
    system.answers["http://intranet/proxy.pac"] = proxyList ("https=second:2");

    const auto o = detect (system);

    EXPECT_EQ (o.host, "first");
    EXPECT_EQ (system.calls, (std::vector<std::string> { "registry", "ie", "open", "proxy for url", "close" }));
}

TEST (ProxyDetection, AFailedDiscoveryCancelsTheManualProxy)
{
    const struct { const char* name; std::function<void (FakeSystem&)> setup; } cases[] = {
        { "detection finds nothing, no script", [] (FakeSystem&) {} },
        { "the script fails too", [] (FakeSystem& s) { s.ie->autoConfigUrl = "http://intranet/broken.pac"; } },
        { "no session", [] (FakeSystem& s) { s.sessionOpens = false; s.answers[""] = proxyList ("x:1"); } },
    };

    for (const auto& c : cases)
    {
        FakeSystem system;
        system.ie = IeProxyConfig { true, {}, "https=manual:443" };
        c.setup (system);

        juce::String host;
        int port = 0, rank = rankNothing;
        EXPECT_FALSE (detectProxy (system, testUrl, host, port, rank)) << c.name;
        EXPECT_EQ (rank, rankNothing) << c.name;
        EXPECT_TRUE (host.isEmpty()) << c.name;
        EXPECT_FALSE (system.sessionOpen) << c.name;
    }
}

TEST (ProxyDetection, DiscoveryAnswersAgainstTheManualProxy)
{
    const struct { const char* name; AutoProxyAnswer answer; bool ok; const char* host; int rank; } cases[] = {
        { "a direct answer keeps the manual proxy", direct(), true, "manual", rankOther },
        { "a preferred entry replaces it", proxyList ("https=pac:443"), true, "pac", rankSecure },
        { "an equal entry does not", proxyList ("pac:80"), true, "manual", rankOther },
        { "an unusable list keeps it", proxyList ("DIRECT"), true, "manual", rankOther },
    };

    for (const auto& c : cases)
    {
        FakeSystem system;
        system.ie = IeProxyConfig { true, {}, "manual:8080" };
        system.answers[""] = c.answer;

        const auto o = detect (system);
        EXPECT_EQ (o.ok, c.ok) << c.name;
        EXPECT_EQ (o.host, c.host) << c.name;
        EXPECT_EQ (o.rank, c.rank) << c.name;
    }
}

TEST (ProxyDetection, ADirectAnswerWithoutManualProxyFindsNothing)
{
    FakeSystem system;
    system.ie = IeProxyConfig { true, {}, {} };
    system.answers[""] = direct();

    const auto o = detect (system);

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.rank, rankNothing);
}

TEST (ProxyDetection, AnUnusableDiscoveryListWithoutManualProxyFails)
{
    FakeSystem system;
    system.ie = IeProxyConfig { true, {}, {} };
    system.answers[""] = proxyList ("no-port");

    const auto o = detect (system);

    EXPECT_FALSE (o.ok);
    EXPECT_EQ (o.rank, rankNothing);
}
} // namespace
