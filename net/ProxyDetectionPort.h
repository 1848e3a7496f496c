#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Internet Explorer's proxy configuration of the current user, as WinHTTP
// reports it.
struct IeProxyConfig
{
    bool autoDetect = false;      // "Automatically detect settings"
    juce::String autoConfigUrl;   // the configuration script's address, if any
    juce::String proxyList;       // the manual proxy list, if any
};

// What WinHTTP's automatic discovery answered for one address.
struct AutoProxyAnswer
{
    bool hasProxyList = false;    // false: a direct connection
    juce::String proxyList;
};

// WinHTTP's own time-outs for the discovery session, in milliseconds: name
// resolution, connecting, sending, each wait for data, and the wait for the
// head of the answer (90 s by default). They bound fetching the
// configuration script; discovery runs on the message thread, so they are
// kept short. (Wine 8 fetches the script in a session of its own and does
// not see them.)
struct AutoProxyTimeouts
{
    int resolve = 5000;
    int connect = 5000;
    int send = 5000;
    int receive = 10000;
    int receiveResponse = 10000;
};

// What the proxy detection asks of the system: the default browser in the
// registry, the files of the browser's profile, Internet Explorer's settings
// and WinHTTP's automatic discovery. ProxyDetectionPortWin32 is the real one;
// tests use fakes.
class ProxyDetectionPort
{
public:
    virtual ~ProxyDetectionPort() = default;

    // The default value of HKEY_CLASSES_ROOT\http\shell\open\command. False
    // when it cannot be read or is not of type REG_SZ.
    virtual bool readDefaultBrowserCommand (juce::String& command) = 0;

    // The user's application-data folder (CSIDL_APPDATA); false when unknown.
    virtual bool applicationDataFolder (juce::String& folder) = 0;

    // The whole file. False when it does not exist, cannot be read or is
    // larger than maxBytes (a file that size is not the one we look for).
    virtual bool readFile (const juce::String& path, size_t maxBytes, std::string& contents) = 0;

    // WinHttpGetIEProxyConfigForCurrentUser; false when it fails.
    virtual bool readIeProxyConfig (IeProxyConfig& config) = 0;

    // WinHTTP's automatic discovery, within one session: opened (user agent
    // "verbalynx", no proxy, the time-outs above), used, then closed.
    virtual bool openAutoProxySession() = 0;
    // WinHttpDetectAutoProxyConfigUrl by DHCP and DNS.
    virtual bool detectAutoConfigUrl (juce::String& url) = 0;
    // WinHttpGetProxyForUrl for `url`: with an empty autoConfigUrl by
    // automatic detection (DHCP and DNS), otherwise with that script. Both
    // log on automatically when the script's server asks.
    virtual bool getProxyForUrl (const juce::String& url, const juce::String& autoConfigUrl, AutoProxyAnswer& answer) = 0;
    virtual void closeAutoProxySession() = 0;
};
} // namespace verbalynx
