#pragma once

#include <string_view>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The kind of entry a detected proxy came from. The better kind wins when
// several are offered (see proxyRankPreference); rankNothing means that no
// proxy was found.
enum ProxyRank : int
{
    rankNothing = 0,
    rankSecure = 1,  // an https entry, or Firefox's "ssl" and "http" settings
    rankSocks = 2,   // a socks entry, or Firefox's "socks" setting
    rankOther = 3    // any other or no scheme, or Firefox's shared settings
};

// How much an entry of the given rank is wanted: 3 for rankSecure, 2 for
// rankSocks, 1 for rankOther, 0 for nothing (and for unknown values).
int proxyRankPreference (int rank) noexcept;

// Picks the most preferred entry of a proxy list as Internet Explorer and
// WinHTTP write it: entries separated by spaces, ";" or tabs, each
// "[scheme=]host:port". The port is a C integer of any base (0x50, 070),
// reduced to 16 bits. Entries without a host, without a port, with anything
// after the port or longer than 1023 bytes are skipped. An entry replaces
// host, port and rank only when its rank is strictly preferred to the current
// one, so among equals the first stays. True when rank is not rankNothing
// afterwards.
bool parseProxyList (std::string_view list, juce::String& host, int& port, int& rank);
bool parseProxyList (const juce::String& list, juce::String& host, int& port, int& rank);
} // namespace verbalynx
