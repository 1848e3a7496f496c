/*
 * Works out the proxy of the user's browser in two stages that collect their findings in one
 * ProxyDetection. detectProxy first reads either Firefox's preferences or Internet Explorer's
 * settings; if these ask for detection or name a script, queryAutoProxy then puts the question to
 * WinHTTP. The system is reached only through the ProxyDetectionPort passed in, and the caller's
 * host and port are written at the very end.
 */
#include "ProxyDetection.h"

#include <string>

#include "net/FirefoxProfile.h"

namespace verbalynx
{
bool isFirefoxDefaultBrowser (ProxyDetectionPort& system)
{
    juce::String command;
    // The value is a whole command line, with a path and perhaps arguments, so the program name is
    // searched for rather than compared.
    return system.readDefaultBrowserCommand (command)
        && command.toLowerCase().contains ("firefox.exe");
}

bool readIeProxySettings (ProxyDetectionPort& system, ProxyDetection& found)
{
    IeProxyConfig config;
    if (! system.readIeProxyConfig (config))
        return false;

    if (config.autoDetect)
        found.autoDetect = true;

    if (config.autoConfigUrl.isNotEmpty())
        found.autoConfigUrl = config.autoConfigUrl;

    if (config.proxyList.isNotEmpty())
        parseProxyList (config.proxyList, found.host, found.port, found.rank);

    // True says that the settings could be read, not that they name a proxy; found.rank tells
    // that.
    return true;
}

bool findFirefoxProfile (ProxyDetectionPort& system, juce::String& folder)
{
    juce::String appData;
    // With an empty folder the path below would start at the root of the current drive.
    if (! system.applicationDataFolder (appData) || appData.isEmpty())
        return false;

    const auto firefoxFolder = appData + "\\Mozilla\\Firefox";
    std::string text;
    if (! system.readFile (firefoxFolder + "\\profiles.ini", largestProfilesIni, text))
        return false;

    FirefoxProfileEntry profile;
    if (! findProfileInProfilesIni (text, profile))
        return false;

    folder = profileFolder (firefoxFolder, profile);
    return true;
}

bool readFirefoxPrefs (ProxyDetectionPort& system, const juce::String& file, ProxyPrefs& prefs)
{
    std::string text;
    return system.readFile (file, largestPrefsFile, text) && parseFirefoxPrefs (text, prefs);
}

void applyFirefoxPrefs (const ProxyPrefs& prefs, ProxyDetection& found)
{
    // A missing "type" reads as empty text, matches no branch and leaves the findings untouched.
    const auto type = prefs.text ("type");

    if (type == "1")
    {
        // Manual settings, each later one overriding the earlier ones. A
        // setting without a host names no proxy and overrides nothing.
        const auto take = [&] (int rank, const char* hostPref, const char* portPref)
        {
            const auto host = prefs.text (hostPref);
            if (host.isEmpty())
                return;

            found.rank = rank;
            found.host = host;
            found.port = prefs.integer (portPref);
        };

        // The order of these calls sets the precedence: with hosts for "socks" and "ssl" but none
        // for "http", the ssl host replaces the socks one and the rank ends as rankSecure.
        if (prefs.contains ("socks"))
            take (rankSocks, "socks", "socks_port");

        if (prefs.text ("share_proxy_settings") == "true")
            take (rankOther, "http", "http_port");

        if (prefs.contains ("ssl"))
            take (rankSecure, "ssl", "ssl_port");

        if (prefs.contains ("http"))
            take (rankSecure, "http", "http_port");
    }
    else if (type == "2")
    {
        found.autoConfigUrl = prefs.text ("autoconfig_url");
    }
    else if (type == "4")
    {
        found.autoDetect = true;
    }
}

bool detectFromFirefox (ProxyDetectionPort& system, ProxyDetection& found)
{
    juce::String folder;
    if (! findFirefoxProfile (system, folder))
        return false;

    ProxyPrefs prefs;
    if (! readFirefoxPrefs (system, folder + "\\prefs.js", prefs))
        return false;

    applyFirefoxPrefs (prefs, found);
    return true;
}

bool queryAutoProxy (ProxyDetectionPort& system, const juce::String& testUrl, ProxyDetection& found)
{
    if (! system.openAutoProxySession())
        return false;

    // A script named by the settings is kept; only without one is an address looked for, and it
    // serves just the second attempt below.
    if (found.autoConfigUrl.isEmpty())
    {
        juce::String detected;
        if (system.detectAutoConfigUrl (detected))
            found.autoConfigUrl = detected;
    }

    AutoProxyAnswer answer;
    bool ok = system.getProxyForUrl (testUrl, {}, answer);

    // Detection found nothing usable: the script the settings name (or that
    // detection reported) may still answer.
    if (! ok && found.autoConfigUrl.isNotEmpty())
    {
        // Drops whatever the failed first attempt may have left in the answer.
        answer = {};
        ok = system.getProxyForUrl (testUrl, found.autoConfigUrl, answer);
    }

    bool result = ok;

    // With a list, success depends on parseProxyList; a direct answer skips it and stays a
    // success.
    if (ok && answer.hasProxyList)
        result = parseProxyList (answer.proxyList, found.host, found.port, found.rank);

    // Once the session is open, every path must reach this call, so no early return belongs above
    // it.
    system.closeAutoProxySession();
    return result;
}

bool detectProxy (ProxyDetectionPort& system, const juce::String& testUrl,
                  juce::String& host, int& port, int& rank)
{
    ProxyDetection found;

    // When Firefox is the default browser its settings count alone, even
    // when they cannot be read.
    bool ok = isFirefoxDefaultBrowser (system) ? detectFromFirefox (system, found)
                                               : readIeProxySettings (system, found);

    if (ok && (found.autoDetect || found.autoConfigUrl.isNotEmpty()))
        ok = queryAutoProxy (system, testUrl, found);

    rank = ok ? found.rank : int (rankNothing);

    // Host and port keep what they held unless a proxy was found.
    if (rank != rankNothing)
    {
        host = found.host;
        port = found.port;
    }

    // True together with rankNothing means that the steps worked but no proxy is in use.
    return ok;
}
} // namespace verbalynx
