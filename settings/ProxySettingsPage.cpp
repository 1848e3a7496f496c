/*
 * Builds the proxy page from the stored settings, lays it out and hands back what the user
 * entered. The constructor creates and fills the widgets first, since their fitted sizes and label
 * texts feed the layout, then places them, adds them to the page and applies the enabling rules.
 * Clicks and text changes go to the listeners passed in, which call back for the enabling rules
 * and the entered values. Whether the stored password was unreadable is remembered from loading,
 * because storing needs to know it later.
 */
#include "ProxySettingsPage.h"

#include "settings/DpapiProtector.h"
#include "settings/ProxyPageRules.h"

using namespace verbalynx;

// The port editor's input rule, applied to every insertion.
class ProxySettingsPage::PortInputFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        // Selected characters are about to be replaced, so they count as free room. With "3128" in
        // the editor and two characters selected, two stay and three fit: pasting "80a90" leaves
        // the digits "8090", cut to "809".
        return acceptedPortInput (newInput, editor.getTotalNumChars(), editor.getHighlightedRegion().getLength());
    }
};

ProxySettingsPage::ProxySettingsPage (SettingsWindowHost& mainWindow_, juce::Button::Listener* buttonListener,
                                      juce::TextEditor::Listener* textEditorListener)
    : mainWindow (mainWindow_), portFilter (std::make_unique<PortInputFilter>())
{
    const auto style = PageStyle::of (mainWindow);
    // Labels read left to right in every interface language.
    const auto labelJustification = juce::Justification::centredLeft;

    // 1. The stored values, as the transport reads them.
    ProxySettings stored;
    // Besides the values, this can set storedPasswordUnreadable, which the notice and the later
    // storing depend on.
    applyProxySettings (mainWindow.settingsStore(), stored, readProtectedPassword);

    auto makeCheckBox = [&] (const char* caption, bool state)
    { return makePageCheckBox (style, caption, state, buttonListener); };

    auto makeLabel = [&] (const char* name, const char* caption)
    {
        return std::make_unique<PageLabel> (name, translated (caption) + ":", style.labelFont, labelJustification);
    };

    auto makeEditor = [&] (const char* name, const juce::String& text)
    {
        auto editor = std::make_unique<juce::TextEditor> (name);
        // The text is set without a notification and before the listener is added, so loading
        // stored values does not count as a change and apply stays disabled.
        editor->setText (text, false);
        editor->addListener (textEditorListener);
        return editor;
    };

    // 2. The proxy switch.
    useProxyToggle = makeCheckBox ("Proxyserver verwenden", stored.useProxy);

    // 3. Host.
    labelProxyserver = makeLabel ("labelProxyserver", "Proxyserver");
    hostEditor = makeEditor ("Proxyserver", stored.host);

    // 4. Port: digits only, at most five; the usual port when none is stored.
    labelPort = makeLabel ("labelPort", "Port");
    portEditor = std::make_unique<juce::TextEditor> ("Port");
    // The false leaves ownership of the filter with the page, which is why the destructor has to
    // delete the editor first.
    portEditor->setInputFilter (portFilter.get(), false);
    // The default port is real text in the editor, not a hint: if the user applies without
    // touching it, "3128" is stored.
    portEditor->setText (shownProxyPort (stored.port), false);
    portEditor->addListener (textEditorListener);

    // 5. The authentication switch.
    authenticationToggle = makeCheckBox ("Proxyserver erfordert Authentifizierung", stored.requiresAuthentication);

    // 6. The credentials.
    labelUsername = makeLabel ("labelUsername", "Benutzername");
    usernameEditor = makeEditor ("Username", stored.user);
    labelPassword = makeLabel ("labelPassword", "Passwort");
    // The password character masks what is displayed; getText still returns the real text.
    passwordEditor = std::make_unique<juce::TextEditor> ("Password", passwordCharacter);
    passwordEditor->setText (stored.password, false);
    passwordEditor->addListener (textEditorListener);
    // The editor holds the password from here on, so this extra clear copy is dropped.
    stored.password = juce::String();

    // A stored password that cannot be read here (another user's or
    // machine's) shows as an empty field and a notice; it stays stored
    // until the user types a new one.
    storedPasswordUnreadable = stored.storedPasswordUnreadable;
    passwordUnreadableNotice = std::make_unique<PageLabel> ("labelPasswordUnreadable", passwordUnreadableText(),
                                                            style.labelFont, labelJustification);

    // 7. The buttons; apply waits for the first change.
    auto makeButton = [&] (const char* caption)
    {
        auto button = std::make_unique<juce::TextButton> (translated (caption));
        button->setTooltip ({});
        // Fits the width to the caption at a height of 36 pixels. The translated captions differ
        // in length, so the layout below has to read the sizes from the finished buttons.
        button->changeWidthToFitText (36);
        button->addListener (buttonListener);
        return button;
    };

    detectButton = makeButton ("Erkenne Proxyserver");
    cancelButton = makeButton ("Abbrechen");
    applyButton = makeButton (u8"Übernehmen");
    applyButton->setEnabled (false);

    ProxyPageMeasures m;
    m.useProxyWidth = useProxyToggle->getWidth();
    m.authenticationWidth = authenticationToggle->getWidth();
    // Labels have no fitted size yet, unlike the check boxes and buttons, so their texts are
    // measured in the font they are drawn with. The text already includes the colon.
    m.hostLabelWidth = style.labelFont.widthOf (labelProxyserver->getText());
    m.portLabelWidth = style.labelFont.widthOf (labelPort->getText());
    m.usernameLabelWidth = style.labelFont.widthOf (labelUsername->getText());
    m.passwordLabelWidth = style.labelFont.widthOf (labelPassword->getText());
    m.detectWidth = detectButton->getWidth();
    m.cancelWidth = cancelButton->getWidth();
    m.applyWidth = applyButton->getWidth();
    m.buttonHeight = applyButton->getHeight();
    const auto layout = layOutProxyPage (m);

    place (*useProxyToggle, layout.useProxyToggle);
    place (*labelProxyserver, layout.labelProxyserver);
    place (*hostEditor, layout.hostEditor);
    place (*labelPort, layout.labelPort);
    place (*portEditor, layout.portEditor);
    place (*authenticationToggle, layout.authenticationToggle);
    place (*labelUsername, layout.labelUsername);
    place (*usernameEditor, layout.usernameEditor);
    place (*labelPassword, layout.labelPassword);
    place (*passwordEditor, layout.passwordEditor);
    place (*detectButton, layout.detectButton);
    place (*cancelButton, layout.cancelButton);
    place (*applyButton, layout.applyButton);

    // The notice fills the room right of the detect button, up to the
    // page's right edge and above the bottom buttons.
    const int noticeX = layout.detectButton.right() + 8;
    // The right edge of the cancel button serves as the page's right edge. If detect ended at 200
    // and cancel at 492, the notice would start at 208 and be 284 wide; it ends 4 pixels above the
    // cancel button.
    place (*passwordUnreadableNotice, { noticeX, layout.detectButton.y, layout.cancelButton.right() - noticeX,
                                        layout.cancelButton.y - layout.detectButton.y - 4 });

    // A long translation beside a wide detect button takes a smaller font
    // rather than lines outside its room.
    auto noticeFits = [this]
    {
        // The lines are laid out anew on each call, so the check sees the font that the loop below
        // has just set. One line reaching outside the label is enough to fail.
        for (const auto& line : passwordUnreadableNotice->layOutLines())
            if (! passwordUnreadableNotice->getLocalBounds().contains (line.area))
                return false;

        return true;
    };

    // Shrinks by half a unit per round and never below the minimum: from 0.7 above it, the height
    // goes to 0.2 above and then to the minimum itself. The loop ends there whether or not the
    // text fits, so it always terminates.
    while (! noticeFits() && passwordUnreadableNotice->getFont().getHeight() > minimumNoticeFontHeight)
        passwordUnreadableNotice->setFont (passwordUnreadableNotice->getFont().withHeight (
            juce::jmax (minimumNoticeFontHeight, passwordUnreadableNotice->getFont().getHeight() - 0.5f)));

    passwordUnreadableNotice->setVisible (storedPasswordUnreadable);
    // Unlike addAndMakeVisible, this keeps the visibility set just before, so the notice stays
    // hidden when the password was readable. The notice must stay out of the list below for the
    // same reason.
    addChildComponent (*passwordUnreadableNotice);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             useProxyToggle.get(), labelProxyserver.get(), hostEditor.get(), labelPort.get(), portEditor.get(),
             authenticationToggle.get(), labelUsername.get(), usernameEditor.get(), labelPassword.get(),
             passwordEditor.get(), detectButton.get(), cancelButton.get(), applyButton.get() })
        addAndMakeVisible (c);

    // 3.-6. Host, port and the authentication switch live with the proxy
    // switch, the credentials with both switches.
    applyEnablingRules();
}

ProxySettingsPage::~ProxySettingsPage()
{
    // The editor goes before the filter it uses.
    portEditor.reset();
}

// Takes both switches as they stand, so it can be called at any time once the widgets exist.
// Disabling the authentication switch does not turn it off: with the proxy switch off the
// credentials are disabled, and turning it on again brings them back if authentication was still
// ticked.
void ProxySettingsPage::applyEnablingRules()
{
    const auto enabling = proxyPageEnabling (useProxyToggle->getToggleState(), authenticationToggle->getToggleState());

    for (juce::Component* c : std::initializer_list<juce::Component*> { labelProxyserver.get(), hostEditor.get(),
                                                                         labelPort.get(), portEditor.get() })
        c->setEnabled (enabling.hostAndPort);

    authenticationToggle->setEnabled (enabling.authenticationToggle);

    for (juce::Component* c : std::initializer_list<juce::Component*> { labelUsername.get(), usernameEditor.get(),
                                                                         labelPassword.get(), passwordEditor.get() })
        c->setEnabled (enabling.credentials);
}

juce::String ProxySettingsPage::passwordUnreadableText()
{
    return translated ("Das gespeicherte Passwort ist hier nicht lesbar. Bitte geben Sie es neu ein.");
}

// Reads disabled fields too, so switching the proxy off and applying keeps the host, port and
// credentials in the settings. The result carries the password in clear and should be short-lived.
ProxySettings ProxySettingsPage::enteredSettings() const
{
    ProxySettings s;
    s.useProxy = useProxyToggle->getToggleState();
    s.requiresAuthentication = authenticationToggle->getToggleState();
    s.host = hostEditor->getText();
    s.port = portEditor->getText();
    s.user = usernameEditor->getText();
    s.password = passwordEditor->getText();
    // Tells storing how to take an empty password: with this flag set the stored value is left
    // alone, without it the stored password is cleared.
    s.storedPasswordUnreadable = storedPasswordUnreadable;
    return s;
}
