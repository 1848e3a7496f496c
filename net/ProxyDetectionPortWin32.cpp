/*
 * Answers the questions proxy detection asks about the machine, using the Windows registry, the
 * shell, JUCE file streams and WinHTTP. The reading and querying methods return false when a
 * source yields nothing and otherwise fill their out parameter. The one state carried between
 * calls is the WinHTTP session: openAutoProxySession creates it with the time-outs given at
 * construction, getProxyForUrl refuses to work without it, and closeAutoProxySession or the
 * destructor releases it. detectProxy at the end runs the shared detection code over a port that
 * lives for one call.
 */
#include "ProxyDetectionPortWin32.h"

#include <windows.h>
#include <shlobj.h>
#include <winhttp.h>

#include <vector>

#include "net/ProxyDetection.h"

namespace verbalynx
{
namespace
{
// The longest browser command read from the registry, in characters.
constexpr DWORD longestCommand = 32 * 1024;

// Takes a string WinHTTP allocated and frees it.
juce::String takeWinHttpString (LPWSTR text)
{
    // WinHTTP leaves a string null when it has nothing to report, so null simply becomes an empty
    // string.
    if (text == nullptr)
        return {};

    juce::String result (text);
    GlobalFree (text);
    return result;
}
} // namespace

ProxyDetectionPortWin32::ProxyDetectionPortWin32 (const AutoProxyTimeouts& autoProxyTimeouts)
    : timeouts (autoProxyTimeouts)
{
}

ProxyDetectionPortWin32::~ProxyDetectionPortWin32()
{
    closeAutoProxySession();
}

bool ProxyDetectionPortWin32::readDefaultBrowserCommand (juce::String& command)
{
    // HKEY_CLASSES_ROOT merges the user's own classes with the machine's, the user's taking
    // precedence.
    HKEY key = nullptr;
    if (RegOpenKeyExW (HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;

    bool ok = false;
    DWORD type = 0, size = 0;

    // A null value name means the key's default value, and the null buffer asks for its type and
    // size alone.
    if (RegQueryValueExW (key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS
        && type == REG_SZ && size <= longestCommand * sizeof (wchar_t))
    {
        // The stored text need not end with a zero: one more is added.
        std::vector<wchar_t> text (size / sizeof (wchar_t) + 1, L'\0');
        DWORD bytes = size;

        // The value may change between the two calls, so type and size are checked again. With 10
        // bytes stored, the buffer holds six characters and text[5] becomes the closing zero.
        if (RegQueryValueExW (key, nullptr, nullptr, &type, reinterpret_cast<BYTE*> (text.data()), &bytes) == ERROR_SUCCESS
            && type == REG_SZ && bytes <= size)
        {
            text[bytes / sizeof (wchar_t)] = L'\0';
            command = juce::String (text.data());
            ok = true;
        }
    }

    RegCloseKey (key);
    return ok;
}

bool ProxyDetectionPortWin32::applicationDataFolder (juce::String& folder)
{
    wchar_t path[MAX_PATH + 1] = {};
    if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
        return false;

    folder = juce::String (path);
    return folder.isNotEmpty();
}

bool ProxyDetectionPortWin32::readFile (const juce::String& path, size_t maxBytes, std::string& contents)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    if (! file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;

    // The limit is checked before the buffer is allocated, so an oversized file costs no memory.
    const auto length = stream.getTotalLength();
    if (length < 0 || static_cast<juce::uint64> (length) > maxBytes)
        return false;

    contents.assign (static_cast<size_t> (length), '\0');
    const auto read = stream.read (contents.data(), static_cast<int> (length));
    if (read < 0)
        return false;

    // A file that shrank while being read is taken as far as it went.
    contents.resize (static_cast<size_t> (read));
    return true;
}

bool ProxyDetectionPortWin32::readIeProxyConfig (IeProxyConfig& config)
{
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie {};
    if (! WinHttpGetIEProxyConfigForCurrentUser (&ie))
        return false;

    // The three strings belong to the caller after success. The bypass list is not used, but it
    // still has to be taken so that it is freed.
    config.autoDetect = ie.fAutoDetect != FALSE;
    config.autoConfigUrl = takeWinHttpString (ie.lpszAutoConfigUrl);
    takeWinHttpString (ie.lpszProxyBypass);
    config.proxyList = takeWinHttpString (ie.lpszProxy);
    return true;
}

bool ProxyDetectionPortWin32::openAutoProxySession()
{
    closeAutoProxySession();

    HINTERNET handle = WinHttpOpen (L"verbalynx", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (handle == nullptr)
        return false;

    // Without them a configuration script whose server accepts the
    // connection and never answers would hold the message thread for
    // minutes.
    WinHttpSetTimeouts (handle, timeouts.resolve, timeouts.connect, timeouts.send, timeouts.receive);
    // WinHttpSetOption reads this value through a pointer and a size, so it needs a DWORD variable
    // of its own.
    DWORD receiveResponse = DWORD (timeouts.receiveResponse);
    WinHttpSetOption (handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receiveResponse, sizeof (receiveResponse));

    session = handle;
    return true;
}

bool ProxyDetectionPortWin32::detectAutoConfigUrl (juce::String& url)
{
    // This call takes no session handle, so it works without openAutoProxySession and the
    // session's time-outs do not apply to it.
    LPWSTR found = nullptr;
    if (! WinHttpDetectAutoProxyConfigUrl (WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A, &found))
        return false;

    url = takeWinHttpString (found);
    return url.isNotEmpty();
}

bool ProxyDetectionPortWin32::getProxyForUrl (const juce::String& url, const juce::String& autoConfigUrl, AutoProxyAnswer& answer)
{
    if (session == nullptr)
        return false;

    const auto scriptUrl = autoConfigUrl.toWideCharPointer();

    WINHTTP_AUTOPROXY_OPTIONS options {};
    // Without a script address WinHTTP looks for one itself by DHCP and DNS; with one, only that
    // script is asked.
    if (autoConfigUrl.isEmpty())
    {
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    else
    {
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = scriptUrl;
    }
    options.fAutoLogonIfChallenged = TRUE;

    WINHTTP_PROXY_INFO info {};
    if (! WinHttpGetProxyForUrl (static_cast<HINTERNET> (session), url.toWideCharPointer(), &options, &info))
        return false;

    takeWinHttpString (info.lpszProxyBypass);
    // Must be read before the next line frees the string. A true return with hasProxyList false
    // means that the query worked but named no proxy.
    answer.hasProxyList = info.lpszProxy != nullptr;
    answer.proxyList = takeWinHttpString (info.lpszProxy);
    return true;
}

void ProxyDetectionPortWin32::closeAutoProxySession()
{
    // Closing twice, or without an open session, does nothing, which lets openAutoProxySession and
    // the destructor call this unconditionally.
    if (session != nullptr)
        WinHttpCloseHandle (static_cast<HINTERNET> (session));

    session = nullptr;
}

bool detectProxy (const juce::String& testUrl, juce::String& host, int& port, int& rank)
{
    ProxyDetectionPortWin32 system;
    return detectProxy (system, testUrl, host, port, rank);
}
} // namespace verbalynx
