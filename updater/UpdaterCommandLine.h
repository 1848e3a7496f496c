#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
inline constexpr const char* justRestartArgument = "JUST_RESTART";

// The updater's four arguments, each in double quotes, one space apart:
// this program's process id, the file to start or move into place, the
// running program file, and "JUST_RESTART" or the hook library to delete.
juce::String updaterParameters (juce::uint32 processId, const juce::String& target,
                                const juce::String& running, const juce::String& fourth);

// The parameters launchUpdater passes for the running program file (a full
// Windows path) and a target name without extension ("Verbalynx" for a
// restart, "Verbalynx_1_75" for an update). A requested restart is consumed.
juce::String updaterParametersFor (juce::uint32 processId, const juce::String& runningProgram,
                                   const juce::String& targetName, bool& restartRequested);
} // namespace verbalynx
