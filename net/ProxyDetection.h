#pragma once

#include <juce_core/juce_core.h>

#include "net/FirefoxPrefs.h"
#include "net/ProxyDetectionPort.h"
#include "net/ProxyList.h"

namespace verbalynx
{
// One detection's findings: the proxy (rank rankNothing while none is found)
// and what the browser settings ask of the automatic discovery.
struct ProxyDetection
{
    juce::String host;
    int port = 0;
    int rank = rankNothing;
    juce::String autoConfigUrl;
    bool autoDetect = false;
};

// Finds the proxy the user's browser uses: Firefox's settings when Firefox is
// the default browser, else Internet Explorer's; then WinHTTP's automatic
// discovery when those settings ask for it. Sets rank, and host and port
// when a proxy was found; rank is rankNothing when nothing was found or any
// step failed (a failed discovery also drops a proxy the manual settings
// named), and host and port then keep what they held. The caller decides by
// rank. `testUrl` is the address the discovery asks about. False when a step
// failed.
bool detectProxy (ProxyDetectionPort& system, const juce::String& testUrl,
                  juce::String& host, int& port, int& rank);

// The steps of detectProxy, each on the findings so far.

// True when the default browser's command names firefox.exe (in any case).
bool isFirefoxDefaultBrowser (ProxyDetectionPort& system);

// Takes Internet Explorer's settings: the discovery flags and the best entry
// of the manual proxy list. False when the settings cannot be read.
bool readIeProxySettings (ProxyDetectionPort& system, ProxyDetection& found);

// The folder of Firefox's profile from %APPDATA%\Mozilla\Firefox\profiles.ini.
bool findFirefoxProfile (ProxyDetectionPort& system, juce::String& profileFolder);

// Reads the proxy preferences of a prefs.js; false when the file is missing,
// empty or too large.
bool readFirefoxPrefs (ProxyDetectionPort& system, const juce::String& file, ProxyPrefs& prefs);

// Applies Firefox's proxy preferences: "type" 1 (manual) names the proxy,
// 2 a configuration script, 4 automatic detection; any other type finds
// nothing. False when the profile or its prefs.js cannot be read.
bool detectFromFirefox (ProxyDetectionPort& system, ProxyDetection& found);
void applyFirefoxPrefs (const ProxyPrefs& prefs, ProxyDetection& found);

// Asks WinHTTP's automatic discovery for the proxy of `testUrl`: first by
// detection, then, if that fails, with the configuration script (found by
// detection or named by the settings). A direct answer leaves the findings
// as they are. False when the session cannot be opened or both ways fail.
bool queryAutoProxy (ProxyDetectionPort& system, const juce::String& testUrl, ProxyDetection& found);
} // namespace verbalynx
