/*
 * Builds the updater's command line from plain values, without calling Windows.
 * updaterParametersFor derives the paths and the fourth argument, and updaterParameters quotes and
 * joins them in the order runUpdater reads them.
 */
#include "updater/UpdaterCommandLine.h"

namespace verbalynx
{
juce::String updaterParameters (juce::uint32 processId, const juce::String& target,
                                const juce::String& running, const juce::String& fourth)
{
    // Windows paths cannot hold double quotes, so plain quoting is exact.
    const auto quoted = [] (const juce::String& s) { return s.quoted(); };
    return quoted (juce::String (processId)) + " " + quoted (target) + " " + quoted (running) + " " + quoted (fourth);
}

juce::String updaterParametersFor (juce::uint32 processId, const juce::String& runningProgram,
                                   const juce::String& targetName, bool& restartRequested)
{
    const int cut = juce::jmax (runningProgram.lastIndexOfChar ('\\'), runningProgram.lastIndexOfChar ('/'));
    const juce::String folder = runningProgram.substring (0, cut + 1);

    juce::String fourth = folder + "Verbalynx_hook_x32.dll";

    if (restartRequested)
    {
        fourth = justRestartArgument;
        restartRequested = false;
    }

    return updaterParameters (processId, folder + targetName + ".exe", runningProgram, fourth);
}
} // namespace verbalynx
