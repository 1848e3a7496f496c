#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Firefox's proxy preferences from a prefs.js: the part of each name after
// "network.proxy." mapped to its value as written ("type" -> "1",
// "http" -> "proxy.example"). Only non-empty values are kept; a later line
// with the same name replaces the earlier value.
class ProxyPrefs
{
public:
    ProxyPrefs();

    void set (std::string_view name, std::string_view value);
    bool contains (std::string_view name) const;

    // The value as text; empty when absent.
    juce::String text (std::string_view name) const;

    // The value read as a decimal number (leading white space and sign
    // allowed, digits up to the first other character); 0 when absent or
    // not a number, and limited to the range of int.
    int integer (std::string_view name) const;

    size_t size() const noexcept { return values.size(); }

private:
    std::unordered_map<std::string, std::string> values;
};

// A prefs.js larger than this is not Firefox's own and is not read.
inline constexpr size_t largestPrefsFile = 16 * 1024 * 1024;

// Enters the proxy preferences of the text of a prefs.js into `prefs`.
// Each line of the form user_pref("name", value); counts; empty lines,
// comment lines ("#", "/*", " *"), lines longer than 1023 bytes and lines of
// any other form are skipped. A value in double quotes loses its quotes.
// False when the text is empty.
bool parseFirefoxPrefs (std::string_view text, ProxyPrefs& prefs);
} // namespace verbalynx
