#pragma once

#include "net/ProxyDetectionPort.h"

namespace verbalynx
{
// The real detection port: the registry, the shell's application-data
// folder, files through JUCE and WinHTTP.
class ProxyDetectionPortWin32 : public ProxyDetectionPort
{
public:
    explicit ProxyDetectionPortWin32 (const AutoProxyTimeouts& timeouts = {});
    ~ProxyDetectionPortWin32() override;

    bool readDefaultBrowserCommand (juce::String& command) override;
    bool applicationDataFolder (juce::String& folder) override;
    bool readFile (const juce::String& path, size_t maxBytes, std::string& contents) override;
    bool readIeProxyConfig (IeProxyConfig& config) override;
    bool openAutoProxySession() override;
    bool detectAutoConfigUrl (juce::String& url) override;
    bool getProxyForUrl (const juce::String& url, const juce::String& autoConfigUrl, AutoProxyAnswer& answer) override;
    void closeAutoProxySession() override;

    // The open discovery session (an HINTERNET), null when none is open.
    void* autoProxySession() const noexcept { return session; }

private:
    AutoProxyTimeouts timeouts;
    void* session = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ProxyDetectionPortWin32)
};

// The detection the proxy page's detect button runs: detectProxy over the
// real system. Blocks the calling thread while WinHTTP's discovery runs
// (bounded by the time-outs of AutoProxyTimeouts for fetching the script).
bool detectProxy (const juce::String& testUrl, juce::String& host, int& port, int& rank);
} // namespace verbalynx
