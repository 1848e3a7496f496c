#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The shortcut "Verbalynx.lnk" in the current user's Startup folder, which
// Windows runs at log-on.
juce::File startupShortcutFile();

// Creates the shortcut to the running executable (on) or deletes it (off).
// Failures are silent: a missing Startup folder, COM or a write-protected
// folder leave things as they are.
void setStartWithWindows (bool on);

// Writes one shell link to `targetPath` with the program's description.
// Returns the COM result of the last step performed. Paths of 260
// characters or more cannot be written.
long createShellLink (const juce::String& linkPath, const juce::String& targetPath);

// The description the shortcut carries.
inline constexpr const char* startupShortcutDescription = "Verbalynx Google Translate Interface";
} // namespace verbalynx
