/*
 * Gives the update check its access to Windows: it builds the server description, stores
 * downloaded files, starts the updater and shows the dialogs. Network requests go through the
 * shared transport, after applyProxySettings has copied the stored proxy settings into it.
 * Downloaded programs and update.exe land in the folder of the running program, so writeUpdater
 * has to succeed before launchUpdater can start the current updater. Texts shown to the user are
 * first passed to recordShownText, which logs them for the tests.
 */
#include "update/UpdateHostWin32.h"

#include <windows.h>

#include <juce_cryptography/juce_cryptography.h>

#include "BuildConfiguration.h"
#include "app/ResourceImage.h"
#include "engine/HttpTransport.h"
#include "engine/ServiceAddress.h"
#include "settings/DpapiProtector.h"
#include "updater/UpdaterLaunch.h"

namespace verbalynx
{
namespace
{
// restartProgram extracts the same resource by its bare number, so both places must change
// together.
constexpr int resourceUpdater = 132;

// The text is both the lookup key and the fallback: translate returns it unchanged when no
// translation is loaded. Decoding as UTF-8 first keeps non-ASCII keys intact.
juce::String localised (const char* utf8)
{
    return juce::translate (juce::String::fromUTF8 (utf8));
}
} // namespace

void recordShownText (const char* kind, const juce::String& text)
{
    // Read once, on the first call; changing the variable later in the same process has no effect.
    static const juce::String logPath = juce::SystemStats::getEnvironmentVariable ("VERBALYNX_TEST_DIALOG_LOG", {});

    if (logPath.isNotEmpty())
        juce::File (logPath).appendText (juce::String (kind) + ": " + text.replace ("\n", "|") + "\n", false, false, "\n");
}

UpdateServer UpdateHostWin32::configuredServer (const juce::PropertySet& settings)
{
    const juce::String configured = configuredServiceBase (settings);
    const juce::String base = configured.isNotEmpty() ? configured : juce::String (build::updateBase);
    // The values are matched to UpdateServer's members by position, so their order must follow
    // that struct. Without a JUCE application object the version stays empty.
    return { base + "/update/checkVersion.php", base + "/update/download.php", build::referer,
             juce::JUCEApplicationBase::getInstance() != nullptr
                 ? juce::JUCEApplicationBase::getInstance()->getApplicationVersion()
                 : juce::String(),
             build::releasePublicKey, build::productName, build::downloadPage };
}

UpdateHostWin32::UpdateHostWin32 (UpdateOwner& o, HttpTransport& t, juce::PropertySet& settings, std::atomic<bool>& restart)
    : owner (o),
      transport (t),
      properties (settings),
      restartRequested (restart),
      programFolder (juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory())
{
}

void UpdateHostWin32::applyProxySettings()
{
    // The qualification is needed: inside the class the plain name would find this member
    // function, not the free one.
    verbalynx::applyProxySettings (properties, transport.proxy, readProtectedPassword);
}

HttpClient& UpdateHostWin32::http()
{
    return transport;
}

juce::String UpdateHostWin32::md5Hex (const juce::MemoryBlock& bytes)
{
    return juce::MD5 (bytes).toHexString();
}

void UpdateHostWin32::showUpdateSplash (const juce::String& text)
{
    recordShownText ("splash", text);
    owner.showUpdateInfoWindow (text);
}

bool UpdateHostWin32::writeDownloadedProgram (const juce::String& fileName, const juce::MemoryBlock& bytes)
{
    // File::replaceWithData writes beside the target first and then moves
    // the file over it, so a half-written program never carries its name.
    const juce::File target = programFolder.getChildFile (fileName);
    // The size comparison reads the file back from disk, so success means the full byte count
    // arrived, not just that the write call returned true.
    return target.replaceWithData (bytes.getData(), bytes.getSize()) && target.getSize() == (juce::int64) bytes.getSize();
}

bool UpdateHostWin32::writeUpdater()
{
    const juce::File updater = programFolder.getChildFile ("update.exe");
    const juce::MemoryBlock data = loadResourceData (resourceType::exe, resourceUpdater);
    // An empty resource stops here, before an existing update.exe could be replaced by an empty
    // file.
    return ! data.isEmpty() && updater.replaceWithData (data.getData(), data.getSize());
}

bool UpdateHostWin32::launchUpdater (const juce::String& targetName)
{
    return verbalynx::launchUpdater (programFolder.getChildFile ("update.exe"), targetName, restartRequested);
}

void UpdateHostWin32::openInBrowser (const juce::String& url)
{
    recordShownText ("browser", url);
    juce::URL (url).launchInDefaultBrowser();
}

void UpdateHostWin32::showFailure (const juce::String& text)
{
    // Logged before the modal box opens, so a test can read the text while the window is still
    // waiting.
    recordShownText ("failure", text);
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, "Verbalynx", text, localised ("Ok"));
}

UpdateHost::BlockedChoice UpdateHostWin32::askWhenBlocked (const juce::String& text)
{
    recordShownText ("blocked", text);

    // JUCE's answers: 1 the first button, 2 the second, 0 the third, Escape
    // or a closed window.
    switch (juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::WarningIcon, "Verbalynx", text,
                                                   localised ("Proxyserver") + "-" + localised ("Einstellungen"),
                                                   localised ("Wiederholen"), localised ("Abbrechen")))
    {
        case 1:  return BlockedChoice::proxySettings;
        case 2:  return BlockedChoice::retry;
        default: return BlockedChoice::cancel;
    }
}

juce::uint32 UpdateHostWin32::tickCount()
{
    // The counter wraps to 0 after about 49.7 days. Unsigned subtraction still gives the right
    // interval: from 0xFFFFFFFB to 5 is 10 ms.
    return static_cast<juce::uint32> (GetTickCount());
}

void UpdateHostWin32::sleep (int milliseconds)
{
    // The value must not be negative: -1 would become 0xFFFFFFFF, which Sleep takes as INFINITE.
    Sleep (static_cast<DWORD> (milliseconds));
}
} // namespace verbalynx
