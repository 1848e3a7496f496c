#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "engine/HttpTransport.h"

// The rules of the proxy page, free of widgets: what the port editor takes,
// which widgets are live, and how the page's values are stored.
namespace verbalynx
{
// The port editor holds at most five characters, each a decimal digit.
inline constexpr int proxyPortMaxLength = 5;
inline constexpr const char* proxyPortCharacters = "0123456789";
// What the port editor shows when no port is stored (the usual proxy port).
inline constexpr const char* defaultProxyPort = "3128";

// What of `typed` (typed or pasted) goes into the port editor: its digits,
// cut to the room that the text staying in the editor leaves (the editor
// holds `currentLength` characters, of which `selectedLength` are selected
// and replaced).
juce::String acceptedPortInput (const juce::String& typed, int currentLength, int selectedLength);

// The port the page shows for the stored one: "3128" when none is stored.
juce::String shownProxyPort (const juce::String& storedPort);

// Which widgets of the page take input: the host and port widgets and the
// authentication switch with the proxy switch, the user name and password
// widgets only when both switches are on.
struct ProxyPageEnabling
{
    bool hostAndPort = false;
    bool authenticationToggle = false;
    bool credentials = false;
};

ProxyPageEnabling proxyPageEnabling (bool useProxy, bool requiresAuthentication);

// Stores what the page holds, in this order: "UseProxyServer",
// "ProxyServerRequiresAuthentication", "Proxyserver", "Port", "Username",
// then the password through `storePassword`, which keeps it protected.
// False when the password could not be protected; then nothing is stored.
// An empty password where the stored one was unreadable
// (values.storedPasswordUnreadable) leaves the stored one as it is.
using PasswordStorer = std::function<bool (juce::PropertySet&, const juce::String&)>;
bool storeProxySettings (juce::PropertySet& settings, const ProxySettings& values, const PasswordStorer& storePassword);
} // namespace verbalynx
