#pragma once

#include <juce_core/juce_core.h>

#include "engine/CurlEntryPoints.h"
#include "engine/HttpClient.h"

namespace verbalynx
{
// The proxy configuration the transport sends its requests through.
struct ProxySettings
{
    bool useProxy = false;
    bool requiresAuthentication = false;
    juce::String host;
    juce::String port;     // as entered; converted to a number when used
    juce::String user;
    juce::String password; // clear text; never logged
    // A password is stored that cannot be unprotected here (another user's
    // or machine's): no credentials are sent at all, and the proxy page
    // asks for the password again.
    bool storedPasswordUnreadable = false;
};

// Copies the six proxy keys from the settings store. The password is stored
// protected, so it is read through `readPassword`, which the settings store
// supplies; it answers false, with an empty password, when the stored one
// cannot be read. Without a reader the "Password" value is taken as it is.
using PasswordReader = bool (*) (const juce::PropertySet&, juce::String& password);
void applyProxySettings (const juce::PropertySet& settings, ProxySettings& proxy, PasswordReader readPassword = nullptr);

// The proxy port as libcurl wants it: the leading decimal number of the text
// (after white space), 0 when there is none, capped so it cannot overflow.
long proxyPortNumber (const juce::String& port);

// Time limits of a request, in seconds, and how far it follows redirects.
struct TransportTimeLimits
{

    long firstRequest = 3;  // overall, until some request has succeeded
    long connect = 10;      // connecting, for every request
    long request = 20;      // overall, for later text requests
    long download = 600;    // overall, for later requests into a byte sink
    long stall = 20;        // abort when less than one byte a second arrives for this long
    // Redirects followed before the request fails: a server that redirects
    // in a circle must not hold the request until its time limit.
    long redirects = 20;
};
} // namespace verbalynx

//==============================================================================
// The program's only HTTP client: blocking GET requests over one libcurl easy
// handle, with the proxy from the settings, a fixed user agent and time limits.
// libcurl is bound at run time; the platform adapter resolves the entry points.
// Used from the message thread only.
class HttpTransport : public verbalynx::HttpClient
{
public:
    static constexpr const char* userAgent = "verbalynx-translator/1.1";

    explicit HttpTransport (const verbalynx::CurlEntryPoints& entryPoints,
                            const verbalynx::TransportTimeLimits& limits = {});
    ~HttpTransport() override;

    // False when libcurl is missing or gave no handle: every request then
    // returns transportNoLibrary.
    bool isUsable() const noexcept { return handle != nullptr; }

    // True until a request has succeeded; selects the short first limit.
    bool isFirstRequestPending() const noexcept { return firstRequestPending; }

    juce::String get (const juce::String& url, const juce::String& referer,
                      int& resultCode, juce::MemoryBlock* sink = nullptr) override;

    // Loaded by applyProxySettings before the first request. The options are
    // set on the reused handle and never cleared, so a change needs a restart.
    verbalynx::ProxySettings proxy;

private:
    verbalynx::CurlEntryPoints curl;
    verbalynx::TransportTimeLimits limits;
    bool firstRequestPending = true;
    void* handle = nullptr;
    juce::MemoryBlock response;

    JUCE_DECLARE_NON_COPYABLE (HttpTransport)
};
