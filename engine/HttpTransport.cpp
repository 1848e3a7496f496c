#include "HttpTransport.h"

#include <cstring>

#include "engine/TimingLog.h"
#include "engine/Utf8Text.h"

namespace verbalynx
{
void applyProxySettings (const juce::PropertySet& settings, ProxySettings& proxy, PasswordReader readPassword)
{
    proxy.useProxy = settings.getBoolValue ("UseProxyServer", false);
    proxy.requiresAuthentication = settings.getBoolValue ("ProxyServerRequiresAuthentication", false);
    proxy.host = settings.getValue ("Proxyserver", {});
    proxy.port = settings.getValue ("Port", {});
    proxy.user = settings.getValue ("Username", {});
    proxy.password = {};
    proxy.storedPasswordUnreadable = readPassword != nullptr ? ! readPassword (settings, proxy.password) : false;

    if (readPassword == nullptr)
        proxy.password = settings.getValue ("Password", {});
}

long proxyPortNumber (const juce::String& port)
{
    auto text = port.getCharPointer();
    text.incrementToEndOfWhitespace();

    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = text.getAndAdvance() == '-';

    long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = juce::jmin (value * 10 + (long) (*text - '0'), 1000000L);

    return negative ? -value : value;
}
} // namespace verbalynx

namespace
{
// libcurl's write callback: appends the block to the stream it was given.
// The stream grows its buffer in large steps: growing it by each block of
// 16 KB would copy a download of some megabytes thousands of times. A block
// that cannot be stored ends the transfer as failed.
size_t appendToBlock (char* data, size_t size, size_t count, void* stream)
{
    const size_t bytes = size * count;
    return static_cast<juce::MemoryOutputStream*> (stream)->write (data, bytes) ? bytes : 0;
}
} // namespace

HttpTransport::HttpTransport (const verbalynx::CurlEntryPoints& entryPoints, const verbalynx::TransportTimeLimits& timeLimits)
    : curl (entryPoints), limits (timeLimits)
{
    if (curl.isComplete())
        handle = curl.init();
}

HttpTransport::~HttpTransport()
{
    if (handle != nullptr)
        curl.cleanup (handle);
}

juce::String HttpTransport::get (const juce::String& url, const juce::String& referer, int& resultCode, juce::MemoryBlock* sink)
{
    using namespace verbalynx::curl;

    if (handle == nullptr)
    {
        resultCode = verbalynx::transportNoLibrary;
        return {};
    }

    response = juce::MemoryBlock();
    juce::MemoryOutputStream received (response, false);

    // libcurl copies every string option, so the UTF-8 buffers need only
    // live until the call returns.
    curl.setopt (handle, optUrl, url.toRawUTF8());
    curl.setopt (handle, optHeader, 0L);
    curl.setopt (handle, optFollowLocation, 1L);
    curl.setopt (handle, optMaxRedirs, limits.redirects);
    curl.setopt (handle, optWriteFunction, &appendToBlock);
    curl.setopt (handle, optWriteData, &received);

    if (proxy.useProxy && proxy.host.isNotEmpty() && proxy.port.isNotEmpty())
    {
        curl.setopt (handle, optProxy, proxy.host.toRawUTF8());
        curl.setopt (handle, optProxyPort, verbalynx::proxyPortNumber (proxy.port));

        // Without its password the user name alone would go out, to no use.
        if (proxy.requiresAuthentication && ! proxy.storedPasswordUnreadable)
        {
            curl.setopt (handle, optProxyAuth, authBasic);
            curl.setopt (handle, optProxyUsername, proxy.user.toRawUTF8());
            curl.setopt (handle, optProxyPassword, proxy.password.toRawUTF8());
        }
    }

    curl.setopt (handle, optReferer, referer.toRawUTF8());
    curl.setopt (handle, optUserAgent, userAgent);

    // The short limit lets a start without network fail fast. Later requests
    // are bounded too: they block the message thread and with it the keyboard
    // hook, so a server that accepts and never answers must not hold them.
    const long overall = firstRequestPending ? limits.firstRequest
                                             : (sink != nullptr ? limits.download : limits.request);
    curl.setopt (handle, optTimeout, overall);
    curl.setopt (handle, optConnectTimeout, limits.connect);
    curl.setopt (handle, optLowSpeedLimit, 1L);
    curl.setopt (handle, optLowSpeedTime, limits.stall);

    // http and https only, and a request to an https address never follows
    // a redirect to plain http: what the address promised to keep private
    // never goes out in clear.
    const bool secure = url.startsWithIgnoreCase ("https:");
    curl.setopt (handle, optProtocols, "http,https");
    curl.setopt (handle, optRedirProtocols, secure ? "https" : "http,https");

    // https: the peer's certificate chain is checked against the system's
    // certificate store, with its host name; no setting turns that off. A
    // revoked certificate fails; one whose revocation cannot be checked (no
    // or an unreachable distribution point) does not, as in browsers.
    curl.setopt (handle, optSslVerifyPeer, 1L);
    curl.setopt (handle, optSslVerifyHost, 2L);
    curl.setopt (handle, optSslOptions, sslRevokeBestEffort);

    verbalynx::timing::mark ("request-start");
    const int performed = curl.perform (handle);
    verbalynx::timing::mark ("request-end");

    if (verbalynx::timing::isEnabled() && curl.getinfo != nullptr)
    {
        // Where the request's time went: a new connection, and its first byte.
        long connections = 0;
        long long connected = 0, firstByte = 0;
        curl.getinfo (handle, infoNewConnections, &connections);
        curl.getinfo (handle, infoConnectTime, &connected);
        curl.getinfo (handle, infoStartTransferTime, &firstByte);
        verbalynx::timing::note ("request-new-connections", static_cast<double> (connections));
        verbalynx::timing::note ("request-connected-after", static_cast<double> (connected) / 1000.0);
        verbalynx::timing::note ("request-first-byte-after", static_cast<double> (firstByte) / 1000.0);
    }
    received.flush(); // trims the response to what was received

    if (performed != 0)
    {
        resultCode = verbalynx::transportRequestFailed;
        return {};
    }

    firstRequestPending = false;
    resultCode = verbalynx::transportOk;

    if (sink != nullptr)
    {
        sink->append (response.getData(), response.getSize());
        return {};
    }

    return verbalynx::textFromUtf8Bytes (response.getData(), response.getSize());
}
