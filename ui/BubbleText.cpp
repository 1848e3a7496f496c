#include "BubbleText.h"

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

// How many characters from the start of `word` fit in maxWidth; at least
// one, so that every piece makes progress even when one character is wider.
int fittingLength (const juce::String& word, float maxWidth, const TextWidthOf& widthOf)
{
    int fits = 1, tooLong = word.length() + 1;

    while (tooLong - fits > 1)
    {
        const int middle = fits + (tooLong - fits) / 2;

        if (widthOf (word.substring (0, middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }

    return fits;
}

void appendWord (juce::String& result, juce::String word, float maxWidth, const TextWidthOf& widthOf)
{
    if (word.isEmpty() || widthOf (word) <= maxWidth)
    {
        result += word;
        return;
    }

    for (;;)
    {
        const int length = fittingLength (word, maxWidth, widthOf);
        result += word.substring (0, length);
        word = word.substring (length);

        if (word.isEmpty())
            return;

        result += "\n";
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
