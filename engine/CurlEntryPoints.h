#pragma once

namespace verbalynx
{
// The four libcurl entry points the transport uses, resolved by name from a
// library loaded at run time (libcurl.dll from the data folder on Windows).
// libcurl's own header is not included: on Windows it pulls in winsock2.h.
struct CurlEntryPoints
{
    using Init = void* (*)();
    using Setopt = int (*) (void* handle, int option, ...);
    using Perform = int (*) (void* handle);
    using Cleanup = void (*) (void* handle);
    using Getinfo = int (*) (void* handle, int info, ...);

    Init init = nullptr;
    Setopt setopt = nullptr;
    Perform perform = nullptr;
    Cleanup cleanup = nullptr;
    Getinfo getinfo = nullptr; // optional: only the benchmark's time marks read it

    bool isComplete() const
    {
        return init != nullptr && setopt != nullptr && perform != nullptr && cleanup != nullptr;
    }
};

// libcurl's option numbers and constants (a stable part of its ABI; a native
// test checks them against the installed curl.h).
namespace curl
{
enum Option : int
{
    optWriteData        = 10001,
    optUrl              = 10002,
    optProxy            = 10004,
    optWriteFunction    = 20011,
    optTimeout          = 13,
    optReferer          = 10016,
    optUserAgent        = 10018,
    optLowSpeedLimit    = 19,
    optLowSpeedTime     = 20,
    optHeader           = 42,
    optFollowLocation   = 52,
    optProxyPort        = 59,
    optMaxRedirs        = 68,
    optConnectTimeout   = 78,
    optProxyAuth        = 111,
    optProxyUsername    = 10175,
    optProxyPassword    = 10176,
    optSslVerifyPeer    = 64,
    optSslVerifyHost    = 81,
    optSslOptions       = 216,
    optProtocols        = 10318,
    optRedirProtocols   = 10319
};

inline constexpr long authBasic = 1;
inline constexpr long sslRevokeBestEffort = 1 << 3;

// curl_easy_getinfo: microseconds as curl_off_t, and a long.
enum Info : int
{
    infoConnectTime       = 0x600000 + 52,
    infoStartTransferTime = 0x600000 + 54,
    infoNewConnections    = 0x200000 + 26
};
} // namespace curl
} // namespace verbalynx
