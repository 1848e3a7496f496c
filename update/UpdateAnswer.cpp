#include "update/UpdateAnswer.h"

#include <cstring>

namespace verbalynx
{
namespace
{
// The text after the first `marker` up to the next comma; empty without the marker.
juce::String fieldAfter (const juce::String& text, const char* marker)
{
    const int start = text.indexOf (marker);

    if (start < 0)
        return {};

    const juce::String rest = text.substring (start + (int) std::strlen (marker));
    const int comma = rest.indexOfChar (',');
    return comma < 0 ? rest : rest.substring (0, comma);
}
} // namespace

UpdateAnswer parseUpdateAnswer (const juce::String& text)
{
    UpdateAnswer answer;
    answer.version = fieldAfter (text, "v=");

    const int digest = text.indexOf ("MD5=");

    if (digest >= 0)
        answer.digest = text.substring (digest + 4, digest + 4 + 32);

    // Servers end the line as they like; base64 has no white space of its own.
    answer.signature = fieldAfter (text, "SIG=").removeCharacters (" \t\r\n");
    return answer;
}

bool isUsableVersion (const juce::String& version)
{
    return version.isNotEmpty() && version.length() <= 4
        && version.containsOnly ("0123456789.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

juce::String versionTagFor (const juce::String& version)
{
    return version.replaceCharacter ('.', '_');
}
} // namespace verbalynx
