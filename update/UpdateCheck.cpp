#include "update/UpdateCheck.h"

#include "engine/ServiceAddress.h"
#include "settings/SettingKeys.h"
#include "update/ReleaseSignature.h"

namespace verbalynx
{
namespace
{
// Internal outcome of a check before it is turned into an answer.
enum Status
{
    upToDate = 0,        // also: the download was empty
    noAnswer = 1,        // a request failed
    updateStarted = 2,   // also: no transport library
    downloadDamaged = 3, // wrong digest or signature
    updateNotApplied = 4 // the previous update did not replace the program file
};

juce::String localised (const char* utf8)
{
    return juce::translate (juce::String::fromUTF8 (utf8));
}

juce::String blockedText() { return localised ("Verbalynx wird blockiert!"); }
} // namespace

bool isGenuineRelease (const juce::MemoryBlock& download, const juce::String& downloadMd5,
                       const UpdateAnswer& answer, const UpdateServer& server)
{
    return downloadMd5.length() == 32 && downloadMd5.equalsIgnoreCase (answer.digest)
        && verifyReleaseStatement (download, server.product, answer.version, answer.statementSignature,
                                   server.releasePublicKey);
}

UpdateCheck::UpdateCheck (UpdateHost& h, UpdateServer s) : host (h), server (std::move (s))
{
}

int UpdateCheck::checkForUpdate()
{
    // Every check, retries included, goes out with the current proxy settings.
    host.applyProxySettings();

    int status = 0;
    const juce::String text = host.http().get (server.checkUrl, server.referer, status);

    if (status != transportOk)
        return reportFailure (status);

    const UpdateAnswer answer = parseUpdateAnswer (text);
    tag = versionTagFor (answer.version);

    // The run after an update: the update is consumed, and the values that an
    // update resets take their new defaults.
    juce::PropertySet& settings = host.settings();
    const bool justUpdated = getSetting (settings, settingKeys::justUpdatedMyself);
    setSetting (settings, settingKeys::justUpdatedMyself.name, false);

    if (justUpdated)
    {
        host.setDetectionTimeout (settingKeys::timeoutDetection.defaultValue);
        setSetting (settings, settingKeys::timeoutDetection.name, settingKeys::timeoutDetection.defaultValue);
        setSetting (settings, settingKeys::defaultFontsShouldBeOverwritten.name, true);
    }

    if (answer.version == server.currentVersion)
        return reportFailure (upToDate);

    // Whatever answered was not the update server (a proxy's page, a portal).
    if (! isUsableVersion (answer.version))
        return showBlockedDialog (blockedText());

    // Only a later version is installed: an older release, however genuine,
    // may be one with a known hole that someone on the road replays.
    if (! isNewerVersion (answer.version, server.currentVersion))
        return reportFailure (upToDate);

    if (justUpdated)
        return reportFailure (updateNotApplied);

    return reportFailure (downloadAndInstall (answer));
}

int UpdateCheck::downloadAndInstall (const UpdateAnswer& answer)
{
    host.showUpdateSplash (localised ("Aktualisiere") + " " + server.currentVersion + " --> " + answer.version);

    const juce::String targetName = "Verbalynx_" + tag;
    juce::MemoryBlock download;
    int status = noAnswer;
    host.http().get (server.downloadUrl, server.referer, status, &download);

    // An empty body leaves the status of the request: the start goes on.
    if (! download.isEmpty())
        status = isGenuineRelease (download, host.md5Hex (download), answer, server) ? updateStarted : downloadDamaged;

    if (status == updateStarted)
    {
        // The updater deletes the running program before it moves the new one
        // into place, so it must not start unless the new file is on disk.
        if (! host.writeDownloadedProgram (targetName + ".exe", download) || ! host.writeUpdater())
            status = updateNotApplied;
        else if (host.launchUpdater (targetName))
            setSetting (host.settings(), settingKeys::justUpdatedMyself.name, true);
    }

    download.reset();
    host.closeUpdateSplash();
    return status;
}

int UpdateCheck::reportFailure (int status)
{
    switch (status)
    {
        case upToDate:
            return goOn;

        case updateStarted:
            return quit;

        case downloadDamaged:
        case updateNotApplied:
        {
            const bool notApplied = status == updateNotApplied;
            const juce::String text = localised ("Die Aktualisierung ist fehlgeschlagen!") + "\n"
                                    + (notApplied ? localised ("Bitte überprüfen Sie ob ein Schreibschutz besteht.")
                                                  : localised ("Bitte überprüfen Sie Ihre Internet-Verbindung."));

            // The user can still fetch the new version by hand, from a page
            // whose address the road cannot change; never the bare download,
            // which the browser would take from whoever answers.
            if (notApplied && isHttpsAddress (server.downloadPage))
                host.openInBrowser (server.downloadPage);

            host.showFailure (text);
            return quit;
        }

        default:
            return showBlockedDialog (localised ("Keine Antwort von dem Update-Server erhalten!") + "\n"
                                      + localised ("Bitte überprüfen Sie Ihre Internet-Verbindung."));
    }
}

int UpdateCheck::showBlockedDialog (const juce::String& message)
{
    const juce::uint32 now = host.tickCount();

    if (! deadlineSet)
    {
        deadline = now + gracePeriodMilliseconds;
        deadlineSet = true;
    }

    // Compared as a signed distance, so the tick count wrapping round
    // during the grace period does not end it early.
    const bool withinGrace = static_cast<juce::int32> (deadline - now) > 0;

    if (withinGrace && message != blockedText())
    {
        host.sleep (retryPauseMilliseconds);
        return again;
    }

    switch (host.askWhenBlocked (message))
    {
        case UpdateHost::BlockedChoice::retry:         return again;
        case UpdateHost::BlockedChoice::proxySettings: return host.enterProxyMode();
        case UpdateHost::BlockedChoice::cancel:        break;
    }

    return quit;
}
} // namespace verbalynx
