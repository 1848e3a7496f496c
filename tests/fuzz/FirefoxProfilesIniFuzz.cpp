// profiles.ini files as other programs may leave them: any bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/FirefoxProfile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace verbalynx;

    FirefoxProfileEntry profile;
    if (findProfileInProfilesIni (std::string_view (reinterpret_cast<const char*> (data), size), profile))
    {
        // A path is one value: never empty, never more than its line.
        if (profile.path.isEmpty() || profile.path.containsAnyOf ("\r\n"))
            std::abort();
    }

    return 0;
}
