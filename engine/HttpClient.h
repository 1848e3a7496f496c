#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Result codes of an HTTP request.
enum TransportError
{
    transportOk = 0,
    transportRequestFailed = 1,
    transportNoLibrary = 2
};

// The blocking HTTP GET that the service requests and the update check use.
// HttpTransport is the real one; tests record the URLs with a fake.
class HttpClient
{
public:
    virtual ~HttpClient() = default;

    // Fetches `url`, sending `referer`. resultCode receives a TransportError.
    // With a sink the whole body is appended to it and the result is empty;
    // without one the body is returned as text (UTF-8, up to a zero byte).
    // The HTTP status is not looked at: an error page is a body like any other.
    virtual juce::String get (const juce::String& url, const juce::String& referer,
                              int& resultCode, juce::MemoryBlock* sink = nullptr) = 0;
};
} // namespace verbalynx
