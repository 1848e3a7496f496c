#include "FirefoxProfile.h"

#include "engine/Utf8Text.h"

namespace verbalynx
{
namespace
{
constexpr auto npos = std::string_view::npos;

// Where the line holding `from` ends; npos when no line end follows.
size_t lineEnd (std::string_view text, size_t from)
{
    return text.find_first_of ("\r\n", from);
}
} // namespace

bool findProfileInProfilesIni (std::string_view text, FirefoxProfileEntry& profile)
{
    constexpr std::string_view isRelativeKey { "IsRelative=" }, pathKey { "Path=" }, defaultKey { "Default=" };

    size_t position = 0;
    bool relative = true;
    std::string_view path;
    bool pathIsRelative = true;

    while (position < text.size())
    {
        const auto section = text.find ('[', position);
        if (section == npos)
            break;

        // A section without a path of its own ([General], [Install...]) keeps
        // the profile found before it: a profile without "Default=" stays the
        // answer when other sections follow it.
        const auto isRelative = text.find (isRelativeKey, section);
        if (isRelative == npos)
            break;

        const auto relativeValue = isRelative + isRelativeKey.size();
        const auto relativeEnd = lineEnd (text, relativeValue);
        if (relativeEnd == npos)
            break;

        if (relativeEnd > relativeValue)
            relative = text[relativeValue] != '0';

        const auto pathAt = text.find (pathKey, isRelative);
        if (pathAt == npos)
            break;

        position = pathAt;
        const auto pathValue = pathAt + pathKey.size();
        const auto pathEnd = lineEnd (text, pathValue);
        if (pathEnd == npos)
            break;

        if (pathEnd > pathValue)
        {
            // Profiles kept outside Firefox's folder are written with their
            // full path and IsRelative=0; they count as well.
            path = text.substr (pathValue, pathEnd - pathValue);
            pathIsRelative = relative;
            position = pathEnd + 1;
        }

        // Default= belongs to the profile only within its own section: a
        // later section's Default=1 marks that section's profile.
        const auto sectionEnd = text.find ('[', position);
        const auto defaultAt = text.substr (0, sectionEnd).find (defaultKey, position);

        if (defaultAt != npos)
        {
            position = defaultAt;
            const auto defaultValue = defaultAt + defaultKey.size();
            const auto defaultEnd = lineEnd (text, defaultValue);
            if (defaultEnd == npos)
                break;

            if (defaultEnd > defaultValue && text[defaultValue] != '0' && ! path.empty())
                break;
        }
    }

    if (path.empty())
        return false;

    profile.path = textFromUtf8Bytes (path.data(), path.size());
    profile.isRelative = pathIsRelative;
    return profile.path.isNotEmpty();
}

juce::String profileFolder (const juce::String& firefoxFolder, const FirefoxProfileEntry& profile)
{
    return profile.isRelative ? firefoxFolder + "\\" + profile.path : profile.path;
}
} // namespace verbalynx
