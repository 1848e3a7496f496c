#pragma once

#include <juce_core/juce_core.h>

#include "engine/HttpClient.h"
#include "update/UpdateAnswer.h"

namespace verbalynx
{
// What the update check needs from the program and the system. The program's
// adapter (UpdateHostWin32) shows real windows and writes real files; tests
// record the calls.
class UpdateHost
{
public:
    virtual ~UpdateHost() = default;

    // Copies the proxy settings into the transport before a check.
    virtual void applyProxySettings() = 0;
    virtual HttpClient& http() = 0;
    virtual juce::PropertySet& settings() = 0;
    // The capture time-out in use (the field beside its "TimeoutDetection" key).
    virtual void setDetectionTimeout (int milliseconds) = 0;
    // MD5 of the bytes as 32 hexadecimal digits.
    virtual juce::String md5Hex (const juce::MemoryBlock& bytes) = 0;

    // The update splash, shown while the new version downloads.
    virtual void showUpdateSplash (const juce::String& text) = 0;
    virtual void closeUpdateSplash() = 0;

    // Writes the downloaded program beside the running one, under `fileName`.
    virtual bool writeDownloadedProgram (const juce::String& fileName, const juce::MemoryBlock& bytes) = 0;
    // Writes the updater beside the running program ("update.exe") and starts
    // it for the target `targetName` (without ".exe"); true when it started.
    virtual bool writeUpdater() = 0;
    virtual bool launchUpdater (const juce::String& targetName) = 0;

    virtual void openInBrowser (const juce::String& url) = 0;
    // A warning box with one button; returns when the user has closed it.
    virtual void showFailure (const juce::String& text) = 0;

    enum class BlockedChoice
    {
        proxySettings,
        retry,
        cancel // also a closed window
    };

    // The blocked-connection dialog; returns the user's choice.
    virtual BlockedChoice askWhenBlocked (const juce::String& text) = 0;
    // Switches the settings window to its proxy page; returns what the
    // blocked dialog answers then (2 once proxy mode exists).
    virtual int enterProxyMode() = 0;

    // Milliseconds since the system started (wraps after 49.7 days).
    virtual juce::uint32 tickCount() = 0;
    virtual void sleep (int milliseconds) = 0;
};

// Where and what the check asks, fixed by the build (the service's address
// also by the settings).
struct UpdateServer
{
    juce::String checkUrl;    // ".../update/checkVersion.php"
    juce::String downloadUrl; // ".../update/download.php"
    juce::String referer;
    juce::String currentVersion;
    juce::String releasePublicKey; // base64 Ed25519 key that signs every release
    juce::String product;          // the product the release statements must name
    // The page that offers the program for download by hand, opened when an
    // update did not take effect. Only an https page is ever opened: the
    // user would run what it serves, unchecked.
    juce::String downloadPage;
};

// True when the download is the release the answer announces: its MD5 is the
// announced digest (case ignored), and the release key signed the statement
// that this download is the announced version of this product. The digest
// alone could be swapped along the road together with the bytes, and a
// signature of the bytes alone could be replayed under another version, so
// the signed statement is what makes it safe to run.
bool isGenuineRelease (const juce::MemoryBlock& download, const juce::String& downloadMd5,
                       const UpdateAnswer& answer, const UpdateServer& server);

// The update check at start-up, which is also the connectivity test, and the
// blocked-connection dialog. One object lives for the whole run: the grace
// period of the dialog starts at its first failure.
class UpdateCheck
{
public:
    // Answers of checkForUpdate and showBlockedDialog.
    static constexpr int quit = -1;
    static constexpr int goOn = 0;
    static constexpr int again = 1;
    static constexpr int proxyMode = 2;

    // No answer within this long after the first failure is retried silently.
    static constexpr juce::uint32 gracePeriodMilliseconds = 8000;
    static constexpr int retryPauseMilliseconds = 800;

    UpdateCheck (UpdateHost& host, UpdateServer server);

    // 1: call again; negative: quit now (an update was started, the user
    // cancelled or the update failed); anything else: start-up goes on.
    int checkForUpdate();

    // 1 (retry), -1 (quit) or what proxy mode answers.
    int showBlockedDialog (const juce::String& message);

    // The new version named by the last answer with "." replaced by "_".
    const juce::String& versionTag() const noexcept { return tag; }

private:
    int downloadAndInstall (const UpdateAnswer& answer);
    int reportFailure (int status);

    UpdateHost& host;
    UpdateServer server;
    juce::String tag;
    bool deadlineSet = false;
    juce::uint32 deadline = 0;
};
} // namespace verbalynx
