#pragma once

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

#include "update/UpdateCheck.h"

class HttpTransport;

namespace verbalynx
{
// What the update check needs from the main window: its fields and windows.
class UpdateOwner
{
public:
    virtual ~UpdateOwner() = default;
    virtual void setDetectionTimeout (int milliseconds) = 0;
    virtual void showUpdateInfoWindow (const juce::String& text) = 0;
    virtual void closeUpdateInfoWindow() = 0;
    // Proxy mode of the settings window; what the blocked dialog answers then.
    virtual int enterProxyMode() = 0;
};

// The update check's host on Windows: the program's transport and settings,
// files beside the running program, the updater, the browser and JUCE's
// alert windows. The alerts are modal: they return once the user has
// answered, so the start-up really waits for the answer.
class UpdateHostWin32 : public UpdateHost
{
public:
    UpdateHostWin32 (UpdateOwner& owner, HttpTransport& transport, juce::PropertySet& settings, std::atomic<bool>& restartRequested);

    // The update server and release key this program was built with; the
    // server's address as the "ServiceAddress" setting names it, if it does.
    static UpdateServer configuredServer (const juce::PropertySet& settings);

    void applyProxySettings() override;
    HttpClient& http() override;
    juce::PropertySet& settings() override { return properties; }
    void setDetectionTimeout (int milliseconds) override { owner.setDetectionTimeout (milliseconds); }
    juce::String md5Hex (const juce::MemoryBlock& bytes) override;
    void showUpdateSplash (const juce::String& text) override;
    void closeUpdateSplash() override { owner.closeUpdateInfoWindow(); }
    bool writeDownloadedProgram (const juce::String& fileName, const juce::MemoryBlock& bytes) override;
    bool writeUpdater() override;
    bool launchUpdater (const juce::String& targetName) override;
    void openInBrowser (const juce::String& url) override;
    void showFailure (const juce::String& text) override;
    BlockedChoice askWhenBlocked (const juce::String& text) override;
    int enterProxyMode() override { return owner.enterProxyMode(); }
    juce::uint32 tickCount() override;
    void sleep (int milliseconds) override;

private:
    UpdateOwner& owner;
    HttpTransport& transport;
    juce::PropertySet& properties;
    std::atomic<bool>& restartRequested;
    juce::File programFolder;
};

// The end-to-end tests read what the windows of the update check showed from
// the file that VERBALYNX_TEST_DIALOG_LOG names, one "kind: text" record per
// window (line breaks in the text as "|"). Without the variable nothing is written.
void recordShownText (const char* kind, const juce::String& text);
} // namespace verbalynx
