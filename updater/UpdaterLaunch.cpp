/*
 * Starts the updater as a separate hidden process that outlives this one. restartProgram extracts
 * a copy into the data folder and hands it to launchUpdater, which builds the arguments and runs
 * the file it is given.
 */
#include "updater/UpdaterLaunch.h"

#include <windows.h>
#include <shellapi.h>

#include "app/ResourceImage.h"
#include "update/EmbeddedModules.h"
#include "updater/UpdaterCommandLine.h"

namespace verbalynx
{
bool launchUpdater (const juce::File& updaterFile, const juce::String& targetName, std::atomic<bool>& restartRequested)
{
    // The request is shared with the watchdog thread; the rule works on a copy.
    bool requested = restartRequested;
    const juce::String running = juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName();
    const juce::String parameters = updaterParametersFor (static_cast<juce::uint32> (GetCurrentProcessId()), running,
                                                          targetName, requested);
    restartRequested = requested;
    const juce::String file = updaterFile.getFullPathName();

    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof (info);
    // Keeps the shell from showing its own error box, so a failed start is reported only through
    // the return value.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    // The structure stores bare pointers, so file and parameters must stay alive as named locals
    // until the call returns.
    info.lpFile = file.toWideCharPointer();
    info.lpParameters = parameters.toWideCharPointer();
    info.nShow = SW_HIDE;
    return ShellExecuteExW (&info) != FALSE;
}

bool restartProgram (std::atomic<bool>& restartRequested)
{
    if (! ensureDataFolder())
        return false;

    const juce::File updater = dataFolder().getChildFile ("restart.exe");

    if (! writeResourceToFile (resourceType::exe, 132, updater))
        return false;

    // In a restart the updater starts the running program's path; this name is its fallback when
    // the exit code cannot be read.
    return launchUpdater (updater, "Verbalynx", restartRequested);
}
} // namespace verbalynx
