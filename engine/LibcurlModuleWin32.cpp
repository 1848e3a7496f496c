/*
 * Loads the library, looks up the five curl_easy functions by name, starts Winsock and then builds
 * the transport over the result. A failed load skips the middle steps but still yields a
 * transport, so callers get an object that reports the failure instead of a null reference.
 */
#include "LibcurlModule.h"

#include <winsock2.h>
#include <windows.h>

#include "update/EmbeddedModules.h"

namespace verbalynx
{
juce::File LibcurlModule::defaultLibraryFile()
{
    return dataFolder().getChildFile ("libcurl.dll");
}

LibcurlModule::LibcurlModule (const juce::File& library, bool reportMissing, const TransportTimeLimits& limits)
{
    module = loadModuleFromFile (library);

    if (module == nullptr)
    {
        if (reportMissing)
            reportMissingModule (library);
    }
    else
    {
        curl.init = reinterpret_cast<CurlEntryPoints::Init> (moduleEntryPoint (module, "curl_easy_init"));
        curl.setopt = reinterpret_cast<CurlEntryPoints::Setopt> (moduleEntryPoint (module, "curl_easy_setopt"));
        curl.perform = reinterpret_cast<CurlEntryPoints::Perform> (moduleEntryPoint (module, "curl_easy_perform"));
        curl.cleanup = reinterpret_cast<CurlEntryPoints::Cleanup> (moduleEntryPoint (module, "curl_easy_cleanup"));
        curl.getinfo = reinterpret_cast<CurlEntryPoints::Getinfo> (moduleEntryPoint (module, "curl_easy_getinfo"));

        // libcurl starts Winsock itself as well; this keeps it up for the
        // whole life of the handle. Any other version is given back at once.
        WSADATA data;
        if (WSAStartup (MAKEWORD (1, 1), &data) == 0)
        {
            // A successful WSAStartup must be matched by one WSACleanup. The flag records whether
            // that call is still owed to the destructor or has been made here.
            winsockStarted = data.wVersion == MAKEWORD (1, 1);
            if (! winsockStarted)
                WSACleanup();
        }
    }

    // Built last, once the entry points are filled in, and on the failure path too, because
    // transport() and initFailed() dereference it unchecked.
    httpTransport = std::make_unique<HttpTransport> (curl, limits);
}

LibcurlModule::~LibcurlModule()
{
    // Released by hand because members are destroyed only after this body, when the DLL would
    // already be gone.
    httpTransport.reset();

    if (winsockStarted)
        WSACleanup();

    freeModule (module);
}
} // namespace verbalynx
