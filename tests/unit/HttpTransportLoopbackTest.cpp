// The transport with the system's libcurl against loopback servers, under the
// sanitizers. The Windows build runs the same cases with libcurl.dll from the
// data folder (tests/wine/HttpTransportLoopbackTest.cpp).

#if ! defined (_WIN32)

 #include <dlfcn.h>
 #include <cstdlib>
 #include <initializer_list>

 #include "engine/CurlEntryPoints.h"

namespace verbalynx::test
{
CurlEntryPoints loopbackCurlEntryPoints()
{
    // Loaded once and never unloaded, so libcurl's global state stays
    // reachable for the leak checker.
    static void* const library = dlopen ("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    verbalynx::CurlEntryPoints entryPoints;

    if (library != nullptr)
    {
        entryPoints.init = reinterpret_cast<verbalynx::CurlEntryPoints::Init> (dlsym (library, "curl_easy_init"));
        entryPoints.setopt = reinterpret_cast<verbalynx::CurlEntryPoints::Setopt> (dlsym (library, "curl_easy_setopt"));
        entryPoints.perform = reinterpret_cast<verbalynx::CurlEntryPoints::Perform> (dlsym (library, "curl_easy_perform"));
        entryPoints.cleanup = reinterpret_cast<verbalynx::CurlEntryPoints::Cleanup> (dlsym (library, "curl_easy_cleanup"));
    }

    return entryPoints;
}

// libcurl also takes a proxy from the environment; the tests decide alone.
void clearProxyEnvironment()
{
    for (auto* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
        unsetenv (name);
}
} // namespace verbalynx::test

 #include "tests/unit/HttpTransportLoopbackCases.h"

#endif
