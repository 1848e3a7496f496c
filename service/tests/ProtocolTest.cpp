/*
 * Checks the code that turns text from one form into another: query strings, JSON envelopes,
 * language codes, engine mode names and commands, dictionary entries, Serbian script and
 * configuration. Many tests are tables of inputs and expected results, run in one loop that prints
 * the failing input. The envelope and dictionary page tests pass the service's output through
 * clientrules, which reads it by the client's rules, so a change on one side alone shows up as a
 * difference. The tests share no state, and the config test removes the temporary file it writes.
 */
#include <gtest/gtest.h>

#include <random>

#include "ClientRules.h"
#include "config/ServiceConfig.h"
#include "dictionary/DictionaryPage.h"
#include "dictionary/FreeDictDictionary.h"
#include "engines/ApertiumModes.h"
#include "engines/ApertiumPipeline.h"
#include "engines/ApertiumTextFormat.h"
#include "engines/LibreTranslateClient.h"
#include "engines/SerbianScript.h"
#include "protocol/Envelope.h"
#include "protocol/LanguageCodes.h"
#include "protocol/QueryString.h"
#include "update/Md5.h"

using namespace vlx;

// Each kind of bad input has its own status, and q is null there so that only the status is
// compared. "%4" lacks its second hex digit and "%G1" has a wrong one, both BadEncoding. "%FF" is
// well-formed percent encoding but gives a byte that UTF-8 does not use, so it is BadUtf8.
TEST(QueryString, DecodesAndRejectsBadInput) {
    struct Case {
        const char* query;
        QueryStatus status;
        const char* q;
    } cases[] = {
        {"v=1.0&q=Hallo%20Welt%21", QueryStatus::Ok, "Hallo Welt!"},
        {"q=a+b", QueryStatus::Ok, "a b"},
        {"q=%C3%A9%e2%82%ac", QueryStatus::Ok, "\xC3\xA9\xE2\x82\xAC"},
        {"q=", QueryStatus::Ok, ""},
        {"q=%", QueryStatus::BadEncoding, nullptr},
        {"q=%4", QueryStatus::BadEncoding, nullptr},
        {"q=%G1", QueryStatus::BadEncoding, nullptr},
        {"q=%FF", QueryStatus::BadUtf8, nullptr},
        {"q=%C0%AF", QueryStatus::BadUtf8, nullptr},        // overlong "/"
        {"q=%ED%A0%80", QueryStatus::BadUtf8, nullptr},     // surrogate
        {"q=%F4%90%80%80", QueryStatus::BadUtf8, nullptr},  // above U+10FFFF
        {"q=%C3", QueryStatus::BadUtf8, nullptr},           // truncated
        {"q=a&q=b", QueryStatus::DuplicateParameter, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh map for each case, so that a q left by the case before can neither pass for a
        // result nor count as a duplicate.
        std::map<std::string, std::string> params;
        EXPECT_EQ(parseQuery(c.query, params), c.status) << c.query;
        if (c.q) {
            EXPECT_EQ(params["q"], c.q) << c.query;
        }
    }
}

TEST(QueryString, ClientEncodingRoundTrips) {
    // The text holds what could break a query if left unencoded: '&' and '=' would split it, '%'
    // would start an escape, and the umlauts and the final U+3002 take several bytes each.
    std::string text = "Grüße, 'Freunde' & <Kollegen> = 100% \"gut\"? \xE3\x80\x82";
    std::map<std::string, std::string> params;
    ASSERT_EQ(parseQuery("q=" + clientrules::percentEncode(text), params), QueryStatus::Ok);
    EXPECT_EQ(params["q"], text);
}

namespace {
// What the client shows for a translation: the text itself, except that a
// tilde and a backslash, which it can never show, appear as look-alikes and
// control characters as spaces.
std::string shownAs(const std::string& text) {
    std::string out;
    // The bytes are read as unsigned because UTF-8 bytes from 0x80 up would be negative in a
    // signed char, fall below 0x20 and come out as spaces.
    for (unsigned char c : text) {
        if (c == '~')
            out += "\xE2\x88\xBC";
        else if (c == '\\')
            out += "\xE2\x88\x96";
        else if (c < 0x20 || c == 0x7F)
            out.push_back(' ');
        else
            out.push_back(static_cast<char>(c));
    }
    return out;
}
}  // namespace

TEST(Envelope, TranslationsRoundTripThroughTheClientsRules) {
    const std::string cases[] = {
        "Tom & Jerry",
        "l'homme d'affaires",
        "a < b > c = d",
        "He said \"yes\", and left.",
        "Dijo \"s\xC3\xAD\", y se fue.",
        "{\"a\":\"b\"}",
        "end with a quote\"",
        "\"",
        "\",\"}\"",
        "Issue #39 and u003c tag",
        "u0026amp; u0026#39; #39; u0026; u0026lt; u0026gt; u0026quot; u003d u003e u200b",
        "uu200b200b #u200b39 u200bu200b",
        "u200", "u", "#3", "#", "u00", "#39#39u0026u0026",
        "approx ~5 km, ~~ and ~",
        "C:\\pfad\\datei, \\\" and \\",
        "Zeile\neins\tzwei\r\x7F",
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xE4\xBD\xA0\xE5\xA5\xBD",
        "",
    };
    for (const auto& text : cases) {
        // An envelope without a detected language has to read back as an empty one, so each text
        // is sent both ways.
        for (const std::string detected : {"", "en"}) {
            auto parsed = clientrules::parseTranslationResponse(translationEnvelope(text, detected));
            // This must hold for the empty text in the list too: an empty translation is still a
            // translation, unlike an error envelope, where the flag is false.
            EXPECT_TRUE(parsed.hasTranslation);
            EXPECT_EQ(parsed.text, shownAs(text)) << text;
            EXPECT_EQ(parsed.detected, detected);
        }
    }
}

TEST(Envelope, RandomTextsFromTheClientsTroubleCharactersRoundTrip) {
    // Texts built from the pieces the client's rules react to, so that every
    // combination of neighbours turns up.
    const char* const pieces[] = {"\"", ",", "}", "{", ":", "\\", "~", "#", "3", "9", ";", "u",
                                  "0", "2", "6", "c", "d", "e", "b", "a", " ", "#39", "u0026",
                                  "u003c", "u200b", "\xC3\xA9"};
    std::mt19937 random(20240611);
    // The distribution includes both ends, hence the minus one: 26 pieces give the indexes 0 to
    // 25. The length may be 0, so empty texts occur as well.
    std::uniform_int_distribution<size_t> pick(0, sizeof pieces / sizeof pieces[0] - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
        // Odd rounds carry a detected language and even rounds none, so both envelope forms meet
        // the random texts.
        std::string detected = round % 2 ? "es" : "";
        auto parsed = clientrules::parseTranslationResponse(translationEnvelope(text, detected));
        // An assertion rather than an expectation, because one broken rule could otherwise print
        // thousands of failing texts. The fixed seed brings the same text back on the next run.
        ASSERT_EQ(parsed.text, shownAs(text)) << text;
        ASSERT_EQ(parsed.detected, detected) << text;
    }
}

TEST(Envelope, DetectionMarkersAreReadAsIntended) {
    auto reliable = clientrules::parseDetectionResponse(detectionEnvelope("zh-TW", true, 0.9));
    EXPECT_TRUE(reliable.found);
    EXPECT_TRUE(reliable.reliable);
    EXPECT_EQ(reliable.language, "zh-TW");
    auto unsure = clientrules::parseDetectionResponse(detectionEnvelope("de", false, 0.3));
    // An unsure detection still counts as found and differs only in the reliable flag, so the two
    // must be read separately.
    EXPECT_TRUE(unsure.found);
    EXPECT_FALSE(unsure.reliable);
}

TEST(Envelope, ErrorsCarryNoValueMarkers) {
    std::string e = errorEnvelope(403, "missing or invalid API key");
    EXPECT_NE(e.find("\"responseStatus\": 403"), std::string::npos);
    // Neither reader may take an error for a result, so the error envelope must not contain the
    // markers they search for.
    EXPECT_FALSE(clientrules::parseDetectionResponse(e).found);
    EXPECT_FALSE(clientrules::parseTranslationResponse(e).hasTranslation);
}

TEST(LanguageCodes, MapsClientCodesToEngineCodesAndBack) {
    EXPECT_EQ(canonicalClientCode("PT-pt"), "pt-PT");
    EXPECT_EQ(canonicalClientCode("he"), "iw");
    EXPECT_EQ(canonicalClientCode("nb"), "no");
    EXPECT_EQ(canonicalClientCode("xx"), "");
    // The order is part of the result, as vectors compare element by element: the three-letter
    // code comes before the two-letter one.
    EXPECT_EQ(engineCodesFor("en"), (std::vector<std::string>{"eng", "en"}));
    EXPECT_EQ(engineCodesFor("xx"), std::vector<std::string>{});
    struct Case {
        const char* engineCode;
        std::vector<std::string> clients;
    } cases[] = {
        {"eng", {"en"}},        {"en", {"en"}},   {"hbs", {"hr", "sr", "bs"}},
        {"hrv", {"hr"}},        {"srp", {"sr"}},  {"swh", {"sw"}},
        {"nob", {"no"}},        {"nor", {"no"}},  {"por", {"pt", "pt-PT"}},
        {"zlm", {"ms"}},        {"fr", {"fr"}},   {"zho", {"zh-CN", "zh-TW"}},
        {"rom", {}},
    };
    // One engine code can serve several client codes, again in a fixed order: "hbs" gives hr, sr
    // and bs, while "hrv" gives hr alone. A code without a client language, such as "rom", gives
    // an empty list.
    for (const auto& c : cases) EXPECT_EQ(clientCodesForEngineCode(c.engineCode), c.clients) << c.engineCode;
    EXPECT_TRUE(sameLanguage("pt", "pt-PT"));
    EXPECT_TRUE(sameLanguage("sr", "hr"));
    EXPECT_TRUE(sameLanguage("iw", "he"));
    // Variants are not treated alike: Brazilian and European Portuguese count as one language
    // above, but the two Chinese scripts do not, so a translation between them is not a
    // translation into the same language.
    EXPECT_FALSE(sameLanguage("zh-CN", "zh-TW"));
    EXPECT_FALSE(sameLanguage("no", "nn"));
    // An unknown code such as "xx" has the empty string as its canonical form, so comparing
    // canonical forms alone could make two unknown codes equal.
    EXPECT_FALSE(sameLanguage("xx", "yy"));
    EXPECT_EQ(cld2CodeToClientCode("zh"), "zh-CN");
    EXPECT_EQ(cld2CodeToClientCode("zh-Hant"), "zh-TW");
    // The detector's "un" means that no language was recognised, and it maps to empty rather than
    // to some default.
    EXPECT_EQ(cld2CodeToClientCode("un"), "");
    EXPECT_EQ(cld2CodeToClientCode("iw"), "iw");
}

TEST(ApertiumModes, NamesWithTwoOrThreeLetterCodesAndVariants) {
    struct Case {
        const char* file;
        bool ok;
        const char* source;
        const char* target;
        const char* variant;
    } cases[] = {
        {"eng-spa.mode", true, "eng", "spa", ""},   {"fr-es.mode", true, "fr", "es", ""},
        {"eng-hbs_SR.mode", true, "eng", "hbs", "SR"}, {"es-pt_BR", true, "es", "pt", "BR"},
        {"gl-pt-latin1.mode", false, "", "", ""},   {"hbs-mkd-pretransfer.mode", false, "", "", ""},
        {"Cyrl-Latn.mode", false, "", "", ""},      {"README", false, "", "", ""},
        {"eco-es-fr.mode", false, "", "", ""},
    };
    for (const auto& c : cases) {
        ModeName name;
        // The ".mode" ending is optional, as "es-pt_BR" shows. Names with a third part or with
        // four-letter codes are refused, and for those the content of name is not checked.
        ASSERT_EQ(parseModeName(c.file, name), c.ok) << c.file;
        if (!c.ok) continue;
        EXPECT_EQ(name.source, c.source);
        EXPECT_EQ(name.target, c.target);
        EXPECT_EQ(name.variant, c.variant);
    }
}

TEST(ApertiumModes, EachPairGetsItsBestMode) {
    // The list offers several candidates for some pairs. A variant wins when it matches the
    // client's language: sr takes eng-hbs_SR, and pt takes es-pt_BR while pt-PT takes the plain
    // es-pt. Without a match the plain mode serves, so bs gets eng-hbs, and spa-eng and eng-cat
    // are preferred to their _US and _valencia variants.
    auto modes = resolveModes({"eng-spa", "spa-eng", "spa-eng_US", "eng-cat", "eng-cat_valencia",
                               "eng-hbs", "eng-hbs_HR", "eng-hbs_SR", "hbs-eng", "es-pt", "es-pt_BR",
                               "fr-es", "dan-nob", "gl-pt-latin1"});
    struct Case {
        const char* source;
        const char* target;
        const char* mode;  // "" when nothing serves the pair
    } cases[] = {
        {"en", "es", "eng-spa"},    {"es", "en", "spa-eng"},   {"en", "ca", "eng-cat"},
        {"en", "sr", "eng-hbs_SR"}, {"en", "hr", "eng-hbs_HR"}, {"en", "bs", "eng-hbs"},
        {"sr", "en", "hbs-eng"},    {"hr", "en", "hbs-eng"},    {"es", "pt", "es-pt_BR"},
        {"es", "pt-PT", "es-pt"},   {"fr", "es", "fr-es"},      {"da", "no", "dan-nob"},
        {"gl", "pt", ""},           {"en", "de", ""},
    };
    for (const auto& c : cases) {
        auto it = modes.find({c.source, c.target});
        // A pair missing from the map is compared as an empty string, which is how the table
        // writes "nothing serves this pair".
        EXPECT_EQ(it == modes.end() ? std::string() : it->second, c.mode) << c.source << "|" << c.target;
    }
}

TEST(Md5, KnownDigests) {
    // The digest of empty input is needed in practice: the update check announces it while no
    // release is published.
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(FreeDict, HeadwordsAreNormalisedLikeTheIndex) {
    EXPECT_EQ(normaliseHeadword("  House "), "house");
    EXPECT_EQ(normaliseHeadword("E-Mail"), "email");
    EXPECT_EQ(normaliseHeadword("set sth."), "set sth");
    // Lower-casing has to reach beyond ASCII, and the two blanks become one. Punctuation is
    // dropped without leaving a blank, so "E-Mail" above becomes one word.
    EXPECT_EQ(normaliseHeadword("Über  Äpfel"), "über äpfel");
    EXPECT_EQ(normaliseHeadword("don't"), "dont");
}

TEST(FreeDict, IndexNumbersAreBase64MostSignificantFirst) {
    uint64_t v = 0;
    EXPECT_TRUE(decodeIndexNumber("B", v));
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(decodeIndexNumber("BA", v));
    // 'B' stands for 1 and 'A' for 0, and each further digit multiplies by 64: 1 * 64 + 0 = 64.
    // Read from the other end, "BA" would give 1.
    EXPECT_EQ(v, 64u);
    EXPECT_TRUE(decodeIndexNumber("/", v));
    EXPECT_EQ(v, 63u);
    // '-' belongs to the URL variant of base64, not to the alphabet used here, where '/' is 63.
    EXPECT_FALSE(decodeIndexNumber("A-", v));
    EXPECT_FALSE(decodeIndexNumber("", v));
}

TEST(FreeDict, MeaningsSkipHeadwordExamplesAndNotes) {
    std::string entry =
        "house /haus/\nHaus <neut>, Gebäude <neut>\n      \"build a house\"  - ein Haus bauen\n"
        "         Note: auf\n   Synonym: {home}\n see: {houses}\n\n";
    // The two nouns share a line and so stay one meaning, with angle brackets turned into
    // parentheses. In the next entry the numbering is stripped and each numbered line becomes its
    // own meaning.
    EXPECT_EQ(meaningsOfEntry(entry), (std::vector<std::string>{"Haus (neut), Gebäude (neut)"}));
    EXPECT_EQ(meaningsOfEntry("cat /kæt/\n1. gato\n2. felino\n"),
              (std::vector<std::string>{"gato", "felino"}));
}

TEST(DictionaryPage, ClientReadsEveryMeaningAsWritten) {
    std::string page = dictionaryPage("a&b", {"Haus (neut)", "R&D <x> \"q\"", "Rock 'n' Roll", "dct-tt",
                                              "\"dct-tt\">inner", "line\nbreak"});
    // Meanings that contain the page's own marker text must not end or split an entry. Only '<'
    // still shows as an entity, while '&', '>' and quotes read as written and a line break becomes
    // a space.
    EXPECT_EQ(clientrules::extractDictionaryEntries(page),
              "1. Haus (neut)\r\n2. R&D &lt;x> \"q\"\r\n3. Rock 'n' Roll\r\n4. dct-tt\r\n"
              "5. \"dct-tt\">inner\r\n6. line break\r\n");
    // A page without meanings must give the client nothing at all, not an empty numbered entry.
    EXPECT_EQ(clientrules::extractDictionaryEntries(dictionaryPage("nothing", {})), "");
    // The first and the last position are equal only if the marker does not occur twice.
    EXPECT_EQ(page.find("\"dct-elb\""), page.rfind("\"dct-elb\""));
    // The headword is not read by the client; it is fully escaped for browsers.
    EXPECT_NE(page.find("<h1>a&amp;b</h1>"), std::string::npos);
}

TEST(DictionaryPage, TruncationKeepsWholeCharacters) {
    std::string text = "ab\xC3\xA9";  // "abé"
    // The limit counts bytes. The last letter takes bytes 3 and 4, so a limit of 3 would cut it in
    // half and it is dropped whole, while a limit of 4 just fits.
    EXPECT_EQ(truncateUtf8(text, 3), "ab");
    EXPECT_EQ(truncateUtf8(text, 4), text);
}

TEST(Apertium, PlainTextFormatIsTheEnginesOwn) {
    // What apertium-destxt writes for each text (checked against the program
    // itself over random texts in the engine tests).
    struct Case {
        // These are strings rather than char pointers because one text contains a NUL, which would
        // end a C string; its length of 7 is given for the same reason.
        std::string text, stream;
    } cases[] = {
        {"Meet me at 5~6 pm.", "Meet me at 5[~]6 pm..[]"},
        {"a[b]{c}^d$e/f\\g@h<i>j", "a\\[b\\]\\{c\\}\\^d\\$e\\/f\\\\g\\@h\\<i\\>j.[]"},
        {"a  b ~ c~~d", "a[  ]b[ ~ ]c[~~]d.[]"},
        {" a", " a.[]"},
        {"a ", "a.[] "},
        {"  a  ", "[  ]a.[][  ]"},
        {"a ~", "a.[][ ~]"},
        {"", ".[]"},
        {std::string("a\0b\r\n c", 7), "a b[   ]c.[]"},
    };
    // A single blank stays bare, but a longer run or one with a tilde goes into brackets, so "a
    // b" becomes "a[  ]b". Characters with a meaning in the stream get a backslash. The added
    // ".[]" stands before trailing blanks: "a " becomes "a.[] ".
    for (const auto& c : cases) {
        EXPECT_EQ(deformatText(c.text), c.stream) << c.text;
        std::string expected = c.text;
        // Control characters are already blanks in the stream and cannot be restored, so "\r\n "
        // comes back as three spaces.
        for (char& ch : expected)
            if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
        EXPECT_EQ(reformatText(c.stream), expected) << c.stream;
    }
    // What apertium-retxt makes of streams the stages give back.
    EXPECT_EQ(reformatText("La casa \\<3 \\/ \\@x..[]"), "La casa <3 / @x.");
    // The added ending is removed wherever it appears, not just at the end of the stream; the
    // blank between the two remains.
    EXPECT_EQ(reformatText("x.[] .[]"), "x ");
    // An escaped bracket does not close the block, and doubled brackets are removed as a pair with
    // their content kept.
    EXPECT_EQ(reformatText("a[x\\]y]b[[t:i]]c[[/]]d"), "ax]ybt:ic/d");
}

TEST(Apertium, ModeCommandsBecomeArgumentVectorsWithoutAShell) {
    std::vector<StageCommand> stages;
    std::string error;
    ASSERT_TRUE(parseModeCommand(
        "lt-proc -z '/p/a b.bin' | apertium-tagger -z -g $2 '/p/x.prob' | lt-proc -z $1 '/p/gen.bin' | "
        "lt-proc -z -g '/p/gen2.bin'",
        stages, error))
        << error;
    ASSERT_EQ(stages.size(), 4u);
    // The quotes keep a path with a blank together as one argument and are then removed, as a
    // shell would do.
    EXPECT_EQ(stages[0], (StageCommand{"lt-proc", "-z", "/p/a b.bin"}));
    // $2 is dropped here, and the tagger keeps its own -g; that option is replaced only for
    // lt-proc, where -n takes the place of both $1 and -g.
    EXPECT_EQ(stages[1], (StageCommand{"apertium-tagger", "-z", "-g", "/p/x.prob"}));
    EXPECT_EQ(stages[2], (StageCommand{"lt-proc", "-z", "-n", "/p/gen.bin"}));
    // A generation fixed to marking unknown words is unmarked all the same.
    EXPECT_EQ(stages[3], (StageCommand{"lt-proc", "-z", "-n", "/p/gen2.bin"}));
    // Shell syntax other than quotes, pipes and the two placeholders is refused instead of being
    // passed on as plain arguments, and so are an empty stage and an empty command.
    for (const char* bad : {"a | | b", "a $(rm x)", "a; b", "a `b`", "a 'unclosed", ""})
        EXPECT_FALSE(parseModeCommand(bad, stages, error)) << bad;
}

TEST(SerbianScript, LatinBecomesCyrillicWordByWord) {
    struct Case {
        const char* latin;
        const char* cyrillic;
    } cases[] = {
        {"Ku\u0107a je crvena.", "\u041a\u0443\u045b\u0430 \u0458\u0435 \u0446\u0440\u0432\u0435\u043d\u0430."},
        // lj, nj and d\u017e are one letter each, in every case spelling.
        {"Ljubav njega d\u017eep LJUBAV Njega D\u017eEP",
         "\u0409\u0443\u0431\u0430\u0432 \u045a\u0435\u0433\u0430 \u045f\u0435\u043f "
         "\u0409\u0423\u0411\u0410\u0412 \u040a\u0435\u0433\u0430 \u040f\u0415\u041f"},
        {"\u010c\u0107\u0110\u0161\u017d", "\u0427\u045b\u0402\u0448\u0416"},
        // Foreign and unknown words, digits and punctuation stay as written.
        {"Xyzzy, Wien i caf\u00e9: 1,5 km (\u201eda\u201c)!",
         "Xyzzy, Wien \u0438 caf\u00e9: 1,5 \u043a\u043c (\u201e\u0434\u0430\u201c)!"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(serbianLatinToCyrillic(c.latin), c.cyrillic) << c.latin;
    // Bytes that are not UTF-8 pass unchanged.
    EXPECT_EQ(serbianLatinToCyrillic("a\xC3 b\xFF"), "\u0430\xC3 \u0431\xFF");
}

TEST(LibreTranslate, JsonStringsRoundTrip) {
    std::string value;
    ASSERT_TRUE(jsonStringField("{\"translatedText\": \"a\\\"b\\\\c\\n\\u00e9\\ud83d\\ude00\"}",
                                "translatedText", value));
    EXPECT_EQ(value, "a\"b\\c\n\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FALSE(jsonStringField("{\"translatedText\": 5}", "translatedText", value));
    // A lone surrogate has no UTF-8 form, so the field is refused, as is the number above, which
    // is not a string.
    EXPECT_FALSE(jsonStringField("{\"translatedText\": \"\\ud800\"}", "translatedText", value));
    std::string quoted = jsonQuote("x\"y\\z\n\x01");
    EXPECT_EQ(quoted, "\"x\\\"y\\\\z\\n\\u0001\"");
    ASSERT_TRUE(jsonStringField("{\"k\":" + quoted + "}", "k", value));
    EXPECT_EQ(value, "x\"y\\z\n\x01");
    EXPECT_EQ(LibreTranslateClient::remoteCode("iw"), "he");
    EXPECT_EQ(LibreTranslateClient::remoteCode("zh-TW"), "zt");
}

TEST(Config, FlagsOverrideFileAndBadValuesAreRefused) {
    // mkstemp replaces the X's in place, so this must be a writable array; argv below then points
    // at the finished name.
    char path[] = "/tmp/vlx-config-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string text = "# comment\nport = 9000\nthreads=3\nlibretranslate = en|de http://127.0.0.1:5000\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);

    ServiceConfig config;
    std::string error;
    // Both spellings are covered, "--port=9001" and a value in the next argument. A flag's dash
    // stands for the underscore in the setting's name, as in api_key.
    const char* argv[] = {"svc", "--config", path, "--port=9001", "--api-key", "abc_DEF-1"};
    ASSERT_EQ(parseCommandLine(6, argv, config, error), ConfigOutcome::Run) << error;
    // The file says 9000 and the flag 9001, so the flag wins, while threads, given only in the
    // file, keeps the file's 3.
    EXPECT_EQ(config.port, 9001);
    EXPECT_EQ(config.threads, 3);
    EXPECT_EQ(config.apiKey, "abc_DEF-1");
    ASSERT_EQ(config.libreTranslate.size(), 1u);
    EXPECT_EQ(config.libreTranslate[0].target, "de");
    unlink(path);

    ServiceConfig defaults;
    EXPECT_EQ(defaults.apiKey.size(), 86u);
    EXPECT_EQ(defaults.host, "127.0.0.1");
    EXPECT_EQ(defaults.port, 8089);

    struct Bad {
        const char* name;
        const char* value;
    } bad[] = {{"port", "70000"}, {"port", "12x"}, {"api_key", "has space"}, {"api_key", ""},
               {"apertium_preload", "english"}, {"apertium_preload", "eng-spa.mode"},
               {"libretranslate", "en-de http://x"}, {"pivot", "perhaps"}, {"direction_queue", "0"},
               {"no_such_setting", "1"}, {"log_requests", "maybe"}};
    for (const auto& b : bad) {
        // A fresh configuration for each entry, so that no refusal can depend on a value set
        // before it. Among the refused, 70000 is above the highest port, 65535, and "12x" must not
        // pass as 12.
        ServiceConfig c;
        EXPECT_FALSE(applySetting(c, b.name, b.value, error)) << b.name << "=" << b.value;
        EXPECT_EQ(error.find("has space"), std::string::npos);  // the key is never echoed
    }
    const char* help[] = {"svc", "--help"};
    EXPECT_EQ(parseCommandLine(2, help, config, error), ConfigOutcome::ShowHelp);
    const char* stray[] = {"svc", "oops"};
    // The first argument is the program's name and is skipped; a bare word after it is an error,
    // not something to ignore.
    EXPECT_EQ(parseCommandLine(2, stray, config, error), ConfigOutcome::Invalid);
}
