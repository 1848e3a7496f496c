/*
 * Classifies white space by fixed code points and trims it from both ends of a text, leaving white
 * space between other characters alone.
 */
#include "WhiteSpace.h"

namespace verbalynx
{
bool isWhiteSpace (juce::juce_wchar ch) noexcept
{
    const auto c = static_cast<juce::uint32> (ch);

    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0d);

    if (c < 0x85)
        return false;

    switch (c)
    {
        case 0x85: case 0xa0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202f: case 0x205f: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200a;
    }
}

juce::String trimWhiteSpace (const juce::String& text)
{
    auto start = text.getCharPointer();

    while (! start.isEmpty() && isWhiteSpace (*start))
        ++start;

    // The end of the last character that is not white space.
    auto end = start;

    // p has already moved on when end takes its value, so end lies just after the character
    // tested. All-white text leaves it at start, giving an empty string.
    for (auto p = start; ! p.isEmpty();)
        if (! isWhiteSpace (p.getAndAdvance()))
            end = p;

    return juce::String (start, end);
}
} // namespace verbalynx
