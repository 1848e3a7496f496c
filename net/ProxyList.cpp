/*
 * Chooses one proxy from a list in text form. parseProxyList cuts the list at its separators and
 * passes each piece to considerEntry, which splits it into scheme, host and port and keeps it if
 * proxyRankPreference puts it above the current choice. The caller's host, port and rank are that
 * running choice, so rank must be set before the first call, and several lists can be offered one
 * after another.
 */
#include "ProxyList.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/Utf8Text.h"

namespace verbalynx
{
namespace
{
constexpr std::string_view separators { " ;\t" };
constexpr size_t longestEntry = 1023;

// Folds ASCII letters only, independent of the locale; lowerCase must already be in lower case.
bool equalsIgnoringCase (std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char (c - 'A' + 'a') : c) != lowerCase[i])
            return false;
    }

    return true;
}

// The port of an entry: the whole text must be one C integer (base 0), of
// which the low 16 bits count. strtoll gives the same low bits for values
// out of range on every platform.
bool parsePort (std::string_view text, int& port)
{
    if (text.empty())
        return false;

    // strtoll needs a closing zero, which a string_view does not promise, hence the copy.
    const std::string digits (text);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll (digits.c_str(), &end, 0);

    if (end == digits.c_str() || *end != '\0')
        return false;

    // 65616 becomes 80, and -1 becomes 65535.
    port = int (static_cast<unsigned long long> (value) & 0xffffu);
    return true;
}

int rankOfScheme (std::string_view scheme)
{
    if (equalsIgnoringCase (scheme, "socks"))
        return rankSocks;

    if (equalsIgnoringCase (scheme, "https"))
        return rankSecure;

    return rankOther;
}

void considerEntry (std::string_view entry, juce::String& host, int& port, int& rank)
{
    if (entry.size() > longestEntry)
        return;

    const auto colon = entry.find (':');
    if (colon == std::string_view::npos)
        return;

    int entryPort = 0;
    if (! parsePort (entry.substr (colon + 1), entryPort))
        return;

    auto address = entry.substr (0, colon);
    int entryRank = rankOther;

    if (const auto equals = address.find ('='); equals != std::string_view::npos)
    {
        entryRank = rankOfScheme (address.substr (0, equals));
        address = address.substr (equals + 1);
    }

    // An entry that names no host names no proxy.
    if (address.empty())
        return;

    if (proxyRankPreference (entryRank) > proxyRankPreference (rank))
    {
        rank = entryRank;
        host = textFromUtf8Bytes (address.data(), address.size());
        port = entryPort;
    }
}
} // namespace

int proxyRankPreference (int rank) noexcept
{
    switch (rank)
    {
        case rankSecure: return 3;
        case rankSocks:  return 2;
        case rankOther:  return 1;
        default:         return 0;
    }
}

bool parseProxyList (std::string_view list, juce::String& host, int& port, int& rank)
{
    // A zero byte ends the list, as it ends the text the system hands over.
    list = list.substr (0, list.find ('\0'));

    // A separator at the very start gives an empty first entry; later runs such as "; " are
    // skipped whole.
    size_t start = 0;

    while (start < list.size())
    {
        const auto end = list.find_first_of (separators, start);
        const auto entry = list.substr (start, end == std::string_view::npos ? std::string_view::npos : end - start);

        if (! entry.empty())
            considerEntry (entry, host, port, rank);

        if (end == std::string_view::npos)
            break;

        start = list.find_first_not_of (separators, end);
        if (start == std::string_view::npos)
            break;
    }

    return rank != rankNothing;
}

bool parseProxyList (const juce::String& list, juce::String& host, int& port, int& rank)
{
    return parseProxyList (std::string_view (list.toRawUTF8()), host, port, rank);
}
} // namespace verbalynx
