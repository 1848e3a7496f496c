#include "LocalisationFile.h"

#include <cstring>

namespace verbalynx
{
namespace
{
bool isBlank (juce::juce_wchar c)
{
    return c == ' ' || c == '\t';
}

// Reads a quoted text starting at text[pos] == '"'; on success pos is just
// past the closing quote.
bool readQuoted (const juce::String& line, int& pos, juce::String& result)
{
    const int length = line.length();

    if (pos >= length || line[pos] != '"')
        return false;

    juce::String text;
    int i = pos + 1;

    while (i < length)
    {
        const auto c = line[i];

        if (c == '"')
        {
            pos = i + 1;
            result = text;
            return true;
        }

        if (c == '\\' && i + 1 < length)
        {
            const auto next = line[i + 1];
            juce::juce_wchar unescaped = 0;

            switch (next)
            {
                case '"':  unescaped = '"'; break;
                case '\'': unescaped = '\''; break;
                case 't':  unescaped = '\t'; break;
                case 'r':  unescaped = '\r'; break;
                case 'n':  unescaped = '\n'; break;
                default:   break;
            }

            if (unescaped != 0)
            {
                text += juce::String::charToString (unescaped);
                i += 2;
                continue;
            }
        }

        text += juce::String::charToString (c);
        ++i;
    }

    return false; // no closing quote
}

void skipBlanks (const juce::String& line, int& pos)
{
    while (pos < line.length() && isBlank (line[pos]))
        ++pos;
}

juce::String trimBlanks (const juce::String& s)
{
    int start = 0;
    int end = s.length();

    while (start < end && isBlank (s[start]))
        ++start;

    while (end > start && isBlank (s[end - 1]))
        --end;

    return s.substring (start, end);
}

// Returns false for a malformed text line; empty texts are well-formed but
// give no pair.
bool parseTextLine (const juce::String& line, juce::String& source, juce::String& translation)
{
    int pos = 0;

    if (! readQuoted (line, pos, source))
        return false;

    skipBlanks (line, pos);

    if (pos >= line.length() || line[pos] != '=')
        return false;

    ++pos;
    skipBlanks (line, pos);

    if (! readQuoted (line, pos, translation))
        return false;

    skipBlanks (line, pos);
    return pos == line.length();
}

} // namespace

LocalisationFile parseLocalisationFile (const juce::String& text)
{
    LocalisationFile file;
    file.translations.setIgnoresCase (false);

    juce::String body = text;

    if (body[0] == 0xFEFF)
        body = body.substring (1);

    juce::StringArray lines;
    lines.addLines (body);

    for (int i = 0; i < lines.size(); ++i)
    {
        const juce::String line = trimBlanks (lines[i]);

        if (line.isEmpty())
            continue;

        if (line.startsWithIgnoreCase ("language:"))
        {
            file.languageName = trimBlanks (line.substring (9));
        }
        else if (line.startsWithIgnoreCase ("countries:"))
        {
            file.countryCodes.addTokens (line.substring (10), " \t", {});
            file.countryCodes.removeEmptyStrings();
        }
        else
        {
            juce::String source, translation;

            if (! parseTextLine (line, source, translation))
                file.unreadableLines.add (i + 1);
            else if (source.isNotEmpty() && translation.isNotEmpty())
                file.translations.set (source, translation);
        }
    }

    return file;
}

bool decodeLocalisationBytes (const juce::MemoryBlock& bytes, juce::String& text)
{
    text = {};
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();

    if (size == 0)
        return true;

    if (std::memchr (data, 0, size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (data, static_cast<int> (size)))
        return false;

    text = juce::String::fromUTF8 (data, static_cast<int> (size));
    return true;
}

std::unique_ptr<juce::LocalisedStrings> makeLocalisedStrings (const juce::StringPairArray& translations)
{
    // JUCE reads mappings only from its own file text, whose quoting cannot
    // carry every text: it has no escape for a backslash, so a translation
    // holding a backslash before ', ", t, r or n would reach the screen
    // changed. The pairs go straight into the (case-sensitive) table instead;
    // the object is our own, so the table behind getMappings() is not const.
    auto mappings = std::make_unique<juce::LocalisedStrings> (juce::String(), false);
    auto& table = const_cast<juce::StringPairArray&> (mappings->getMappings());
    const auto& keys = translations.getAllKeys();
    const auto& values = translations.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
        table.set (keys[i], values[i]);

    return mappings;
}
} // namespace verbalynx
