#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "engine/HttpTransport.h"
#include "settings/PageCommon.h"

// The proxy page: the only tab of the settings window in proxy mode. It
// shows the stored proxy settings; its buttons detect a proxy, store and
// restart, or restart without storing. The settings window listens to all
// of its widgets and does what each change asks (ProxyModeHandler).
class ProxySettingsPage : public juce::Component
{
public:
    ProxySettingsPage (verbalynx::SettingsWindowHost& mainWindow, juce::Button::Listener* buttonListener,
                       juce::TextEditor::Listener* textEditorListener);
    ~ProxySettingsPage() override;

    // Sets which widgets take input from the two switches' states.
    void applyEnablingRules();

    // What the page holds now, as the settings it stands for.
    verbalynx::ProxySettings enteredSettings() const;

    // The password editor's character.
    static constexpr juce::juce_wchar passwordCharacter = 0x2022;

    verbalynx::SettingsWindowHost& mainWindow;
    std::unique_ptr<juce::TextButton> applyButton, cancelButton, detectButton;
    std::unique_ptr<verbalynx::CheckBox> useProxyToggle, authenticationToggle;
    std::unique_ptr<verbalynx::PageLabel> labelProxyserver, labelPort, labelUsername, labelPassword;
    std::unique_ptr<juce::TextEditor> hostEditor, portEditor, usernameEditor, passwordEditor;
    // Shown, beside the detect button, when the stored password cannot be
    // read here; the password editor is then empty.
    std::unique_ptr<verbalynx::PageLabel> passwordUnreadableNotice;

    // The notice's text, localised.
    static juce::String passwordUnreadableText();
    // The smallest font the notice shrinks to for a long translation.
    static constexpr float minimumNoticeFontHeight = 9.0f;

private:
    bool storedPasswordUnreadable = false;

    class PortInputFilter;
    std::unique_ptr<PortInputFilter> portFilter;

    JUCE_DECLARE_NON_COPYABLE (ProxySettingsPage)
};
