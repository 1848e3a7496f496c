#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "engine/HttpTransport.h"

namespace verbalynx
{
// The Windows side of the transport: libcurl.dll loaded by its full path from
// the data folder, Winsock started around it, and the one HttpTransport over
// them. The transport goes first on destruction, then Winsock, then the DLL.
class LibcurlModule
{
public:
    // dataFolder()\libcurl.dll, where the program writes it at start.
    static juce::File defaultLibraryFile();

    // A file that cannot be loaded is reported in a native message box
    // (its path and "wurde nicht gefunden!") unless reportMissing is false.
    explicit LibcurlModule (const juce::File& library, bool reportMissing = true,
                            const TransportTimeLimits& limits = {});
    ~LibcurlModule();

    // True when the library or its handle is missing; the transport then
    // answers every request with transportNoLibrary.
    bool initFailed() const noexcept { return ! httpTransport->isUsable(); }

    HttpTransport& transport() noexcept { return *httpTransport; }
    const CurlEntryPoints& entryPoints() const noexcept { return curl; }

private:
    void* module = nullptr;
    CurlEntryPoints curl;
    bool winsockStarted = false;
    std::unique_ptr<HttpTransport> httpTransport;

    JUCE_DECLARE_NON_COPYABLE (LibcurlModule)
};
} // namespace verbalynx
