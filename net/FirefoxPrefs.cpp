#include "FirefoxPrefs.h"

#include <climits>

#include "engine/Utf8Text.h"

namespace verbalynx
{
namespace
{
constexpr std::string_view proxyPrefix { "network.proxy." };
constexpr size_t longestLine = 1023;

// Sized for a prefs.js with a few hundred lines; the map grows past one
// and a half entries per bucket.
constexpr size_t initialBuckets = 101;
constexpr float entriesPerBucket = 1.5f;

bool isBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool startsWith (std::string_view text, std::string_view prefix)
{
    return text.substr (0, prefix.size()) == prefix;
}

// Reads user_pref("name", value) the way the scan format
//   user_pref("%*[^"]", %*[^)]
// does: a name of at least one character up to the next double quote, a
// comma, any white space, and a value of at least one character up to the
// next closing parenthesis or the end of the line.
bool scanUserPref (std::string_view line, std::string_view& name, std::string_view& value)
{
    constexpr std::string_view opening { "user_pref(\"" };

    if (! startsWith (line, opening))
        return false;

    size_t i = opening.size();
    const size_t nameStart = i;

    while (i < line.size() && line[i] != '"')
        ++i;

    if (i == nameStart || i + 1 >= line.size() || line[i + 1] != ',')
        return false;

    name = line.substr (nameStart, i - nameStart);
    i += 2;

    while (i < line.size() && isBlank (line[i]))
        ++i;

    const size_t valueStart = i;

    while (i < line.size() && line[i] != ')')
        ++i;

    if (i == valueStart)
        return false;

    value = line.substr (valueStart, i - valueStart);
    return true;
}

void readLine (std::string_view line, ProxyPrefs& prefs)
{
    // A zero byte ends a line as it ends a C string.
    line = line.substr (0, line.find ('\0'));

    if (! line.empty() && line.back() == '\r')
        line.remove_suffix (1);

    if (line.empty() || line.size() > longestLine
        || startsWith (line, "#") || startsWith (line, "/*") || startsWith (line, " *"))
        return;

    std::string_view name, value;
    if (! scanUserPref (line, name, value))
        return;

    if (value.size() > 1 && value.front() == '"')
        value = value.substr (1, value.size() - 2);

    if (startsWith (name, proxyPrefix) && ! value.empty())
        prefs.set (name.substr (proxyPrefix.size()), value);
}
} // namespace

ProxyPrefs::ProxyPrefs()
{
    values.max_load_factor (entriesPerBucket);
    values.rehash (initialBuckets);
}

void ProxyPrefs::set (std::string_view name, std::string_view value)
{
    values[std::string (name)] = std::string (value);
}

bool ProxyPrefs::contains (std::string_view name) const
{
    return values.find (std::string (name)) != values.end();
}

juce::String ProxyPrefs::text (std::string_view name) const
{
    const auto found = values.find (std::string (name));
    if (found == values.end())
        return {};

    return textFromUtf8Bytes (found->second.data(), found->second.size());
}

int ProxyPrefs::integer (std::string_view name) const
{
    const auto found = values.find (std::string (name));
    if (found == values.end())
        return 0;

    const std::string& value = found->second;
    size_t i = 0;

    while (i < value.size() && isBlank (value[i]))
        ++i;

    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';

    // Saturates at the int range, whose negative end is one further out.
    const long long limit = negative ? -(long long) INT_MIN : (long long) INT_MAX;
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = juce::jmin (number * 10 + (value[i] - '0'), limit);

    return int (negative ? -number : number);
}

bool parseFirefoxPrefs (std::string_view text, ProxyPrefs& prefs)
{
    if (text.empty())
        return false;

    size_t start = 0;

    while (start < text.size())
    {
        const auto end = text.find ('\n', start);
        const auto length = end == std::string_view::npos ? text.size() - start : end - start;
        readLine (text.substr (start, length), prefs);

        if (end == std::string_view::npos)
            break;

        start = end + 1;
    }

    return true;
}
} // namespace verbalynx
