#pragma once

#include <string_view>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// A profiles.ini larger than this is not Firefox's own and is not read.
inline constexpr size_t largestProfilesIni = 1024 * 1024;

// The profile that Firefox starts with, as profiles.ini names it.
struct FirefoxProfileEntry
{
    juce::String path;      // as written after "Path=" (forward slashes stay)
    bool isRelative = true; // relative to the folder of profiles.ini
};

// Finds the profile in the text of a profiles.ini: the first section whose
// "Path=" is followed, within the section, by a "Default=" that is not "0",
// or else the last profile seen when the text ends before another section
// begins. The keys are looked for in the order IsRelative=, Path=, Default=
// from each "[". Values run to the next carriage return or line feed; a key
// without any line end after it ends the search. Absolute paths
// (IsRelative=0) count as well. False when no profile path was found.
bool findProfileInProfilesIni (std::string_view text, FirefoxProfileEntry& profile);

// The folder of the profile: a relative path follows the folder of
// profiles.ini and a backslash; an absolute one stands as it is.
juce::String profileFolder (const juce::String& firefoxFolder, const FirefoxProfileEntry& profile);
} // namespace verbalynx
