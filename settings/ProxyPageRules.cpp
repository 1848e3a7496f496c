#include "ProxyPageRules.h"

#include "settings/SettingKeys.h"

namespace verbalynx
{
juce::String acceptedPortInput (const juce::String& typed, int currentLength, int selectedLength)
{
    const int staying = juce::jmax (0, currentLength - juce::jmax (0, selectedLength));
    const int room = juce::jmax (0, proxyPortMaxLength - staying);
    return typed.retainCharacters (proxyPortCharacters).substring (0, room);
}

juce::String shownProxyPort (const juce::String& storedPort)
{
    return storedPort.isEmpty() ? juce::String (defaultProxyPort) : storedPort;
}

ProxyPageEnabling proxyPageEnabling (bool useProxy, bool requiresAuthentication)
{
    return { useProxy, useProxy, useProxy && requiresAuthentication };
}

bool storeProxySettings (juce::PropertySet& settings, const ProxySettings& values, const PasswordStorer& storePassword)
{
    // The password is protected first, beside the stored one (so that an
    // unchanged password keeps its stored form): when that fails, nothing
    // is stored at all.
    juce::PropertySet protectedForm;
    protectedForm.setValue (settingKeys::password, settings.getValue (settingKeys::password, {}));

    // A stored password that cannot be read here stays as it is until the
    // user types a new one (it may still be good for the user or machine
    // that stored it).
    const bool keepStored = values.storedPasswordUnreadable && values.password.isEmpty();

    if (! keepStored && (storePassword == nullptr || ! storePassword (protectedForm, values.password)))
        return false;

    setSetting (settings, settingKeys::useProxyServer.name, values.useProxy);
    setSetting (settings, settingKeys::proxyServerRequiresAuthentication.name, values.requiresAuthentication);
    setSetting (settings, settingKeys::proxyServer.name, values.host);
    setSetting (settings, settingKeys::port.name, values.port);
    setSetting (settings, settingKeys::username.name, values.user);

    const auto& written = protectedForm.getAllProperties();

    for (int i = 0; i < written.size(); ++i)
        setSetting (settings, written.getAllKeys()[i].toRawUTF8(), written.getAllValues()[i]);

    return true;
}
} // namespace verbalynx
