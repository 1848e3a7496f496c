/*
 * Checks the text side of talking to the translation, detection and dictionary services, with no
 * network involved. Raw text is percent-encoded and cut into pieces of limited length, encoded
 * text is set into request URLs, and the requests go out through an HttpClient, here a recording
 * fake. Replies are searched for their values and turned into plain text or a numbered list. Many
 * tests are tables of input and expected result, so a new case is a new row. The request test
 * depends on order, since the fake keeps the URLs as they were asked for.
 */
#include <gtest/gtest.h>

#include "engine/ServiceProtocol.h"

using namespace verbalynx;

namespace
{
// Needed for text outside ASCII: juce::String built straight from a const char* expects ASCII, so
// the bytes of "é" would not be read as one character.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::String repeated (const juce::String& unit, int times)
{
    return juce::String::repeatedString (unit, times);
}

// The key holds '-' and '_', which percentEncode would turn into %2D and %5F. The URLs expected
// below carry it unchanged, so the key goes in without encoding.
const ServiceEndpoints endpoints { "http://svc.test", "http://dict.test", "KEY-1_a", "http://home.test/index.htm" };

// Records every request and answers each from a queue.
struct RecordingClient : HttpClient
{
    juce::StringArray urls, referers;
    // The result code for the following calls, until a test sets another. 0 stands for success and
    // yields "body"; other values yield an empty text.
    int code = 0;

    // The reply comes back as the return value and the error code through resultCode. A sink would
    // be the other way to receive data, so a non-null one fails the test: these text requests must
    // not ask for it.
    juce::String get (const juce::String& url, const juce::String& referer, int& resultCode, juce::MemoryBlock* sink) override
    {
        urls.add (url);
        referers.add (referer);
        EXPECT_EQ (sink, nullptr);
        resultCode = code;
        return code == 0 ? juce::String ("body") : juce::String();
    }
};
} // namespace

//==============================================================================
TEST (ServiceProtocol, PercentEncodeKeepsOnlyAsciiLettersAndDigits)
{
    // Encoding works on UTF-8 bytes, one %XX with capital hex digits for each: "é" is C3 A9 and
    // gives six characters, an emoji gives twelve. A space becomes %20 and not '+', and '-', '.',
    // '_' and '~' are encoded too, although URLs would allow them as they are.
    const struct { const char* text; const char* encoded; } cases[] = {
        { "Hallo Welt!", "Hallo%20Welt%21" },
        { "a/b", "a%2Fb" },
        { "\t", "%09" },
        { "100%", "100%25" },
        { "-._~+", "%2D%2E%5F%7E%2B" },
        { u8"é", "%C3%A9" },
        { u8"\u3002", "%E3%80%82" },
        { u8"\U0001F600", "%F0%9F%98%80" },
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (percentEncode (utf8 (c.text)), c.encoded) << c.text;
}

TEST (ServiceProtocol, SentenceEndKind)
{
    // Kind 2 is a sentence end, 1 a space that may serve as a break, 0 no break.
    for (auto ch : { '.', ':', '!', '?' })
        EXPECT_EQ (sentenceEndKind (ch, false), 2) << ch;

    // Marks from outside ASCII count like their ASCII forms; text without Latin punctuation could
    // otherwise be cut at spaces or by length alone.
    for (juce::juce_wchar ch : { 0x3002, 0xff1f, 0xff1a, 0xff01, 0x061f })
        EXPECT_EQ (sentenceEndKind (ch, true), 2) << ch;

    // The second argument decides whether a space counts as a break; it does not turn a comma into
    // one.
    EXPECT_EQ (sentenceEndKind (' ', true), 1);
    EXPECT_EQ (sentenceEndKind (' ', false), 0);
    EXPECT_EQ (sentenceEndKind (',', true), 0);
    EXPECT_EQ (sentenceEndKind (';', false), 0);
    EXPECT_EQ (sentenceEndKind (0x3001, false), 0); // ideographic comma
}

//==============================================================================
TEST (ServiceProtocol, TextUpToTheLimitIsOnePiece)
{
    // Empty text gives one empty piece, not an empty list, so a caller looping over the pieces
    // still makes one pass.
    EXPECT_EQ (splitEncodedText (""), juce::StringArray (""));
    // "a" encodes to itself, so here the text length equals the encoded length that the limit
    // applies to.
    EXPECT_EQ (splitEncodedText (repeated ("a", maxPieceLength)), juce::StringArray (repeated ("a", maxPieceLength)));

    const auto pieces = splitEncodedText (repeated ("a", maxPieceLength + 1));
    ASSERT_EQ (pieces.size(), 2);
    EXPECT_EQ (pieces[0].length(), maxPieceLength);
    EXPECT_EQ (pieces[1], "a");
}

TEST (ServiceProtocol, TextWithoutBreaksIsCutHardEvenInsideAnEscape)
{
    // "a" and 1000 "é" encode to 6001 characters: three cuts at 1524 and a rest.
    const auto text = "a" + repeated (utf8 (u8"é"), 1000);
    // The leading "a" shifts the escapes so that the cut misses their borders. Each "é" takes 6
    // characters: 1524 = 1 + 253 * 6 + 5, so the first piece ends five characters into an escape.
    // Without the "a", 1524 = 254 * 6 would fall between two of them.
    const auto pieces = splitEncodedText (text);
    ASSERT_EQ (pieces.size(), 4);
    EXPECT_EQ (pieces[0].length(), 1524);
    EXPECT_EQ (pieces[1].length(), 1524);
    EXPECT_EQ (pieces[2].length(), 1524);
    EXPECT_EQ (pieces[3].length(), 6001 - 3 * 1524);
    EXPECT_TRUE (pieces[0].endsWith ("%C3%A")); // the cut falls inside "%C3%A9"
    EXPECT_TRUE (pieces[1].startsWith ("9%C3%A9"));
    // Joining must give back the full encoding: the cuts neither drop nor repeat a character, even
    // where an escape is divided.
    EXPECT_EQ (pieces.joinIntoString (""), percentEncode (text));
}

TEST (ServiceProtocol, SplitPrefersTheLastSentenceEndThenTheLastSpace)
{
    // Sentence end beyond the window's first half: the piece ends after it,
    // and the next piece starts with the encoded space that followed it.
    {
        // Encoded, the full stop stands at 1000 and the later space at 1206, both before 1524. The
        // sentence end wins although the space would make a longer piece: the pieces are 1003 and
        // 806 characters long.
        const auto text = repeated ("a", 1000) + ". " + repeated ("b", 200) + " " + repeated ("c", 600);
        const auto pieces = splitEncodedText (text);
        ASSERT_EQ (pieces.size(), 2);
        EXPECT_EQ (pieces[0], repeated ("a", 1000) + "%2E");
        EXPECT_TRUE (pieces[1].startsWith ("%20bbb"));
        EXPECT_EQ (pieces.joinIntoString (""), percentEncode (text));
    }
    // No sentence end: the piece keeps the last space inside the window.
    {
        // The encoded spaces start at 700 and 1403. The later one is taken and stays with its
        // piece, giving 1406 characters and a rest of 700. After a sentence end, by contrast, the
        // space moves to the next piece.
        const auto text = repeated ("a", 700) + " " + repeated ("b", 700) + " " + repeated ("c", 700);
        const auto pieces = splitEncodedText (text);
        ASSERT_EQ (pieces.size(), 2);
        EXPECT_EQ (pieces[0], repeated ("a", 700) + "%20" + repeated ("b", 700) + "%20");
        EXPECT_EQ (pieces[1], repeated ("c", 700));
    }
    // A sentence end that starts exactly at the limit still counts, so the
    // piece may exceed the limit by the length of its encoded form.
    {
        const auto text = repeated ("a", maxPieceLength) + utf8 (u8"\u3002") + repeated ("b", 10);
        const auto pieces = splitEncodedText (text);
        ASSERT_EQ (pieces.size(), 2);
        EXPECT_EQ (pieces[0].length(), maxPieceLength + 9);
        EXPECT_TRUE (pieces[0].endsWith ("%E3%80%82"));
        EXPECT_EQ (pieces[1], repeated ("b", 10));
    }
}

TEST (ServiceProtocol, LongTextKeepsEveryCharacterAcrossPieces)
{
    // One sentence encodes to 99 characters, so 200 of them make 19800. With pieces of at most
    // 1533 characters that needs at least 13, well above the 5 asked for below.
    auto sentence = utf8 (u8"Ein Satz mit Umlauten äöü und Zeichen: 100% / 50\u3002 ");
    const auto text = repeated (sentence, 200);
    const auto pieces = splitEncodedText (text);

    EXPECT_GT (pieces.size(), 5);
    EXPECT_EQ (pieces.joinIntoString (""), percentEncode (text));

    // The 9 extra characters are a three-byte sentence mark in encoded form, the overshoot shown
    // in the test before.
    for (auto& piece : pieces)
        EXPECT_LE (piece.length(), maxPieceLength + 9);
}

TEST (ServiceProtocol, DictionaryCandidateHasAtMostThreeWords)
{
    // The count goes by encoded spaces, not by words: up to two are accepted. "zwei  Leerzeichen"
    // has two and passes, "drei   Leerzeichen" has three and fails with the same number of words.
    const struct { const char* text; bool candidate; } cases[] = {
        { "Haus", true },
        { "das Haus", true },
        { "das rote Haus", true },
        { "das rote Haus steht", false },
        { "zwei  Leerzeichen", true },  // two spaces in a row count twice
        { "drei   Leerzeichen", false },
        { "", true },
    };

    for (auto& c : cases)
        EXPECT_EQ (isDictionaryCandidate (percentEncode (c.text)), c.candidate) << c.text;
}

//==============================================================================
TEST (ServiceProtocol, RequestUrlsKeepTheirParameterOrder)
{
    // The text must already be encoded when it reaches the URL functions; its %20 is not turned
    // into %2520.
    EXPECT_EQ (detectionUrl (endpoints, "Hallo%20Welt"),
               "http://svc.test/ajax/services/language/detect?v=1.0&key=KEY-1_a&q=Hallo%20Welt");
    // This service gets the pair's separator as %7C, while the dictionary URL below has a bare
    // '|'.
    EXPECT_EQ (translationUrl (endpoints, "Hallo", "de", "en"),
               "http://svc.test/ajax/services/language/translate?v=1.0&key=KEY-1_a&q=Hallo&langpair=de%7Cen");
    // An empty source code leaves the left side of the pair empty; the separator stays.
    EXPECT_EQ (translationUrl (endpoints, "Hallo", "", "zh-CN"),
               "http://svc.test/ajax/services/language/translate?v=1.0&key=KEY-1_a&q=Hallo&langpair=%7Czh-CN");
    EXPECT_EQ (dictionaryUrl (endpoints, "Haus", "de", "en"),
               "http://dict.test/dictionary?langpair=de|en&q=Haus&hl=en");
}

TEST (ServiceProtocol, DictionarySendsEuropeanPortugueseAsPt)
{
    EXPECT_EQ (dictionaryUrl (endpoints, "casa", "pt-PT", "en"), "http://dict.test/dictionary?langpair=pt|en&q=casa&hl=en");
    // The code is matched in any letter case and on both sides of the pair. hl stays "en" although
    // the target is Portuguese, so it does not follow the target.
    EXPECT_EQ (dictionaryUrl (endpoints, "Haus", "de", "PT-pt"), "http://dict.test/dictionary?langpair=de|pt&q=Haus&hl=en");
    // The translation service gets the code as it is.
    EXPECT_TRUE (translationUrl (endpoints, "casa", "pt-PT", "en").endsWith ("&langpair=pt-PT%7Cen"));
}

TEST (ServiceProtocol, RequestsSendTheRefererAndPassTheErrorCodeOn)
{
    // One client serves all three requests, so its lists grow across the steps and can be compared
    // as a whole at the end.
    RecordingClient client;
    auto reply = requestDetection (client, endpoints, "x");
    EXPECT_EQ (reply.text, "body");
    EXPECT_EQ (reply.errorCode, 0);

    client.code = 1;
    reply = requestTranslation (client, endpoints, "x", "de", "en");
    EXPECT_EQ (reply.errorCode, 1);

    client.code = 2;
    EXPECT_EQ (requestDictionary (client, endpoints, "x", "de", "en").errorCode, 2);

    // The comparison is by position. Failed requests are listed too, because the fake records the
    // URL before it looks at the code.
    EXPECT_EQ (client.urls, juce::StringArray (detectionUrl (endpoints, "x"), translationUrl (endpoints, "x", "de", "en"),
                                               dictionaryUrl (endpoints, "x", "de", "en")));
    for (auto& referer : client.referers)
        EXPECT_EQ (referer, endpoints.referer);
}

TEST (ServiceProtocol, BuildConfigurationSuppliesTheEndpoints)
{
    const auto configured = ServiceEndpoints::fromBuildConfiguration();
    EXPECT_TRUE (configured.serviceBase.startsWith ("http://"));
    EXPECT_TRUE (configured.dictionaryBase.startsWith ("http://"));
    EXPECT_TRUE (configured.referer.startsWith ("http://"));
    // None of these characters has a special meaning in a query, which lets the key stand
    // unencoded in the URLs. containsOnly is also true for an empty text, so the length check
    // below is what rules out an empty key.
    EXPECT_TRUE (configured.apiKey.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"));
    EXPECT_EQ (configured.apiKey.length(), 86);
}

//==============================================================================
TEST (ServiceProtocol, ParseDetectionResponse)
{
    // The markers are matched as literal text, spacing included, not parsed as JSON. With a space
    // after the colon, "isReliable": true counts as not reliable, and "language": "en" is found
    // but gives an empty code. Without the language marker, reliable stays false whatever the rest
    // says.
    const struct { const char* response; bool found; const char* code; bool reliable; } cases[] = {
        { R"({"responseData": {"language":"fr","isReliable":true,"confidence":0.9}})", true, "fr", true },
        { R"({"responseData": {"language":"zh-CN","isReliable":false}})", true, "zh-CN", false },
        { R"({"responseData": {"language":"de","isReliable": true}})", true, "de", false },
        { R"({"language": "en"})", true, "", false },          // marker present, value marker missing
        { R"({"language":"en)", true, "en", false },           // no closing quote: the remainder
        { R"({"responseStatus": 400, "isReliable":true})", false, "", false },
        { "", false, "", false },
    };

    for (auto& c : cases)
    {
        const auto result = parseDetectionResponse (c.response);
        EXPECT_EQ (result.found, c.found) << c.response;
        EXPECT_EQ (result.languageCode, c.code) << c.response;
        EXPECT_EQ (result.reliable, c.reliable) << c.response;
    }
}

TEST (ServiceProtocol, ParseTranslationResponse)
{
    // A quote followed by a comma ends the value even when it is escaped: of say \"hi\", then
    // remains say \"hi\, and unescaping turns \" into a quote and drops the last backslash. A
    // reply without a translation can still fill the text, as the "quota" row does from
    // responseDetails.
    const struct { const char* response; bool has; const char* text; const char* detected; } cases[] = {
        { R"({"responseData": {"translatedText":"Hello world","detectedSourceLanguage":"de"}, "responseStatus": 200})",
          true, "Hello world", "de" },
        { R"({"responseData": {"translatedText":"Hello world"}, "responseStatus": 200})", true, "Hello world", "" },
        { R"({"responseData": {"translatedText":"say \"hi\", then"}})", true, "say \"hi", "" },
        { R"({"responseData": {"translatedText":"a \u003d b \u0026 c \u003c d"}})", true, "a = b  c < d", "" },
        { R"({"responseData": {"translatedText":"it\u0026#39;s"}})", true, "its", "" },
        { R"({"responseData": null, "responseDetails": "invalid translation language pair", "responseStatus": 400})",
          false, "", "" },
        { R"({"responseDetails":"quota", "responseStatus": 403})", false, "quota", "" },
        { R"({"translatedText":"x", "detectedSourceLanguage":null})", true, "x", "" },
    };

    for (auto& c : cases)
    {
        const auto answer = parseTranslationResponse (c.response);
        // Callers must look at hasTranslation before using the text, since the text may be the
        // service's own message.
        EXPECT_EQ (answer.hasTranslation, c.has) << c.response;
        EXPECT_EQ (answer.translatedText, c.text) << c.response;
        EXPECT_EQ (answer.detectedSourceCode, c.detected) << c.response;
    }
}

TEST (ServiceProtocol, UnescapeAppliesTheTableInOrderAndDropsTildes)
{
    const struct { const char* escaped; const char* text; } cases[] = {
        { R"(\"quoted\")", "\"quoted\"" },
        { R"(back\\slash)", "backslash" },
        { R"(Tom \u0026amp; Jerry)", "Tom amp; Jerry" },
        { R"(l\u0026#39;eau)", "leau" },
        { "l&#39;eau", "l&eau" },
        { R"(\u0026lt;b\u0026gt;)", "<b>" },
        { R"(\u0026quot;x\u0026quot;)", "\"x\"" },
        { R"(\u003cp\u003e \u003d)", "<p> =" },
        { R"(zero\u200bwidth)", "zerowidth" },
        { "~tilde~ stays out", "tilde stays out" },
        { "plain", "plain" },
    };

    for (auto& c : cases)
        EXPECT_EQ (unescapeServiceText (c.escaped), utf8 (c.text)) << c.escaped;
}

//==============================================================================
TEST (ServiceProtocol, DictionaryEntriesAreNumberedWithoutGaps)
{
    // An entry counts if a line feed directly follows its closing tag. "home" is followed by other
    // text, so it is skipped and uses up no number: "building" becomes 2.
    const juce::String page =
        "<html><div class=\"dct-elb\">\n"
        "<span class=\"dct-tt\">house</span>\n"
        "<span class=\"dct-tt\">home</span> (not on its own line)\n"
        "<span class=\"dct-tt\">building</span>\n"
        "</div></html>";

    EXPECT_EQ (extractDictionaryEntries (page), "1. house\r\n2. building\r\n");
}

TEST (ServiceProtocol, DictionaryEntriesEdgeCases)
{
    const auto longMeaning = repeated ("m", 300);

    // The limit counts characters, not bytes: "1. " takes 3 of the 254 and leaves 251, for "m" and
    // "é" alike. In the rows with "ß", '<' and six letters make seven characters and the line feed
    // follows; with five letters the line feed itself is the seventh, "x" follows, and the entry
    // is dropped.
    const struct { juce::String page; juce::String entries; } cases[] = {
        // Entries before the dct-elb marker do not count.
        { "<span class=\"dct-tt\">early</span>\n<b class=\"dct-elb\">\n", "" },
        // No marker at all.
        { "<span class=\"dct-tt\">house</span>\n", "" },
        // An entry running to the end of the page is dropped.
        { "\"dct-elb\"<span class=\"dct-tt\">house</span>\n<span class=\"dct-tt\">unfinished", "1. house\r\n" },
        // The closing tag at the very end of the page: no line feed follows.
        { "\"dct-elb\"<span class=\"dct-tt\">house</span>", "" },
        // Entities are copied as they are; non-ASCII text is kept.
        { utf8 (u8"\"dct-elb\"<span class=\"dct-tt\">caf&eacute; é</span>\n"), utf8 (u8"1. caf&eacute; é\r\n") },
        // A long meaning is cut to 254 characters including its number.
        { "\"dct-elb\"<span class=\"dct-tt\">" + longMeaning + "</span>\n<span class=\"dct-tt\">x</span>\n",
          "1. " + repeated ("m", 251) + "\r\n2. x\r\n" },
        { "\"dct-elb\"<span class=\"dct-tt\">" + repeated (utf8 (u8"é"), 300) + "</span>\n",
          "1. " + repeated (utf8 (u8"é"), 251) + "\r\n" },
        // The closing tag is skipped as seven characters, whatever their bytes.
        { utf8 (u8"\"dct-elb\"\"dct-tt\">a</spån>\n"), "1. a\r\n" },
        // A look-alike of "<" ends nothing: the entry runs to the end of the page.
        { utf8 (u8"\"dct-elb\"\"dct-tt\">a‹/spån>\n"), "" },
        { utf8 (u8"\"dct-elb\"\"dct-tt\">b<ßßßßßß\n"), "1. b\r\n" },
        { utf8 (u8"\"dct-elb\"\"dct-tt\">c<ßßßßß\nx"), "" },
        { utf8 (u8"\"dct-elb\"\"dct-tt\">d<𠀊𠀊𠀊𠀊𠀊𠀊\n"), "1. d\r\n" },
    };

    for (auto& c : cases)
        EXPECT_EQ (extractDictionaryEntries (c.page), c.entries) << c.page;
}
