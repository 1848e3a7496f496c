// Proxy lists as the system hands them over: any bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/ProxyList.h"

// Parses the bytes as a proxy list and aborts when the return value, rank, host and port
// contradict each other.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace verbalynx;

    juce::String host;
    int port = 0, rank = rankNothing;
    const bool found = parseProxyList (std::string_view (reinterpret_cast<const char*> (data), size), host, port, rank);

    // Success and a rank other than rankNothing must come together; port 0 passes even then.
    if (found != (rank != rankNothing) || rank < rankNothing || rank > rankOther
        || port < 0 || port > 0xffff || (found && host.isEmpty()))
        std::abort();

    return 0;
}
