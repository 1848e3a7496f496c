#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Starts the updater hidden with the four quoted arguments for this process:
// targetName (without ".exe") in the program's folder is the file to start
// or move into place. A set restartRequested makes it a plain restart and is
// cleared. True when ShellExecuteExW succeeded.
bool launchUpdater (const juce::File& updaterFile, const juce::String& targetName, std::atomic<bool>& restartRequested);

// Writes the updater to "restart.exe" in the data folder and starts it for
// the running program. The caller has set restartRequested and quits when
// this returns true.
bool restartProgram (std::atomic<bool>& restartRequested);
} // namespace verbalynx
