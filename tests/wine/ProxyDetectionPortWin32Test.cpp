// The proxy detection over the real registry, files and WinHTTP of the
// prefix: each case writes the browser settings it needs and puts back what
// was there before.

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>
#include <winhttp.h>

#include <optional>
#include <string>
#include <vector>

#include "BrowserSettings.h"
#include "net/FirefoxProfile.h"
#include "net/ProxyDetection.h"
#include "net/ProxyDetectionPortWin32.h"
#include "tests/unit/FirefoxFixtures.h"
#include "tests/unit/LoopbackHttpServer.h"

using namespace verbalynx;
using namespace browsersettings;

namespace
{
const juce::String testUrl ("http://verbalynx.example/");

// The starting values are ones no successful case here expects, so a field that the detection left
// alone can be told from one it set.
struct Outcome
{
    bool ok = false;
    juce::String host { "unchanged" };
    int port = -1;
    int rank = -1;
};

// Runs the detection without passing a port, so it reads the registry, files and WinHTTP settings
// that the test has just prepared.
Outcome detect()
{
    Outcome o;
    o.ok = detectProxy (testUrl, o.host, o.port, o.rank);
    return o;
}

//==============================================================================
TEST (ProxyDetectionWin32, DefaultBrowserCommandFromTheRegistry)
{
    DefaultBrowser browser;
    ProxyDetectionPortWin32 system;

    ASSERT_TRUE (browser.writeText (firefoxCommand));
    juce::String command;
    ASSERT_TRUE (system.readDefaultBrowserCommand (command));
    EXPECT_EQ (command, juce::String (firefoxCommand.c_str()));
    EXPECT_TRUE (isFirefoxDefaultBrowser (system));

    // Any other type than REG_SZ does not count.
    ASSERT_TRUE (browser.write (REG_EXPAND_SZ, firefoxCommand.c_str(), (firefoxCommand.size() + 1) * sizeof (wchar_t)));
    EXPECT_FALSE (system.readDefaultBrowserCommand (command));

    // A value stored without its closing zero is read as it stands.
    const std::wstring unterminated = L"firefox.exe";
    // The size leaves out the + 1 used for the closing zero above: 11 characters of two bytes each
    // make 22 bytes, and the reader must not run past them.
    ASSERT_TRUE (browser.write (REG_SZ, unterminated.data(), unterminated.size() * sizeof (wchar_t)));
    ASSERT_TRUE (system.readDefaultBrowserCommand (command));
    EXPECT_EQ (command, "firefox.exe");
}

TEST (ProxyDetectionWin32, FirefoxAsDefaultBrowser)
{
    DefaultBrowser browser;
    FirefoxFiles firefox;
    ASSERT_TRUE (browser.writeText (firefoxCommand));
    firefox.write ("profiles.ini", test::profilesIniClassic);
    // The folder name has to agree with the path in the fixture's profiles.ini, or the detection
    // does not get to this prefs.js.
    firefox.write ("Profiles/k2j8x7qa.default/prefs.js", test::prefsWithManualProxy);

    const auto o = detect();

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "proxy.example.org");
    EXPECT_EQ (o.port, 3128);
    EXPECT_EQ (o.rank, rankSecure);
}

TEST (ProxyDetectionWin32, FirefoxFilesThatAreNotFirefoxsFindNothing)
{
    std::string binary;
    // A fixed pattern, so a failure can be repeated. The factor is odd, so each run of 256 steps
    // yields all byte values, zeros and line ends included; it begins 13, 252, 235.
    for (int i = 0; i < 65536; ++i)
        binary += char ((i * 7919 + 13) & 0xff);

    const std::string validIni = test::profilesIniClassic;
    const std::string validPrefs = test::prefsWithManualProxy;

    // Each case spoils one of the two files and keeps the other valid. The huge files start with
    // valid content and add as many newlines as the limit allows, so they exceed it and only their
    // size speaks against them. The cut profiles.ini keeps "Path=" (5 characters) and 7 characters
    // of its value, too few to name the profile; the cut prefs.js ends just before the first proxy
    // host entry.
    const struct { const char* name; std::string profilesIni, prefs; } cases[] = {
        { "huge profiles.ini", validIni + std::string (largestProfilesIni, '\n'), validPrefs },
        { "binary profiles.ini", binary, validPrefs },
        { "truncated profiles.ini", validIni.substr (0, validIni.find ("Path=") + 12), validPrefs },
        { "huge prefs.js", validIni, validPrefs + std::string (largestPrefsFile, '\n') },
        { "binary prefs.js", validIni, binary },
        { "truncated prefs.js", validIni, validPrefs.substr (0, validPrefs.find ("network.proxy.http")) },
    };

    DefaultBrowser browser;
    ASSERT_TRUE (browser.writeText (firefoxCommand));

    for (const auto& c : cases)
    {
        // Created inside the loop so that each case works with its own pair of files.
        FirefoxFiles firefox;
        firefox.write ("profiles.ini", c.profilesIni);
        firefox.write ("Profiles/k2j8x7qa.default/prefs.js", c.prefs);

        const auto o = detect();
        EXPECT_EQ (o.rank, rankNothing) << c.name;
        // A rejected file must not leave a half-read host behind either.
        EXPECT_EQ (o.host, "unchanged") << c.name;
    }
}

TEST (ProxyDetectionWin32, ReadsAFileUpToTheLimitOnly)
{
    FirefoxFiles firefox;
    firefox.write ("limit.txt", "0123456789");
    const auto path = firefox.folder.getChildFile ("limit.txt").getFullPathName();
    ProxyDetectionPortWin32 system;
    std::string contents;

    // The limit is inclusive: ten bytes pass with a limit of 10. With a limit of 9 the read fails
    // as a whole instead of returning the first nine bytes.
    EXPECT_TRUE (system.readFile (path, 10, contents));
    EXPECT_EQ (contents, "0123456789");
    EXPECT_FALSE (system.readFile (path, 9, contents));
    EXPECT_FALSE (system.readFile (path + ".missing", 100, contents));
    EXPECT_FALSE (system.readFile ("relative\\limit.txt", 100, contents));
}

TEST (ProxyDetectionWin32, InternetExplorerSettings)
{
    DefaultBrowser browser;
    InternetExplorerSettings ie;
    // A default browser other than Firefox sends the detection to the Internet Explorer settings.
    ASSERT_TRUE (browser.writeText (L"\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" %1"));
    ASSERT_TRUE (ie.set (ie.direct | ie.useProxy, "http=a:80;https=b:443;socks=c:1080"));

    ProxyDetectionPortWin32 system;
    IeProxyConfig config;
    ASSERT_TRUE (system.readIeProxyConfig (config));
    EXPECT_FALSE (config.autoDetect);
    EXPECT_EQ (config.proxyList, "http=a:80;https=b:443;socks=c:1080");
    EXPECT_TRUE (config.autoConfigUrl.isEmpty());

    const auto o = detect();

    EXPECT_TRUE (o.ok);
    // Of the three entries the https one is taken, although http stands before it in the list, and
    // it gets the secure rank.
    EXPECT_EQ (o.host, "b");
    EXPECT_EQ (o.port, 443);
    EXPECT_EQ (o.rank, rankSecure);
}

TEST (ProxyDetectionWin32, ConfigurationScriptServedOnLoopback)
{
    // Each run asks for a script of its own: WinHTTP keeps a script it has
    // fetched for a while, by address.
    const auto path = "/proxy-" + std::to_string (GetTickCount()) + ".pac";
    // The test address has the host verbalynx.example, which matches *.example and gets the proxy.
    // Another host would get DIRECT, so the result also shows that the right host reached the
    // script.
    const std::string script =
        "function FindProxyForURL(url, host) {\n"
        "  if (shExpMatch(host, \"*.example\")) return \"PROXY pac.example:8123; DIRECT\";\n"
        "  return \"DIRECT\";\n"
        "}\n";
    test::LoopbackHttpServer server ("HTTP/1.1 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig\r\nContent-Length: "
                                     + std::to_string (script.size()) + "\r\nConnection: close\r\n\r\n" + script);
    ASSERT_TRUE (server.isListening());

    DefaultBrowser browser;
    InternetExplorerSettings ie;
    ASSERT_TRUE (browser.writeText (L"iexplore.exe"));
    ASSERT_TRUE (ie.set (ie.direct | ie.useScript, "", server.url (path)));

    const auto o = detect();

    EXPECT_TRUE (o.ok);
    EXPECT_EQ (o.host, "pac.example");
    EXPECT_EQ (o.port, 8123);
    // A proxy named by a script gets this rank, unlike the https entry of a manual list, which
    // gets rankSecure.
    EXPECT_EQ (o.rank, rankOther);

    const auto requests = server.requests();
    ASSERT_FALSE (requests.empty());
    // Searching backwards from position 0 is a test for "starts with". The space after the path
    // makes sure the whole path was asked for, and the request itself shows that the script was
    // fetched from this server.
    EXPECT_EQ (requests.front().rfind ("GET " + path + " ", 0), 0u) << requests.front();
}

TEST (ProxyDetectionWin32, AScriptThatCannotBeFetchedFindsNothing)
{
    // Declared before the port lookup, because Winsock has to be started before sockets can be
    // used.
    test::SocketLibrary sockets;
    const auto port = test::unusedLoopbackPort();
    DefaultBrowser browser;
    InternetExplorerSettings ie;
    ASSERT_TRUE (browser.writeText (L"iexplore.exe"));
    // Script and manual proxy are both switched on, so the result shows which one decides when the
    // script's address has no listener.
    ASSERT_TRUE (ie.set (ie.direct | ie.useProxy | ie.useScript, "https=manual:443",
                         "http://127.0.0.1:" + std::to_string (port) + "/missing-" + std::to_string (GetTickCount()) + ".pac"));

    const auto o = detect();

    EXPECT_FALSE (o.ok);
    EXPECT_EQ (o.rank, rankNothing) << "a failed discovery cancels the manual proxy";
    EXPECT_EQ (o.host, "unchanged");
}

TEST (ProxyDetectionWin32, TheDiscoverySessionCarriesItsTimeouts)
{
    // Five different values, in the order of the table below, so that two exchanged timeouts would
    // show up.
    ProxyDetectionPortWin32 system ({ 1100, 2200, 3300, 4400, 5500 });
    ASSERT_TRUE (system.openAutoProxySession());

    const struct { DWORD option; DWORD milliseconds; } expected[] = {
        { WINHTTP_OPTION_RESOLVE_TIMEOUT, 1100 },
        { WINHTTP_OPTION_CONNECT_TIMEOUT, 2200 },
        { WINHTTP_OPTION_SEND_TIMEOUT, 3300 },
        { WINHTTP_OPTION_RECEIVE_TIMEOUT, 4400 },
        { WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, 5500 },
    };

    for (const auto& e : expected)
    {
        // WinHTTP reads the size as the room available and writes back the length used, so it is
        // set afresh for each option.
        DWORD value = 0, size = sizeof (value);
        ASSERT_TRUE (WinHttpQueryOption (static_cast<HINTERNET> (system.autoProxySession()), e.option, &value, &size)) << e.option;
        EXPECT_EQ (value, e.milliseconds) << e.option;
    }

    system.closeAutoProxySession();
    // Closing must also clear the stored handle, so that a closed session cannot be taken for an
    // open one.
    EXPECT_EQ (system.autoProxySession(), nullptr);
}

TEST (ProxyDetectionWin32, NothingConfiguredFindsNothing)
{
    DefaultBrowser browser;
    ASSERT_TRUE (browser.writeText (L"iexplore.exe"));

    // No settings stored at all (WinHTTP then reports automatic detection,
    // which finds no script here), and settings that say "direct".
    for (const bool stored : { false, true })
    {
        // Each round has its own settings object, so the stored "direct" does not mix with the
        // round that removes the settings.
        InternetExplorerSettings ie;
        ASSERT_TRUE (stored ? ie.set (ie.direct, "") : ie.remove());

        const auto o = detect();

        EXPECT_EQ (o.rank, rankNothing) << stored;
        EXPECT_EQ (o.host, "unchanged") << stored;
        EXPECT_EQ (o.port, -1) << stored;
    }
}
} // namespace
