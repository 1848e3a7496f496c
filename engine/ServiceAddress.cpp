/*
 * Checks service addresses and turns a configured one into a normalised base. parseServiceBase
 * cuts the text into scheme, authority and path, tests each part and gives a reason for a refusal;
 * configuredServiceBase applies it to the settings and logs that reason. isHttpsAddress is a
 * separate, looser test for full addresses, which may carry a query or a user name.
 */
#include "ServiceAddress.h"

#include "settings/SettingKeys.h"

namespace verbalynx
{
namespace
{
bool isAsciiLetterOrDigit (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A host name or IPv4 address: labels of letters, digits and "-", between dots.
bool isHostName (const juce::String& host)
{
    // These tests rule out empty labels, such as those in ".example", "example." and "a..b".
    if (host.isEmpty() || host.startsWithChar ('.') || host.endsWithChar ('.') || host.contains (".."))
        return false;

    for (auto c : host)
        if (! isAsciiLetterOrDigit (c) && c != '-' && c != '.')
            return false;

    return true;
}

bool isBracketedIpv6 (const juce::String& host)
{
    // The length test refuses "[]", which has nothing between the brackets.
    return host.length() > 2 && host.startsWithChar ('[') && host.endsWithChar (']')
        && host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");
}
} // namespace

// On success only base is written, on failure only reason; the other argument keeps its value.
bool parseServiceBase (const juce::String& text, juce::String& base, juce::String& reason)
{
    const juce::String address = text.trim();
    juce::String scheme;

    for (const char* candidate : { "https://", "http://" })
        if (address.startsWithIgnoreCase (candidate))
            scheme = candidate;

    if (scheme.isEmpty())
        return reason = "it must start with http:// or https://", false;

    for (auto c : address)
        if (c <= ' ' || c >= 0x7f)
            return reason = "it holds white space, control or non-ASCII characters", false;

    if (address.containsAnyOf ("@?#\\"))
        return reason = "it must not hold a user name, password, query or fragment", false;

    const juce::String rest = address.substring (scheme.length());
    const int slash = rest.indexOfChar ('/');
    const juce::String authority = slash < 0 ? rest : rest.substring (0, slash);
    juce::String path = slash < 0 ? juce::String() : rest.substring (slash);

    // The port is what follows the last ":" outside an [IPv6] address.
    const int closing = authority.lastIndexOfChar (']');
    // In "[::1]" the last colon (2) lies before the bracket (4), so there is no port; in
    // "[::1]:8080" it lies after it (5), so 8080 is the port. Without a bracket, closing is -1 and
    // any colon marks a port.
    const int colon = authority.lastIndexOfChar (':');
    const bool hasPort = colon > closing;
    const juce::String host = hasPort ? authority.substring (0, colon) : authority;

    if (host.isEmpty())
        return reason = "it names no host", false;

    if (! isHostName (host) && ! isBracketedIpv6 (host))
        return reason = "its host is not a host name or an IP address", false;

    if (hasPort)
    {
        const juce::String port = authority.substring (colon + 1);

        // The limit of five digits is tested before the conversion, so the number cannot overflow
        // an int. "65536" passes that limit and fails the range test.
        if (port.isEmpty() || port.length() > 5 || ! port.containsOnly ("0123456789") || port.getIntValue() < 1
            || port.getIntValue() > 65535)
            return reason = "its port is not a number from 1 to 65535", false;
    }

    if (! path.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/%"))
        return reason = "its path holds characters that are not allowed", false;

    while (path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);

    base = scheme.toLowerCase() + authority + path;
    return true;
}

bool isHttpsAddress (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("https://"))
        return false;

    for (auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;

    // The host: up to the path, query or fragment, after any user name,
    // before any port. (JUCE's searches give the whole text when not found.)
    const juce::String authority = address.substring (8).initialSectionNotContaining ("/?#");
    return authority.fromLastOccurrenceOf ("@", false, false).upToLastOccurrenceOf (":", false, false).isNotEmpty();
}

juce::String configuredServiceBase (const juce::PropertySet& settings)
{
    const juce::String configured = settings.getValue (settingKeys::serviceAddress, {});
    juce::String base, reason;

    // A blank setting ends the test before parsing and returns the still empty base without a log
    // entry. A refused value also gives an empty result, but is logged first.
    if (configured.trim().isEmpty() || parseServiceBase (configured, base, reason))
        return base;

    juce::Logger::writeToLog (juce::String ("Verbalynx: Settings.txt: the value of \"") + settingKeys::serviceAddress
                              + "\" is refused because " + reason + "; the built-in service address stays in use.");
    return {};
}
} // namespace verbalynx
