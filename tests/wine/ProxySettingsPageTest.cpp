// The proxy page in the real settings window, switched to proxy mode: its
// layout from measured text widths, what it shows for the stored settings,
// its port rule and enabling rules as clicked, and the handlers of its
// buttons with the system around them recorded (detection, message loop,
// pointer, restart) or real (detection in the prefix, DPAPI).

#include <gtest/gtest.h>

#include "BrowserSettings.h"
#include "SettingsWindowRig.h"
#include "settings/DpapiProtector.h"
#include "settings/ProxyModeHandler.h"
#include "settings/ProxySettingsPage.h"
#include "tests/unit/FirefoxFixtures.h"

using namespace verbalynx;
using settingsrig::pump;
using settingsrig::Rig;

namespace
{
// Gives the text that the current interface language shows for a German source text. The German
// text is the lookup key, so a rig must have applied its language before this is called; for
// German itself the key comes back unchanged.
juce::String de (const char* germanUtf8) { return TRANS (juce::String::fromUTF8 (germanUtf8)); }

// JUCE's GUI is initialised once for the whole suite and shut down after its last test, because
// the windows and messages of each test depend on it. Each test builds its own window inside that
// span.
struct ProxyPage : ::testing::Test
{
    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// The system around the handler, each call recorded in order with what the
// detect button showed at that moment.
struct RecordedSystem
{
    std::vector<juce::String> calls;
    // Set by ProxyRig once the page exists. detectState() dereferences it, so no recorded call
    // that reports the button may run before then.
    ProxySettingsPage* page = nullptr;
    // What the recorded detection hands back; a rank of 0 makes it report that nothing was found.
    juce::String foundHost;
    int foundPort = 0, foundRank = 0;
    // Set to false, this makes storing the password fail without touching the settings.
    bool protectPassword = true;

    // Describes the button as its enabled state, a comma and its caption colour as hex digits with
    // alpha. findColour also covers the case without a colour of the button's own, where the look
    // and feel supplies one.
    juce::String detectState() const
    {
        auto& b = *page->detectButton;
        return juce::String (b.isEnabled() ? "enabled" : "disabled") + ","
               + b.findColour (juce::TextButton::textColourOffId).toDisplayString (true);
    }

    // The functions capture this object by pointer, so it must stay in place as long as the
    // handler can call them. They read the fields when called, which is why a test can set
    // foundHost or protectPassword after the rig has been built.
    ProxyModeSystem make()
    {
        ProxyModeSystem s;
        s.testUrl = "http://home.example/";
        s.detectProxy = [this] (const juce::String& url, juce::String& host, int& port, int& rank)
        {
            calls.push_back ("detect " + url + " " + detectState());
            // The outputs are overwritten even when the rank is 0, so a handler that copied them
            // to the page despite the failure would be caught.
            host = foundHost;
            port = foundPort;
            rank = foundRank;
            return rank != 0;
        };
        s.runEventLoop = [this] (int ms) { calls.push_back ("loop " + juce::String (ms) + " " + detectState()); };
        s.pause = [this] (int ms) { calls.push_back ("pause " + juce::String (ms) + " " + detectState()); };
        s.showWaitCursor = [this] (bool shown) { calls.push_back (shown ? "wait cursor" : "normal cursor"); };
        s.storePassword = [this] (juce::PropertySet& settings, const juce::String& password)
        {
            calls.push_back ("store password");
            // With protectPassword off the && stops before the real storing function, so the
            // attempt is recorded but nothing reaches the settings.
            return protectPassword && storeProtectedPassword (settings, password);
        };
        // Reports success without starting a process, so the handler goes on to quit.
        s.restartProgram = [this] { calls.push_back ("restart"); return true; };
        s.quit = [this] { calls.push_back ("quit"); };
        s.warn = [this] (const juce::String& text) { calls.push_back ("warn " + text); };
        return s;
    }
};

// A rig in proxy mode, with stand-ins for the main window's two buttons.
struct ProxyRig
{
    // `adjust` may replace parts of the recorded system before proxy mode starts.
    explicit ProxyRig (const char* language, const std::vector<std::pair<juce::String, juce::String>>& values = {},
                       std::function<void (juce::PropertySet&)> prepare = {},
                       std::function<void (ProxyModeSystem&)> adjust = {})
        : rig (language, values)
    {
        // Runs before proxy mode builds the page, so that the page is filled from what is stored
        // here.
        if (prepare)
            prepare (rig.store->properties());

        // The recorded system is made first and adjusted afterwards, so a test can replace single
        // functions and keep the recording of the others. The page pointer is still null at this
        // point.
        auto s = system.make();

        if (adjust)
            adjust (s);

        handler = enterProxyMode (*rig.window, rig, &minimise, &close, std::move (s));
        // The cast gives null if the first tab is some other component, which the first test
        // checks for.
        page = dynamic_cast<ProxySettingsPage*> (rig.window->getTabContentComponent (0));
        system.page = page;
    }

    // Members are destroyed in reverse order of declaration, which would remove the handler while
    // the window and its page still stand. Resetting the window first keeps the page from
    // outliving the handler that serves it.
    ~ProxyRig()
    {
        rig.window.reset();
        handler.reset();
    }

    void click (juce::Button& button)
    {
        // JUCE delivers a triggered click as a posted message, so the click takes effect only
        // while messages are pumped.
        button.triggerClick();
        pump (60);
    }

    Rig rig;
    juce::TextButton minimise, close;
    RecordedSystem system;
    std::unique_ptr<ProxyModeHandler> handler;
    ProxySettingsPage* page = nullptr;
};

// These four follow both switches: they are enabled only while the proxy and the authentication
// are ticked. The labels belong to the group because they change together with their editors.
std::vector<juce::Component*> credentialWidgets (ProxySettingsPage& p)
{
    return { p.labelUsername.get(), p.usernameEditor.get(), p.labelPassword.get(), p.passwordEditor.get() };
}

// These four follow the proxy switch alone.
std::vector<juce::Component*> hostAndPortWidgets (ProxySettingsPage& p)
{
    return { p.labelProxyserver.get(), p.hostEditor.get(), p.labelPort.get(), p.portEditor.get() };
}

void expectEnabled (const std::vector<juce::Component*>& widgets, bool enabled, const char* what)
{
    for (auto* c : widgets)
        EXPECT_EQ (c->isEnabled(), enabled) << what << ": " << c->getName();
}

// Key names in the order the settings file holds them.
juce::StringArray keysInFileOrder (Rig& rig)
{
    // The order is read from the file on disk, so changes still held in memory have to be written
    // first. If the file does not parse, the list stays empty.
    rig.store->saveIfNeeded();
    juce::StringArray keys;

    if (auto xml = juce::parseXML (rig.settingsFile))
        for (auto* value : xml->getChildIterator())
            keys.add (value->getStringAttribute ("name"));

    return keys;
}
} // namespace

//==============================================================================
TEST_F (ProxyPage, ProxyModeMakesThePageTheOnlyTab)
{
    ProxyRig r ("German");

    ASSERT_NE (r.page, nullptr);
    EXPECT_EQ (r.rig.window->getNumTabs(), 1);
    EXPECT_FALSE (r.rig.window->isNormalMode());
    EXPECT_EQ (r.rig.window->getTabNames()[0], "Proxyserver");
    EXPECT_EQ (r.rig.window->getTabBackgroundColour (0), juce::Colour (213, 199, 215));
    EXPECT_EQ (r.rig.window->getCurrentTabIndex(), 0);
    // In proxy mode the other pages do not exist, so code that asks the window for them has to
    // expect null.
    EXPECT_EQ (r.rig.window->instructionsPage(), nullptr);
    EXPECT_EQ (r.rig.window->aboutPage(), nullptr);
    // The two buttons stand for those of the main window, which are disabled as soon as proxy mode
    // starts.
    EXPECT_FALSE (r.minimise.isEnabled());
    EXPECT_FALSE (r.close.isEnabled());
    // The page is the content in front, below the 30-pixel tab bar, inside
    // the toolkit's one-pixel outline.
    EXPECT_EQ (r.rig.window->getCurrentContentComponent(), r.page);
    // The outline takes a pixel at the left, right and bottom but not below the tabs: x 1, y 30,
    // width 490, height 269.
    EXPECT_EQ (r.page->getBounds(), juce::Rectangle<int> (0, 30, 492, 270).reduced (1, 0).withTrimmedBottom (1));
}

TEST_F (ProxyPage, AStoreWithoutProxyShowsAnEmptyDisabledPageWithPort3128)
{
    ProxyRig r ("German");
    auto& p = *r.page;

    EXPECT_FALSE (p.useProxyToggle->getToggleState());
    EXPECT_TRUE (p.useProxyToggle->isEnabled());
    EXPECT_FALSE (p.authenticationToggle->getToggleState());
    // Authentication can be ticked only while a proxy is in use, so its switch starts disabled.
    EXPECT_FALSE (p.authenticationToggle->isEnabled());
    expectEnabled (hostAndPortWidgets (p), false, "host and port");
    expectEnabled (credentialWidgets (p), false, "credentials");
    EXPECT_EQ (p.hostEditor->getText(), "");
    // With no port stored the editor shows 3128 as a default; the check at the end proves that it
    // is not written to the store.
    EXPECT_EQ (p.portEditor->getText(), "3128");
    EXPECT_EQ (p.usernameEditor->getText(), "");
    EXPECT_EQ (p.passwordEditor->getText(), "");
    EXPECT_TRUE (p.detectButton->isEnabled());
    EXPECT_TRUE (p.cancelButton->isEnabled());
    // Apply waits for a change, and filling the page does not count as one.
    EXPECT_FALSE (p.applyButton->isEnabled());

    // Names and captions, German being the source language.
    EXPECT_EQ (p.hostEditor->getName(), "Proxyserver");
    EXPECT_EQ (p.portEditor->getName(), "Port");
    EXPECT_EQ (p.usernameEditor->getName(), "Username");
    EXPECT_EQ (p.passwordEditor->getName(), "Password");
    // 0x2022 is the Unicode bullet.
    EXPECT_EQ (p.passwordEditor->getPasswordCharacter(), (juce::juce_wchar) 0x2022);
    EXPECT_EQ (p.labelProxyserver->getName(), "labelProxyserver");
    EXPECT_EQ (p.labelProxyserver->getText(), "Proxyserver:");
    EXPECT_EQ (p.labelPort->getText(), "Port:");
    EXPECT_EQ (p.labelUsername->getText(), "Benutzername:");
    EXPECT_EQ (p.labelPassword->getText(), "Passwort:");
    EXPECT_EQ (p.useProxyToggle->getButtonText(), "Proxyserver verwenden");
    EXPECT_EQ (p.authenticationToggle->getButtonText(), "Proxyserver erfordert Authentifizierung");
    EXPECT_EQ (p.detectButton->getButtonText(), "Erkenne Proxyserver");
    EXPECT_EQ (p.cancelButton->getButtonText(), "Abbrechen");
    EXPECT_EQ (p.applyButton->getButtonText(), juce::String::fromUTF8 (u8"Übernehmen"));

    // Nothing is stored by looking.
    EXPECT_EQ (r.rig.storedValue ("UseProxyServer"), "<absent>");
    EXPECT_EQ (r.rig.storedValue ("Port"), "<absent>");
}

TEST_F (ProxyPage, LaysItselfOutFromItsMeasuredTextsInEachLanguage)
{
    for (const char* language : { "German", "English", "French", "Japanese", "Arabic", "Hindi" })
    {
        SCOPED_TRACE (language);
        // A new rig for each language, because the page measures its texts in the language it was
        // opened with.
        ProxyRig r (language);
        auto& p = *r.page;
        const auto labelFont = p.labelProxyserver->getFont();
        const bool rtl = juce::String (language) == "Arabic";

        // Positions are fixed while widths come from the translated caption with its colon,
        // measured in the label's own font. The expected bounds thus hold in every language
        // without a table of widths. Labels stay left-justified in Arabic too.
        auto expectLabel = [&] (PageLabel& label, int x, int y, const char* caption)
        {
            EXPECT_EQ (label.getText(), de (caption) + ":");
            EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (x, y, labelFont.getStringWidth (label.getText()), 24))
                << label.getName();
            EXPECT_EQ (label.getJustificationType().getOnlyHorizontalFlags(), juce::Justification::left);
        };

        expectLabel (*p.labelProxyserver, 36, 36, "Proxyserver");
        expectLabel (*p.labelPort, 404, 36, "Port");
        expectLabel (*p.labelUsername, 60, 120, "Benutzername");
        expectLabel (*p.labelPassword, 264, 120, "Passwort");

        // The editors form two rows with gaps of 8 that end at the same edge: 36 + 360 + 8 = 404
        // and 404 + 56 = 460 above, 60 + 196 + 8 = 264 and 264 + 196 = 460 below.
        EXPECT_EQ (p.hostEditor->getBounds(), juce::Rectangle<int> (36, 64, 360, 24));
        EXPECT_EQ (p.portEditor->getBounds(), juce::Rectangle<int> (404, 64, 56, 24));
        EXPECT_EQ (p.usernameEditor->getBounds(), juce::Rectangle<int> (60, 148, 196, 24));
        EXPECT_EQ (p.passwordEditor->getBounds(), juce::Rectangle<int> (264, 148, 196, 24));

        // Check boxes fitted to their captions, tick on the right for a
        // right-to-left interface.
        for (auto* box : { p.useProxyToggle.get(), p.authenticationToggle.get() })
        {
            // A second box with the same caption, font and tick side is fitted here and its width
            // compared, so the test needs no knowledge of the box's margins. It starts 300 wide to
            // make sure that fitting really sets the width.
            CheckBox fitted (box->getButtonText(), rtl, box->pageFont());
            fitted.setSize (300, 24);
            fitted.fitToText();
            EXPECT_EQ (box->getWidth(), fitted.getWidth()) << box->getButtonText();
            EXPECT_EQ (box->getHeight(), 24);
            EXPECT_EQ (box->isTickOnRight(), rtl);
        }

        EXPECT_EQ (p.useProxyToggle->getPosition(), juce::Point<int> (12, 8));
        EXPECT_EQ (p.authenticationToggle->getPosition(), juce::Point<int> (36, 92));

        // Buttons 36 high and as wide as their captions.
        for (auto* button : { p.detectButton.get(), p.cancelButton.get(), p.applyButton.get() })
        {
            juce::TextButton fitted (button->getButtonText());
            // The argument is the button height; JUCE includes it in the width it works out, so it
            // has to be the same 36 that the page uses.
            fitted.changeWidthToFitText (36);
            EXPECT_EQ (button->getWidth(), fitted.getWidth()) << button->getButtonText();
            EXPECT_EQ (button->getHeight(), 36);
        }

        EXPECT_EQ (p.detectButton->getPosition(), juce::Point<int> (12, 180));
        // Cancel is anchored at the right edge of the editors and apply sits 8 pixels to its left,
        // so longer captions make both grow leftwards.
        EXPECT_EQ (p.cancelButton->getRight(), 460);
        EXPECT_EQ (p.cancelButton->getY(), 228);
        EXPECT_EQ (p.applyButton->getRight(), p.cancelButton->getX() - 8);
        EXPECT_EQ (p.applyButton->getY(), 228);

        // Catches a translation so long that a fixed position pushes its widget over the edge of
        // the page.
        for (auto* c : p.getChildren())
            EXPECT_TRUE (p.getLocalBounds().contains (c->getBounds())) << c->getName() << " " << c->getBounds().toString();
    }
}

TEST_F (ProxyPage, ShowsTheStoredSettingsWithThePasswordUnprotected)
{
    // The password goes in through the prepare step, because the store holds it in protected form
    // and the plain list of values cannot supply that.
    ProxyRig r ("English",
                { { "UseProxyServer", "1" }, { "ProxyServerRequiresAuthentication", "1" }, { "Proxyserver", "proxy.example.org" },
                  { "Port", "8080" }, { "Username", "alice" } },
                [] (juce::PropertySet& settings) { ASSERT_TRUE (storeProtectedPassword (settings, "s3cret pass")); });
    auto& p = *r.page;

    EXPECT_TRUE (p.useProxyToggle->getToggleState());
    EXPECT_TRUE (p.authenticationToggle->getToggleState());
    EXPECT_EQ (p.hostEditor->getText(), "proxy.example.org");
    EXPECT_EQ (p.portEditor->getText(), "8080");
    EXPECT_EQ (p.usernameEditor->getText(), "alice");
    EXPECT_EQ (p.passwordEditor->getText(), "s3cret pass");
    expectEnabled (hostAndPortWidgets (p), true, "host and port");
    expectEnabled (credentialWidgets (p), true, "credentials");
    EXPECT_TRUE (p.authenticationToggle->isEnabled());
    // Loading stored values must not look like an edit, or apply would be enabled on opening the
    // page.
    EXPECT_FALSE (p.applyButton->isEnabled());
}

TEST_F (ProxyPage, ThePortEditorTakesOnlyDigitsAndNoMoreThanFive)
{
    ProxyRig r ("English", { { "UseProxyServer", "1" } });
    auto& port = *r.page->portEditor;

    // Clears the default port without sending a change, so the next line starts from an empty
    // editor.
    port.setText ({}, false);
    // The filter drops a, the colon and b, leaving 8080999, and the limit of five then cuts this
    // to 80809.
    port.insertTextAtCaret ("8a0:8b0999");
    EXPECT_EQ (port.getText(), "80809");
    port.insertTextAtCaret ("1");
    EXPECT_EQ (port.getText(), "80809");
    // Text that replaces a selection gets the room the selection took. Without selecting first,
    // the full editor would accept nothing.
    port.selectAll();
    port.insertTextAtCaret ("x12");
    EXPECT_EQ (port.getText(), "12");

    // The other editors take any text.
    r.page->hostEditor->insertTextAtCaret ("proxy-1.example:8080");
    EXPECT_EQ (r.page->hostEditor->getText(), "proxy-1.example:8080");
}

TEST_F (ProxyPage, TheSwitchesEnableTheirWidgetsAndAnyChangeEnablesApply)
{
    ProxyRig r ("English");
    auto& p = *r.page;

    r.click (*p.useProxyToggle);
    EXPECT_TRUE (p.useProxyToggle->getToggleState());
    expectEnabled (hostAndPortWidgets (p), true, "proxy on");
    EXPECT_TRUE (p.authenticationToggle->isEnabled());
    expectEnabled (credentialWidgets (p), false, "proxy on, no authentication");
    EXPECT_TRUE (p.applyButton->isEnabled());

    r.click (*p.authenticationToggle);
    expectEnabled (credentialWidgets (p), true, "both on");

    // Switching the proxy off disables the authentication switch but leaves its tick, so the
    // earlier choice survives.
    r.click (*p.useProxyToggle);
    expectEnabled (hostAndPortWidgets (p), false, "proxy off");
    EXPECT_FALSE (p.authenticationToggle->isEnabled());
    EXPECT_TRUE (p.authenticationToggle->getToggleState());
    expectEnabled (credentialWidgets (p), false, "proxy off");

    r.click (*p.useProxyToggle);
    // The credentials come back without another click on authentication, since its tick was kept.
    expectEnabled (credentialWidgets (p), true, "proxy on again, authentication still ticked");
    EXPECT_TRUE (p.applyButton->isEnabled()) << "never disabled again";

    // Each editor's edit alone enables apply.
    for (auto editor : { &ProxySettingsPage::hostEditor, &ProxySettingsPage::portEditor,
                         &ProxySettingsPage::usernameEditor, &ProxySettingsPage::passwordEditor })
    {
        // A fresh rig for each editor, because apply stays enabled after the first change and
        // would hide an editor that reports nothing.
        ProxyRig fresh ("English", { { "UseProxyServer", "1" }, { "ProxyServerRequiresAuthentication", "1" } });
        auto& e = *((*fresh.page).*editor);
        EXPECT_FALSE (fresh.page->applyButton->isEnabled());
        // A digit is used because the port editor refuses other characters. The default port has
        // four digits, so a fifth still fits.
        e.insertTextAtCaret ("1");
        pump (60);
        EXPECT_TRUE (fresh.page->applyButton->isEnabled()) << e.getName();
        // Editing enables apply but must not store, detect or restart anything by itself.
        EXPECT_TRUE (fresh.system.calls.empty());
    }
}

TEST_F (ProxyPage, ApplyStoresTheSixValuesInOrderWithThePasswordProtectedThenRestarts)
{
    ProxyRig r ("English");
    auto& p = *r.page;
    r.click (*p.useProxyToggle);
    r.click (*p.authenticationToggle);
    // The second argument sends change notifications as typing would; the pump below lets them
    // arrive before apply is clicked.
    p.hostEditor->setText ("127.0.0.1", true);
    p.portEditor->setText ("8888", true);
    p.usernameEditor->setText ("alice", true);
    p.passwordEditor->setText ("correct horse", true);
    pump (60);

    r.click (*p.applyButton);

    // The password is stored before the restart, and quitting comes last, so the program that
    // starts next finds complete settings.
    EXPECT_EQ (r.system.calls, (std::vector<juce::String> { "store password", "restart", "quit" }));
    EXPECT_TRUE (r.rig.cached.restartRequested);

    auto keys = keysInFileOrder (r.rig);
    const juce::StringArray order { "UseProxyServer", "ProxyServerRequiresAuthentication", "Proxyserver", "Port",
                                    "Username", "Password", "Internal_JustRestartedMyself" };
    // Each key must stand after the one before it. indexOf gives -1 for a missing key, which is
    // not greater than the starting -1, so an absent key fails as well.
    int previous = -1;

    for (const auto& key : order)
    {
        const int at = keys.indexOf (key);
        EXPECT_GT (at, previous) << key << " in " << keys.joinIntoString (",");
        previous = at;
    }

    EXPECT_EQ (r.rig.storedValue ("UseProxyServer"), "1");
    EXPECT_EQ (r.rig.storedValue ("ProxyServerRequiresAuthentication"), "1");
    EXPECT_EQ (r.rig.storedValue ("Proxyserver"), "127.0.0.1");
    EXPECT_EQ (r.rig.storedValue ("Port"), "8888");
    EXPECT_EQ (r.rig.storedValue ("Username"), "alice");
    EXPECT_EQ (r.rig.storedValue ("Internal_JustRestartedMyself"), "1");

    // Protected in the file, and the transport reads it back.
    EXPECT_FALSE (r.rig.settingsFile.loadFileAsString().contains ("correct horse"));
    EXPECT_NE (r.rig.storedValue ("Password"), "correct horse");
    // A second PropertiesFile reads from disk, so this checks what a restarted program would get
    // rather than the values held in memory.
    juce::PropertiesFile reread (r.rig.settingsFile, settingsFileOptions());
    ProxySettings proxy;
    applyProxySettings (reread, proxy, readProtectedPassword);
    EXPECT_EQ (proxy.password, "correct horse");
    EXPECT_EQ (proxy.host, "127.0.0.1");
}

TEST_F (ProxyPage, AnUnprotectablePasswordIsNotStoredAndNothingRestarts)
{
    ProxyRig r ("English", { { "UseProxyServer", "1" }, { "ProxyServerRequiresAuthentication", "1" } });
    // Works after the rig has been built, because the recorded function looks at the flag when it
    // is called.
    r.system.protectPassword = false;
    r.page->passwordEditor->setText ("hunter2", true);
    pump (60);

    r.click (*r.page->applyButton);

    // The size is asserted first, so the two lines below cannot index past the end.
    ASSERT_EQ (r.system.calls.size(), 2u);
    EXPECT_EQ (r.system.calls[0], "store password");
    EXPECT_EQ (r.system.calls[1], "warn " + ProxyModeHandler::passwordNotStoredText());
    EXPECT_FALSE (r.rig.cached.restartRequested);
    // The two switches are left out of this list because the test itself stored them at the start.
    // For the others the failure must come before any value is written, including the restart
    // mark.
    for (const char* key : { "Proxyserver", "Port", "Username", "Password", "Internal_JustRestartedMyself" })
        EXPECT_EQ (r.rig.storedValue (key), "<absent>") << key;
    EXPECT_FALSE (r.rig.settingsFile.loadFileAsString().contains ("hunter2"));
    // The page keeps what was entered.
    EXPECT_EQ (r.page->passwordEditor->getText(), "hunter2");
}

// Protected data from another user or machine: the data protection API's
// own header (Windows' provider, or Wine's marker in its place), then bytes
// that this user's key does not open.
juce::String anotherUsersPassword (bool wineForm)
{
    juce::MemoryBlock blob;
    const unsigned char version[4] = { 1, 0, 0, 0 };
    const unsigned char windowsProvider[16] = { 0xd0, 0x8c, 0x9d, 0xdf, 0x01, 0x15, 0xd1, 0x11,
                                                0x8c, 0x7a, 0x00, 0xc0, 0x4f, 0xc2, 0x97, 0xeb };
    blob.append (version, sizeof (version));

    // The marker has 15 characters, so a length of 16 includes its closing zero and both headers
    // are equally long.
    if (wineForm)
        blob.append ("Wine Crypt32 ok", 16);
    else
        blob.append (windowsProvider, sizeof (windowsProvider));

    // A fixed pattern instead of random bytes, so each run tests the same data. The cast keeps the
    // low eight bits; the sequence begins 11, 48, 85.
    for (int i = 0; i < 200; ++i)
    {
        const auto b = static_cast<unsigned char> (i * 37 + 11);
        blob.append (&b, 1);
    }

    // Base64 turns the bytes into text that can be stored as a settings value.
    return juce::Base64::toBase64 (blob.getData(), blob.getSize());
}

TEST_F (ProxyPage, AnUnreadableStoredPasswordShowsEmptyWithANoticeAndStaysUntilANewOneIsTyped)
{
    for (const bool wineForm : { false, true })
    {
        SCOPED_TRACE (wineForm ? "Wine's form" : "Windows' form");
        const juce::String theirs = anotherUsersPassword (wineForm);
        // The protected text is given as a plain stored value, because the storing function would
        // protect it with this user's key and make it readable.
        const std::vector<std::pair<juce::String, juce::String>> values {
            { "UseProxyServer", "1" }, { "ProxyServerRequiresAuthentication", "1" }, { "Proxyserver", "127.0.0.1" },
            { "Port", "8888" }, { "Username", "alice" }, { "Password", theirs }
        };

        // The transport sends no credentials for it.
        {
            // Each part has its own scope, so its rig is gone before the next one opens.
            Rig rig ("English", values);
            ProxySettings proxy;
            applyProxySettings (rig.store->properties(), proxy, readProtectedPassword);
            // The flag separates a password that cannot be read from one that was not set; both
            // leave an empty string.
            EXPECT_TRUE (proxy.storedPasswordUnreadable);
            EXPECT_EQ (proxy.password, "");
        }

        // Shown empty with the notice; apply keeps it.
        {
            ProxyRig r ("English", values);
            auto& p = *r.page;
            EXPECT_EQ (p.passwordEditor->getText(), "");
            EXPECT_TRUE (p.passwordUnreadableNotice->isVisible());
            EXPECT_EQ (p.passwordUnreadableNotice->getText(), ProxySettingsPage::passwordUnreadableText());
            EXPECT_TRUE (p.getLocalBounds().contains (p.passwordUnreadableNotice->getBounds()));
            EXPECT_FALSE (p.passwordUnreadableNotice->getBounds().intersects (p.detectButton->getBounds()));
            EXPECT_FALSE (p.passwordUnreadableNotice->getBounds().intersects (p.applyButton->getBounds()));

            // Another field is edited so that apply becomes enabled while the password editor
            // stays untouched.
            p.hostEditor->setText ("127.0.0.2", true);
            pump (60);
            r.click (*p.applyButton);

            // No "store password" here: the empty editor stands for an unreadable password, not
            // for a wish to clear it, so the stored text must come through unchanged.
            EXPECT_EQ (r.system.calls, (std::vector<juce::String> { "restart", "quit" }));
            EXPECT_EQ (r.rig.storedValue ("Proxyserver"), "127.0.0.2");
            EXPECT_EQ (r.rig.storedValue ("Password"), theirs);
        }

        // A password typed in replaces it.
        {
            ProxyRig r ("English", values);
            // Once the user types a password, the handler takes the normal way and the new one
            // replaces the unreadable text.
            r.page->passwordEditor->setText ("new pass", true);
            pump (60);
            r.click (*r.page->applyButton);

            EXPECT_EQ (r.system.calls, (std::vector<juce::String> { "store password", "restart", "quit" }));
            EXPECT_NE (r.rig.storedValue ("Password"), theirs);
            juce::PropertiesFile reread (r.rig.settingsFile, settingsFileOptions());
            ProxySettings proxy;
            applyProxySettings (reread, proxy, readProtectedPassword);
            // Read back from disk, the new password opens with this user's key, so the flag is
            // clear again.
            EXPECT_FALSE (proxy.storedPasswordUnreadable);
            EXPECT_EQ (proxy.password, "new pass");
        }
    }

    // A readable password shows no notice.
    ProxyRig r ("English", {}, [] (juce::PropertySet& settings) { ASSERT_TRUE (storeProtectedPassword (settings, "mine")); });
    EXPECT_FALSE (r.page->passwordUnreadableNotice->isVisible());
}

TEST_F (ProxyPage, ThePasswordNoticeFitsItsRoomInEveryLanguage)
{
    // Texts differ in length and line breaks between languages, so each one is laid out on a real
    // page.
    for (const auto& language : settingsrig::interfaceLanguageNames())
    {
        SCOPED_TRACE (language);
        ProxyRig r (language.toRawUTF8());
        auto& notice = *r.page->passwordUnreadableNotice;
        EXPECT_EQ (notice.getText(), de ("Das gespeicherte Passwort ist hier nicht lesbar. Bitte geben Sie es neu ein."));

        const auto lines = notice.layOutLines();
        // Without any lines the loop below would check nothing and pass.
        ASSERT_FALSE (lines.empty());

        for (const auto& line : lines)
            EXPECT_TRUE (notice.getLocalBounds().contains (line.area)) << line.text << " at " << line.area.toString()
                                                                       << " in " << notice.getLocalBounds().toString();
    }
}

TEST_F (ProxyPage, CancelRestartsWithoutStoringAnyProxyValue)
{
    ProxyRig r ("English");
    auto& p = *r.page;
    r.click (*p.useProxyToggle);
    p.hostEditor->setText ("typed.example", true);
    pump (60);

    // Apply would have stored the typed host and the tick; cancel must drop both and still
    // restart, since that is how proxy mode is left.
    r.click (*p.cancelButton);

    EXPECT_EQ (r.system.calls, (std::vector<juce::String> { "restart", "quit" }));
    EXPECT_TRUE (r.rig.cached.restartRequested);
    // The restart mark is written on this way too, although no proxy value is.
    EXPECT_EQ (r.rig.storedValue ("Internal_JustRestartedMyself"), "1");

    for (const char* key : { "UseProxyServer", "ProxyServerRequiresAuthentication", "Proxyserver", "Port", "Username", "Password" })
        EXPECT_EQ (r.rig.storedValue (key), "<absent>") << key;
}

TEST_F (ProxyPage, DetectionThatFindsAProxyFillsThePage)
{
    ProxyRig r ("English");
    auto& p = *r.page;
    // The recorded detection reads these when the button is clicked, so setting them after the rig
    // is built is enough.
    r.system.foundHost = "found.example";
    r.system.foundPort = 8081;
    r.system.foundRank = 1;
    // Taken before the click, so that the recorded states can be compared with the resting colour.
    const auto normal = p.detectButton->findColour (juce::TextButton::textColourOffId).toDisplayString (true);

    r.click (*p.detectButton);

    // The button is already disabled when the loop runs, so that state can be drawn before the
    // detection holds up the thread. The wait cursor encloses the detection, and there is no pause
    // or red caption, as those belong to a failed search.
    EXPECT_EQ (r.system.calls, (std::vector<juce::String> {
                                   "loop 300 disabled," + normal,
                                   "wait cursor",
                                   "detect http://home.example/ disabled," + normal,
                                   "normal cursor",
                               }));
    EXPECT_TRUE (p.detectButton->isEnabled());
    // The detection ticks the proxy switch itself, and the host and port widgets follow as they do
    // after a click.
    EXPECT_TRUE (p.useProxyToggle->getToggleState());
    expectEnabled (hostAndPortWidgets (p), true, "after detection");
    EXPECT_TRUE (p.authenticationToggle->isEnabled());
    EXPECT_EQ (p.hostEditor->getText(), "found.example");
    EXPECT_EQ (p.portEditor->getText(), "8081");
    EXPECT_TRUE (p.applyButton->isEnabled());
    // Only apply stores.
    EXPECT_EQ (r.rig.storedValue ("Proxyserver"), "<absent>");
}

TEST_F (ProxyPage, DetectionThatFindsNothingFlashesTheCaptionAndChangesNothingElse)
{
    ProxyRig r ("English");
    auto& p = *r.page;
    // Set without notification, so apply stays disabled and the last check can show that a failed
    // detection does not enable it.
    p.hostEditor->setText ("keep.example", false);
    p.portEditor->setText ("81", false);
    const auto normal = p.detectButton->findColour (juce::TextButton::textColourOffId).toDisplayString (true);
    const auto red = juce::Colour (0xffff0000).toDisplayString (true);
    // If the resting colour were red, the flash could not be seen in the recorded calls.
    ASSERT_NE (normal, red);

    r.click (*p.detectButton);

    // After the failed search the caption turns red, gets a 300 ms loop to be drawn and a 600 ms
    // pause to be seen, then returns to normal with another loop. The wait cursor stays until all
    // of that is over.
    EXPECT_EQ (r.system.calls, (std::vector<juce::String> {
                                   "loop 300 disabled," + normal,
                                   "wait cursor",
                                   "detect http://home.example/ disabled," + normal,
                                   "loop 300 disabled," + red,
                                   "pause 600 disabled," + red,
                                   "loop 300 disabled," + normal,
                                   "normal cursor",
                               }));
    EXPECT_TRUE (p.detectButton->isEnabled());
    // The button's own colour must be removed, not set to the old value. Both would look the same
    // now, but a leftover colour would no longer follow the look and feel.
    EXPECT_FALSE (p.detectButton->isColourSpecified (juce::TextButton::textColourOffId));
    EXPECT_FALSE (p.useProxyToggle->getToggleState());
    EXPECT_EQ (p.hostEditor->getText(), "keep.example");
    EXPECT_EQ (p.portEditor->getText(), "81");
    EXPECT_FALSE (p.applyButton->isEnabled());
}

// The real detection of the prefix behind the button: the wait, the loop
// and the pause are the program's own; only the restart is recorded.
TEST_F (ProxyPage, TheDetectButtonFindsFirefoxsProxyInThePrefix)
{
    using namespace browsersettings;
    DefaultBrowser browser;
    FirefoxFiles firefox;
    ASSERT_TRUE (browser.writeText (firefoxCommand));
    firefox.write ("profiles.ini", test::profilesIniClassic);
    firefox.write ("Profiles/k2j8x7qa.default/prefs.js", test::prefsWithManualProxy);

    // Only the detection and its test address are taken from the real system; the rig's other
    // functions go on recording.
    const auto real = realProxyModeSystem ([] { return true; });
    ProxyRig r ("German", {}, {}, [&] (ProxyModeSystem& s)
    {
        s.detectProxy = real.detectProxy;
        s.testUrl = real.testUrl;
    });

    // Takes the result all the way from the Firefox files in the prefix through the handler to the
    // widgets.
    r.click (*r.page->detectButton);

    EXPECT_TRUE (r.page->useProxyToggle->getToggleState());
    EXPECT_EQ (r.page->hostEditor->getText(), "proxy.example.org");
    EXPECT_EQ (r.page->portEditor->getText(), "3128");
    EXPECT_TRUE (r.page->hostEditor->isEnabled());
    EXPECT_TRUE (r.page->applyButton->isEnabled());
}

TEST_F (ProxyPage, WithNothingConfiguredTheRealDetectionFlashesRed)
{
    using namespace browsersettings;
    DefaultBrowser browser;
    InternetExplorerSettings ie;
    ASSERT_TRUE (browser.writeText (L"iexplore.exe"));
    // Stored as "direct", so there is neither a script nor a manual proxy to find.
    ASSERT_TRUE (ie.set (ie.direct, ""));

    const auto real = realProxyModeSystem ([] { return true; });
    std::vector<juce::String> colours;
    // Declared before the rig because the loop function below refers to it, and filled in once the
    // rig has built the page. The loop must not run earlier, as it reads the button through this
    // pointer.
    ProxySettingsPage* page = nullptr;
    // Host and port are stored without the proxy switch, so the page shows them with the switch
    // off, and the checks below can tell whether a failed search altered them.
    ProxyRig r ("German", { { "Proxyserver", "kept.example" }, { "Port", "8123" } }, {}, [&] (ProxyModeSystem& s)
    {
        s.detectProxy = real.detectProxy;
        s.testUrl = real.testUrl;
        s.pause = real.pause;
        // Notes the caption colour and then runs the program's own loop, so the order of colours
        // is recorded while the timing stays real.
        s.runEventLoop = [&] (int ms)
        {
            colours.push_back (page->detectButton->findColour (juce::TextButton::textColourOffId).toDisplayString (true));
            real.runEventLoop (ms);
        };
    });
    page = r.page;
    const auto normal = r.page->detectButton->findColour (juce::TextButton::textColourOffId).toDisplayString (true);

    r.click (*r.page->detectButton);

    // One entry for each run of the loop: before the detection, during the red flash and after the
    // colour has been taken back.
    EXPECT_EQ (colours, (std::vector<juce::String> { normal, juce::Colour (0xffff0000).toDisplayString (true), normal }));
    EXPECT_FALSE (r.page->useProxyToggle->getToggleState());
    EXPECT_EQ (r.page->hostEditor->getText(), "kept.example");
    EXPECT_EQ (r.page->portEditor->getText(), "8123");
    EXPECT_TRUE (r.page->detectButton->isEnabled());
}
