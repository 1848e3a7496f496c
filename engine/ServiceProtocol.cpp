/*
 * Turns text into request addresses for language detection, translation and dictionary lookups,
 * and picks the wanted values out of the answers. Text is percent-encoded and cut into pieces
 * first; a piece then goes into an address, the client fetches it, and the body comes back with
 * the transport's code for the caller to pass to the matching parser. The parsers search for fixed
 * markers instead of reading JSON or HTML, so they depend on the exact spelling and spacing of the
 * answer. The functions keep no state between calls.
 */
#include "ServiceProtocol.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "BuildConfiguration.h"
#include "engine/ServiceAddress.h"
#include "engine/Utf8Text.h"

namespace verbalynx
{
namespace
{
// Encoded forms of sentenceEndCharacters, in the same order.
constexpr const char* encodedSentenceEnds[] = {
    "%2E", "%3A", "%21", "%3F", "%E3%80%82", "%EF%BC%9F", "%EF%BC%9A", "%EF%BC%81", "%D8%9F"
};

constexpr const char* encodedSpace = "%20";

// The position may equal the text's length, where nothing is left and no form matches; beyond
// that, compare throws. A tail shorter than the form counts as no match.
bool continuesWith (const std::string& text, size_t position, const char* form)
{
    return text.compare (position, std::char_traits<char>::length (form), form) == 0;
}

// Length of the encoded sentence end at `position`, or 0.
size_t encodedSentenceEndAt (const std::string& text, size_t position)
{
    for (auto* form : encodedSentenceEnds)
        if (continuesWith (text, position, form))
            return std::char_traits<char>::length (form);

    return 0;
}

// A missing marker gives an empty string; a missing closing quote gives the whole rest of the
// text.
juce::String valueAfter (const juce::String& text, const char* marker)
{
    return text.fromFirstOccurrenceOf (marker, false, false).upToFirstOccurrenceOf ("\"", false, false);
}

// Replaces every occurrence in one linear pass (juce::String::replace copies
// the whole text for each occurrence).
std::string replaceAll (const std::string& text, const char* from, const char* to)
{
    // The searched text must not be empty, or the loop would never move forward. Inserted text is
    // not searched again.
    const size_t fromLength = std::char_traits<char>::length (from);
    std::string result;
    result.reserve (text.size());

    size_t start = 0;
    for (size_t found; (found = text.find (from, start, fromLength)) != std::string::npos; start = found + fromLength)
        result.append (text, start, found - start).append (to);

    return result.append (text, start, std::string::npos);
}

// A service pair code; the dictionary knows Portuguese only as "pt".
juce::String dictionaryCode (const juce::String& code)
{
    return code.equalsIgnoreCase ("pt-PT") ? juce::String ("pt") : code;
}
} // namespace

ServiceEndpoints ServiceEndpoints::fromBuildConfiguration()
{
    return { build::serviceBase, build::dictionaryBase, build::apiKey, build::referer };
}

ServiceEndpoints ServiceEndpoints::fromSettings (const juce::PropertySet& settings)
{
    auto endpoints = fromBuildConfiguration();
    const auto base = configuredServiceBase (settings);

    // Only the two bases change; the key and the referer stay those of the build.
    if (base.isNotEmpty())
        endpoints.serviceBase = endpoints.dictionaryBase = base;

    return endpoints;
}

int sentenceEndKind (juce::juce_wchar ch, bool countSpaces)
{
    // Sentence ends are tested first, so countSpaces affects only the plain space; tabs and line
    // breaks give 0 either way.
    for (auto end : sentenceEndCharacters)
        if (ch == end)
            return 2;

    return (countSpaces && ch == ' ') ? 1 : 0;
}

juce::String percentEncode (const juce::String& text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    const char* utf8 = text.toRawUTF8();
    const size_t length = std::char_traits<char>::length (utf8);

    std::string encoded;
    // Each byte takes three characters at most, so the buffer never has to grow.
    encoded.reserve (length * 3);

    for (size_t i = 0; i < length; ++i)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // index outside hexDigits. For example, the bytes C3 A9 of "é" become "%C3%A9".
        const auto byte = static_cast<unsigned char> (utf8[i]);

        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        {
            encoded += static_cast<char> (byte);
        }
        else
        {
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0f];
        }
    }

    return juce::String (encoded.data(), encoded.size());
}

juce::StringArray splitEncodedText (const juce::String& text)
{
    // The limit applies to the encoded form, in which one CJK character can take nine characters.
    // The pieces joined together give exactly this string again.
    const std::string encoded = percentEncode (text).toStdString();
    const size_t length = encoded.size();
    const size_t limit = static_cast<size_t> (maxPieceLength);

    juce::StringArray pieces;

    // Empty text also ends here and gives one empty piece, so callers can read pieces[0] without a
    // check.
    if (length <= limit)
    {
        pieces.add (juce::String (encoded.data(), encoded.size()));
        return pieces;
    }

    auto addPiece = [&] (size_t begin, size_t end)
    {
        pieces.add (juce::String (encoded.data() + begin, end - begin));
    };

    size_t begin = 0;

    while (begin < length)
    {
        // A rest of exactly 1524 characters is still searched, so it may be split once more; cut
        // then equals length, which continuesWith accepts.
        if (length - begin < limit)
        {
            addPiece (begin, length);
            break;
        }

        const size_t cut = begin + limit;
        size_t end = 0;

        // Searching backwards finds the last sentence end, which keeps the piece as long as
        // possible. One that starts right at the cut still counts: from begin 0, "%2E" at 1524
        // gives an end of 1527, and a nine-character form gives 1533. Because p stays above begin,
        // end is never 0 once something is found.
        for (size_t p = cut; p > begin && end == 0; --p)
            if (const size_t formLength = encodedSentenceEndAt (encoded, p))
                end = p + formLength;

        // Reached only without a sentence end. The space stays at the end of its piece, and 3 is
        // the length of "%20".
        for (size_t p = cut; p > begin && end == 0; --p)
            if (continuesWith (encoded, p, encodedSpace))
                end = p + 3;

        if (end == 0)
            end = cut; // no sentence end, no space: a hard cut, even inside an escape

        // The end is past begin in all three cases, so every round makes progress.
        addPiece (begin, end);
        begin = end;
    }

    return pieces;
}

// Expects encoded text, since a plain space is not counted. An empty piece passes, and the count
// stops at the third space.
bool isDictionaryCandidate (const juce::String& encodedPiece)
{
    int spaces = 0;

    for (int from = encodedPiece.indexOf (encodedSpace); from >= 0; from = encodedPiece.indexOf (from + 1, encodedSpace))
        if (++spaces > 2)
            return false;

    return true;
}

//==============================================================================
juce::String detectionUrl (const ServiceEndpoints& endpoints, const juce::String& encodedPiece)
{
    // The piece must already be encoded; it is inserted as it stands, like the key.
    return endpoints.serviceBase + "/ajax/services/language/detect?v=1.0&key=" + endpoints.apiKey
         + "&q=" + encodedPiece;
}

juce::String translationUrl (const ServiceEndpoints& endpoints, const juce::String& encodedPiece,
                             const juce::String& sourceCode, const juce::String& targetCode)
{
    // "%7C" is the encoded "|" between the two language codes.
    return endpoints.serviceBase + "/ajax/services/language/translate?v=1.0&key=" + endpoints.apiKey
         + "&q=" + encodedPiece + "&langpair=" + sourceCode + "%7C" + targetCode;
}

juce::String dictionaryUrl (const ServiceEndpoints& endpoints, const juce::String& encodedPiece,
                            const juce::String& sourceCode, const juce::String& targetCode)
{
    // Both codes are mapped, so "pt-PT" to "en" is requested as "pt|en".
    return endpoints.dictionaryBase + "/dictionary?langpair=" + dictionaryCode (sourceCode) + "|"
         + dictionaryCode (targetCode) + "&q=" + encodedPiece + "&hl=en";
}

namespace
{
ServiceReply fetch (HttpClient& client, const ServiceEndpoints& endpoints, const juce::String& url)
{
    ServiceReply reply;
    // The body is handed on whatever the code says, so callers have to compare errorCode with
    // transportOk before they rely on the text.
    reply.text = client.get (url, endpoints.referer, reply.errorCode);
    return reply;
}
} // namespace

ServiceReply requestDetection (HttpClient& client, const ServiceEndpoints& endpoints, const juce::String& encodedPiece)
{
    return fetch (client, endpoints, detectionUrl (endpoints, encodedPiece));
}

ServiceReply requestTranslation (HttpClient& client, const ServiceEndpoints& endpoints, const juce::String& encodedPiece,
                                 const juce::String& sourceCode, const juce::String& targetCode)
{
    return fetch (client, endpoints, translationUrl (endpoints, encodedPiece, sourceCode, targetCode));
}

ServiceReply requestDictionary (HttpClient& client, const ServiceEndpoints& endpoints, const juce::String& encodedPiece,
                                const juce::String& sourceCode, const juce::String& targetCode)
{
    return fetch (client, endpoints, dictionaryUrl (endpoints, encodedPiece, sourceCode, targetCode));
}

//==============================================================================
DetectionResult parseDetectionResponse (const juce::String& response)
{
    DetectionResult result;
    // This marker stops before the value's opening quote, so a value that is not a string, such as
    // null, counts as found but leaves languageCode empty. Callers need to test both.
    result.found = response.contains ("language\":");

    if (result.found)
    {
        result.reliable = response.contains ("isReliable\":true");
        result.languageCode = valueAfter (response, "language\":\"");
    }

    return result;
}

TranslationAnswer parseTranslationResponse (const juce::String& response)
{
    TranslationAnswer answer;
    answer.hasTranslation = response.contains ("translatedText");

    if (response.contains ("detectedSourceLanguage\":"))
        answer.detectedSourceCode = valueAfter (response, "detectedSourceLanguage\":\"");

    // The first value in the answer is taken as the translation; a quote and
    // a comma end it, or, for the last value, a quote and a closing brace.
    auto text = response.fromFirstOccurrenceOf ("\":\"", false, false);
    // For example, Hallo","detectedSourceLanguage":"en"} is cut at the quote and comma, and
    // Hallo"} at the quote and brace; both give Hallo.
    text = text.contains ("\",") ? text.upToFirstOccurrenceOf ("\",", false, false)
                                 : text.upToFirstOccurrenceOf ("\"}", false, false);

    // Unescaping has to follow the cut: it creates new quotes, for instance from u0026quot;, and
    // one followed by a comma would look like the end of the value.
    answer.translatedText = unescapeServiceText (text);
    return answer;
}

juce::String unescapeServiceText (const juce::String& text)
{
    // The order matters: once the backslashes are gone the JSON escapes are
    // matched without them. "~" marks a deletion and is removed at the end.
    static const char* const replacements[][2] = {
        { "\\\"", "\"" },
        { "\\", "~" },
        { "u0026#39;", "~" },
        { "#39;", "~" },
        { "u0026;", "~" },
        { "u0026#39", "~" },
        { "#39", "~" },
        { "u0026lt;", "<" },
        { "u0026gt;", ">" },
        { "u0026quot;", "\"" },
        { "u0026", "~" },
        { "u003d", "=" },
        { "u003c", "<" },
        { "u003e", ">" },
        { "u200b", "~" },
    };

    // The markers are ASCII, so they are matched on the UTF-8 bytes directly.
    auto result = text.toStdString();

    for (auto& replacement : replacements)
        result = replaceAll (result, replacement[0], replacement[1]);

    // Until this point the "~" keeps the text on both sides of a deletion apart, so the two parts
    // cannot join into a new escape.
    result = replaceAll (result, "~", "");
    return juce::String::fromUTF8 (result.data(), static_cast<int> (result.size()));
}

juce::String extractDictionaryEntries (const juce::String& page)
{
    // The rule counts characters, not bytes: the page is searched as code
    // points, so a non-ASCII letter before the closing tag moves nothing.
    static constexpr size_t maxLineLength = 254;
    static constexpr size_t closingTagLength = 7; // "</span>"
    static constexpr std::u32string_view listMarker = U"\"dct-elb\"";
    static constexpr std::u32string_view entryMarker = U"\"dct-tt\">";

    const std::u32string text = codePointsOf (page);

    size_t p = text.find (listMarker);
    if (p == std::u32string::npos)
        return {};

    std::u32string result;
    int accepted = 0;

    while (p < text.size())
    {
        const size_t entry = text.find (entryMarker, p);
        if (entry == std::u32string::npos)
            break;

        // The meaning runs from the end of the marker to the next "<", so it holds no tags.
        p = entry + entryMarker.size();
        const size_t entryEnd = text.find (U'<', p);

        // An entry that runs to the end of the page is incomplete.
        if (entryEnd == std::u32string::npos)
            break;

        // Long meanings are cut, not dropped: the scan still moves on from
        // the end of the whole entry.
        std::u32string line = codePointsOf (juce::String (accepted + 1) + ". ");
        line.append (text, p, entryEnd - p);
        // The number counts towards the limit: "1. " leaves 251 characters for the meaning.
        // Without the minimum, resize would pad short lines with null characters.
        line.resize (std::min (line.size(), maxLineLength));

        p = std::min (entryEnd + closingTagLength, text.size());

        // An entry counts only if a line feed directly follows its closing tag. Others are skipped
        // without using up a number, so if the second of three fails, the third is numbered 2.
        if (p < text.size() && text[p] == U'\n')
        {
            result += line;
            result += U"\r\n";
            ++accepted;
        }
    }

    // The result is empty if no entry was accepted, which the workflow takes as a failed lookup.
    return textFromCodePoints (result);
}
} // namespace verbalynx
