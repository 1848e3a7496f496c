#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The base address of the service (translation, detection, dictionary and
// update check all hang below it): "http://" or "https://", a host name, an
// IPv4 address or an [IPv6] address, optionally ":" and a port (1-65535),
// optionally a path of its own. No user name or password, query or fragment,
// no white space and only ASCII. On success `base` is the address with the
// scheme in lower case and without a trailing "/"; otherwise `reason` says
// what is wrong with it (it never repeats the text, which could hold a secret).
bool parseServiceBase (const juce::String& text, juce::String& base, juce::String& reason);

// True for an absolute https address with a host (a page may have a path
// and a query): "https://", then a host, no white space or control characters.
bool isHttpsAddress (const juce::String& address);

// The base address named by the "ServiceAddress" setting; empty when the
// setting is absent or empty, and the build's addresses stay. A value that
// parseServiceBase refuses gives an empty result as well, and one log line
// (juce::Logger, the debugger's output on Windows) saying why.
juce::String configuredServiceBase (const juce::PropertySet& settings);
} // namespace verbalynx
