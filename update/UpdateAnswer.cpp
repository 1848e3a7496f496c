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

    for (const auto& field : juce::StringArray::fromTokens (text, ",", {}))
    {
        const juce::String trimmed = field.trimStart();

        if (trimmed.startsWith ("STATEMENT="))
        {
            answer.statementSignature = trimmed.fromFirstOccurrenceOf ("=", false, false).removeCharacters (" \t\r\n");
            break;
        }
    }

    return answer;
}

namespace
{
// The version's numbers; false unless it is numbers separated by dots.
bool versionNumbers (const juce::String& version, juce::Array<juce::int64>& numbers)
{
    const auto parts = juce::StringArray::fromTokens (version, ".", {});

    if (version.isEmpty() || parts.size() != version.retainCharacters (".").length() + 1)
        return false;

    for (const auto& part : parts)
    {
        // Nine digits fit any int64 comfortably; no release number is longer.
        if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
            return false;

        numbers.add (part.getLargeIntValue());
    }

    return true;
}
} // namespace

bool isNewerVersion (const juce::String& candidate, const juce::String& running)
{
    juce::Array<juce::int64> newer, current;

    if (! versionNumbers (candidate, newer) || ! versionNumbers (running, current))
        return false;

    for (int i = 0; i < juce::jmax (newer.size(), current.size()); ++i)
    {
        const auto a = newer[i], b = current[i]; // a missing part reads as 0

        if (a != b)
            return a > b;
    }

    return false;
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
