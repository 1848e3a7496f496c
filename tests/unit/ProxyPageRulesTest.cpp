#include <gtest/gtest.h>

#include "settings/ProxyPageRules.h"

using namespace verbalynx;

TEST (ProxyPageRules, PortEditorTakesDigitsUpToFiveCharacters)
{
    const struct
    {
        const char* what;
        juce::String typed;
        int current, selected;
        const char* accepted;
    } cases[] = {
        { "a port", "8080", 0, 0, "8080" },
        { "letters and signs dropped", "8a0-8 x0", 0, 0, "8080" },
        { "no more than five", "123456", 0, 0, "12345" },
        { "room left by the text there", "99", 4, 0, "9" },
        { "a full editor", "7", 5, 0, "" },
        { "a selection is replaced", "77", 5, 2, "77" },
        { "all selected", "654321", 5, 5, "65432" },
        { "letters only", "http", 0, 0, "" },
        { "digits of other scripts", juce::String::fromUTF8 (u8"\u0661\u0662\uff13"), 0, 0, "" },
        { "nothing typed", "", 2, 0, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (acceptedPortInput (c.typed, c.current, c.selected), juce::String (c.accepted)) << c.what;
}

TEST (ProxyPageRules, ThePortShownIs3128WhenNoneIsStored)
{
    EXPECT_EQ (shownProxyPort (""), "3128");
    EXPECT_EQ (shownProxyPort ("8080"), "8080");
    // A stored text is shown as it is; the page does not check it.
    EXPECT_EQ (shownProxyPort ("80x"), "80x");
}

TEST (ProxyPageRules, EnablingFollowsBothSwitches)
{
    const struct
    {
        bool useProxy, authentication;
        bool hostAndPort, authenticationToggle, credentials;
    } cases[] = {
        { false, false, false, false, false },
        { false, true, false, false, false },
        { true, false, true, true, false },
        { true, true, true, true, true },
    };

    for (const auto& c : cases)
    {
        const auto e = proxyPageEnabling (c.useProxy, c.authentication);
        SCOPED_TRACE (juce::String (int (c.useProxy)) + juce::String (int (c.authentication)));
        EXPECT_EQ (e.hostAndPort, c.hostAndPort);
        EXPECT_EQ (e.authenticationToggle, c.authenticationToggle);
        EXPECT_EQ (e.credentials, c.credentials);
    }
}

namespace
{
ProxySettings entered()
{
    ProxySettings s;
    s.useProxy = true;
    s.requiresAuthentication = false;
    s.host = "proxy.example.org";
    s.port = "08080";
    s.user = "alice";
    s.password = "s3cret";
    return s;
}
} // namespace

TEST (ProxyPageRules, StoresTheSixValuesInTheirOrderWithThePasswordThroughItsStorer)
{
    juce::PropertySet settings (true);
    juce::String passed;
    const bool stored = storeProxySettings (settings, entered(), [&] (juce::PropertySet& s, const juce::String& password)
    {
        passed = password;
        s.setValue ("Password", "protected-form");
        return true;
    });

    EXPECT_TRUE (stored);
    EXPECT_EQ (passed, "s3cret");
    // The set keeps keys in the order they were first stored, as the file does.
    EXPECT_EQ (settings.getAllProperties().getAllKeys().joinIntoString (","),
               "UseProxyServer,ProxyServerRequiresAuthentication,Proxyserver,Port,Username,Password");
    EXPECT_EQ (settings.getValue ("UseProxyServer"), "1");
    EXPECT_EQ (settings.getValue ("ProxyServerRequiresAuthentication"), "0");
    EXPECT_EQ (settings.getValue ("Proxyserver"), "proxy.example.org");
    EXPECT_EQ (settings.getValue ("Port"), "08080");
    EXPECT_EQ (settings.getValue ("Username"), "alice");
    EXPECT_EQ (settings.getValue ("Password"), "protected-form");
}

TEST (ProxyPageRules, APasswordThatCannotBeProtectedStoresNothing)
{
    juce::PropertySet settings (true);
    settings.setValue ("Password", "earlier-protected-form");
    const bool stored = storeProxySettings (settings, entered(), [] (juce::PropertySet&, const juce::String&) { return false; });

    EXPECT_FALSE (stored);
    EXPECT_EQ (settings.getAllProperties().getAllKeys().joinIntoString (","), "Password");
    EXPECT_EQ (settings.getValue ("Password"), "earlier-protected-form");
}

TEST (ProxyPageRules, ThePasswordStorerSeesTheStoredFormSoAnUnchangedPasswordKeepsIt)
{
    juce::PropertySet settings (true);
    settings.setValue ("Password", "earlier-protected-form");
    juce::String seen;
    const bool stored = storeProxySettings (settings, entered(), [&] (juce::PropertySet& s, const juce::String&)
    {
        seen = s.getValue ("Password");
        return true;
    });

    EXPECT_TRUE (stored);
    EXPECT_EQ (seen, "earlier-protected-form");
    EXPECT_EQ (settings.getValue ("Password"), "earlier-protected-form");
    EXPECT_EQ (settings.getValue ("Username"), "alice");
}

TEST (ProxyPageRules, AnUnreadableStoredPasswordStaysUntilANewOneIsTyped)
{
    const struct
    {
        const char* what;
        const char* typed;
        const char* expected;
    } cases[] = {
        { "nothing typed", "", "another-users-protected-form" },
        { "a new password typed", "new", "protected:new" },
    };

    for (const auto& c : cases)
    {
        juce::PropertySet settings (true);
        settings.setValue ("Password", "another-users-protected-form");
        auto values = entered();
        values.password = c.typed;
        values.storedPasswordUnreadable = true;
        int stores = 0;

        EXPECT_TRUE (storeProxySettings (settings, values, [&] (juce::PropertySet& s, const juce::String& password)
        {
            ++stores;
            s.setValue ("Password", "protected:" + password);
            return true;
        })) << c.what;

        EXPECT_EQ (settings.getValue ("Password"), c.expected) << c.what;
        EXPECT_EQ (stores, juce::String (c.typed).isEmpty() ? 0 : 1) << c.what;
        EXPECT_EQ (settings.getValue ("Username"), "alice") << c.what;
    }
}
