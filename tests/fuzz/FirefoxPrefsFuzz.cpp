// prefs.js files as other programs may leave them: any bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/FirefoxPrefs.h"
#include "net/ProxyDetection.h"

// Parses the bytes as preferences, applies them to a fresh ProxyDetection and aborts when either
// result breaks its rules.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace verbalynx;

    const std::string_view text (reinterpret_cast<const char*> (data), size);
    ProxyPrefs prefs;

    // Only empty input may return false; garbage must still parse.
    if (parseFirefoxPrefs (text, prefs) != (size > 0))
        std::abort();

    ProxyDetection found;
    applyFirefoxPrefs (prefs, found);

    // A rank above rankNothing needs a host.
    if (found.rank < rankNothing || found.rank > rankOther || (found.rank != rankNothing && found.host.isEmpty()))
        std::abort();

    return 0;
}
