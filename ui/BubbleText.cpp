#include "BubbleText.h"

#include <algorithm>
#include <string>

#include "engine/Utf8Text.h"

namespace verbalynx
{
juce::String originalInLine (const juce::String& originalIn, const juce::String& languageName,
                             bool interfaceRightToLeft)
{
    return interfaceRightToLeft ? languageName + " " + originalIn : originalIn + " " + languageName;
}

namespace
{
// Where the toolkit's text layout may break a line in every build: ASCII
// white space. (It also breaks at other white space, which only makes its
// words shorter than the ones cut here.)
bool isBreakableSpace (juce::juce_wchar ch)
{
    return ch == ' ' || (ch >= 0x09 && ch <= 0x0d);
}

// How many characters of `word` from `start` on fit in maxWidth; at least
// one, so that every piece makes progress even when one character is wider.
// The search doubles its guess before it halves, so a piece costs in
// proportion to its own length, not to the rest of the word.
size_t fittingLength (const std::u32string& word, size_t start, float maxWidth, const TextWidthOf& widthOf)
{
    const size_t rest = word.size() - start;
    const auto fits = [&] (size_t length) { return widthOf (textFromCodePoints (word.substr (start, length))) <= maxWidth; };

    size_t good = 1, bad = 2;

    while (bad <= rest && fits (bad))
    {
        good = bad;
        bad *= 2;
    }

    bad = std::min (bad, rest + 1);

    while (bad - good > 1)
    {
        const size_t middle = good + (bad - good) / 2;

        if (fits (middle))
            good = middle;
        else
            bad = middle;
    }

    return good;
}

void appendWord (juce::String& result, const juce::String& word, float maxWidth, const TextWidthOf& widthOf)
{
    if (word.isEmpty() || widthOf (word) <= maxWidth)
    {
        result += word;
        return;
    }

    const auto characters = codePointsOf (word);

    for (size_t start = 0; start < characters.size();)
    {
        if (start > 0)
            result += "\n";

        const size_t length = fittingLength (characters, start, maxWidth, widthOf);
        result += textFromCodePoints (characters.substr (start, length));
        start += length;
    }
}
} // namespace

juce::String breakOverlongWords (const juce::String& text, float maxWidth, const TextWidthOf& widthOf)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 16);

    auto wordStart = text.getCharPointer();
    auto p = wordStart;

    while (! p.isEmpty())
    {
        const auto here = p;
        const auto ch = p.getAndAdvance();

        if (isBreakableSpace (ch))
        {
            appendWord (result, juce::String (wordStart, here), maxWidth, widthOf);
            result += juce::String::charToString (ch);
            wordStart = p;
        }
    }

    appendWord (result, juce::String (wordStart, p), maxWidth, widthOf);
    return result;
}
} // namespace verbalynx
