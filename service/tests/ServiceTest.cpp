// The service as the client meets it: started once on a free loopback
// port with the real engines, then driven over HTTP.
#include <gtest/gtest.h>

#include <httplib.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "ClientRules.h"
#include "app/ServiceApp.h"
#include "update/Md5.h"
#include "update/ReleaseSigning.h"
#include "update/ReleaseStore.h"

using namespace vlx;
using clientrules::percentEncode;

namespace {
// The configuration built in SetUp leaves the key setting alone, so requests carrying this key
// pass the check. The cases that expect 403 leave the key out, change it or cut it short.
const std::string kKey = kDefaultApiKey;

// A LibreTranslate stand-in that records what it was sent.
struct FakeLibreTranslate {
    // The server runs its handlers on threads of its own while the tests read lastBody from the
    // test thread, so both sides take the mutex. Tests read port only after start() has returned.
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::string lastBody;

    // Binding happens on the calling thread, before the listener thread exists, so port already
    // holds the real number when start() returns. SetUp depends on that order, because it writes
    // the port into the engine's address right afterwards.
    void start() {
        server.Post("/translate", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock covers only the copy of the body. The answer below is chosen from the
                // request itself and needs no shared state.
                std::lock_guard<std::mutex> lock(mutex);
                lastBody = req.body;
            }
            // The quotes belong to the pattern, so only a whole JSON value "fail" triggers the
            // error. A longer text that merely contains the word still gets the normal answer.
            if (req.body.find("\"fail\"") != std::string::npos) {
                res.status = 500;
                res.set_content("{\"error\":\"model exploded\"}", "application/json");
                return;
            }
            res.set_content("{\"translatedText\":\"Hallo \\\"Welt\\\" \\u00fc & Co\"}", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // Stopping the server makes listen_after_bind return, which lets the join finish. The joinable
    // check covers a server whose thread was not started.
    void stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
};

// SetUp fills these once and the tests share them, so effects carry over from one test to the
// next: a pipeline started on demand may still be running, and the release folder keeps what the
// last test wrote.
std::string releaseDir;
SigningKey* releaseKey = nullptr;
FakeLibreTranslate* fake = nullptr;
ServiceApp* app = nullptr;
std::thread* serving = nullptr;

// The stream is flushed and closed when it goes out of scope, so the new content can be read as
// soon as this returns. Existing content is replaced, not appended to.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A release as the sign command leaves it: VERSION, the program, its
// statement and its signature.
void writeRelease(const std::string& version, const std::string& program) {
    // Two signatures are made. The statement binds product, version and program together, while
    // the one in the .sig file covers the program bytes alone. VERSION is written last, so the new
    // number appears only once the files that belong to it are in place.
    const std::string statement = releaseStatement(kProduct, version, program);
    writeFile(releaseDir + "/Verbalynx.exe", program);
    writeFile(releaseDir + "/Verbalynx.exe.statement", formatStatementFile(statement, releaseKey->sign(statement)));
    writeFile(releaseDir + "/Verbalynx.exe.sig", formatSignatureFile(version, releaseKey->sign(program)));
    writeFile(releaseDir + "/VERSION", version + "\n");
}

// GoogleTest runs SetUp once before the first test and TearDown once after the last, so the cost
// of starting the engines is paid a single time for the shared service.
class ServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/vlx-release-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        releaseDir = dir;
        releaseKey = new SigningKey();
        std::string error;
        ASSERT_TRUE(releaseKey->create(releaseDir + "/release.key", error)) << error;
        // The explicit length keeps the bytes after the embedded NUL: 4 bytes up to and including
        // it plus 11 for "release one" make 15. Built from the bare literal, the string would end
        // after 3 bytes, and the download test would not cover binary content.
        writeRelease("1.75", std::string("MZ\x90\0release one", 15));

        fake = new FakeLibreTranslate();
        fake->start();

        ServiceConfig config;
        // Port 0 lets the system pick a free one; get() asks the running service for the actual
        // number.
        config.port = 0;
        config.logRequests = false;
        config.releaseDir = releaseDir;
        config.releasePublicKey = releaseKey->publicKey();
        // Only these pipelines are asked for in advance. SecondPairStartsOnDemand relies on
        // eng-cat being absent from this list.
        config.apertiumPreload = {"eng-spa", "spa-eng"};
        config.freedictPreload = {"eng-deu"};
        config.libreTranslate = {{"en", "de", "http://127.0.0.1:" + std::to_string(fake->port)},
                                 {"en", "fr", "http://127.0.0.1:1"}};
        config.libreTranslateKey = "remote-secret";
        config.libreTranslateTimeoutMs = 2000;
        // The two limits are far enough apart to be tested separately: a text of 2001 bytes still
        // fits the URL limit and gets 413, while 9000 bytes exceed the URL limit and get 414.
        config.maxTextBytes = 2000;
        config.maxUrlBytes = 8192;
        app = new ServiceApp(config);
        ASSERT_TRUE(app->start(error)) << error;
        // run() serves until stop() is called, so it needs its own thread. start() has succeeded
        // by then, and the port is known before the first test asks for it.
        serving = new std::thread([] { app->run(); });
    }
    void TearDown() override {
        app->stop();
        serving->join();
        delete serving;
        delete app;
        fake->stop();
        delete fake;
        delete releaseKey;
        // rmdir removes only an empty folder, so the four files of writeRelease and the signing
        // key have to go first.
        for (const char* file : {"VERSION", "Verbalynx.exe", "Verbalynx.exe.sig", "Verbalynx.exe.statement", "release.key"})
            std::remove((releaseDir + "/" + file).c_str());
        rmdir(releaseDir.c_str());
    }
};
::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

// A status of 0 means that no HTTP answer arrived. No test expects it, so a failed connection
// shows up as a status mismatch.
struct Reply {
    int status = 0;
    std::string body;
};

// Each call opens its own client, so no connection state passes between requests. The 30 second
// read timeout leaves room for a request that first has to start a pipeline.
Reply get(const std::string& target) {
    httplib::Client client("127.0.0.1", app->port());
    client.set_read_timeout(30, 0);
    auto res = client.Get(target.c_str());
    if (!res) return {};
    return {res->status, res->body};
}

// The key is a parameter so that a caller can replace it; by default the accepted one is sent.
std::string detectUrl(const std::string& text, const std::string& key = kKey) {
    return "/ajax/services/language/detect?v=1.0&key=" + key + "&q=" + percentEncode(text);
}

// The text is encoded, but the language codes go in as they are, joined by an encoded bar: en and
// es become langpair=en%7Ces.
std::string translateUrl(const std::string& text, const std::string& source, const std::string& target) {
    return "/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" + percentEncode(text) +
           "&langpair=" + source + "%7C" + target;
}

// Unlike the translation address, this one carries no key and leaves the bar between the languages
// unencoded, so the dictionary tests also show that both are accepted.
std::string dictionaryUrl(const std::string& word, const std::string& source, const std::string& target) {
    return "/dictionary?langpair=" + source + "|" + target + "&q=" + percentEncode(word) + "&hl=en";
}
}  // namespace

// The expected codes are the client's, which differ from the modern ones in places: Hebrew is iw
// rather than he, and Chinese carries its region. The sentences are long enough for the answer to
// be marked reliable as well.
TEST(Detect, NamesLanguagesInTheClientsCodes) {
    struct Case {
        const char* text;
        const char* language;
    } cases[] = {
        {"The weather is lovely today and we are going to the beach.", "en"},
        {"El tiempo es muy agradable hoy y vamos a ir a la playa.", "es"},
        {"Das Wetter ist heute sehr schön und wir gehen an den Strand.", "de"},
        {"Le temps est très agréable aujourd'hui et nous allons à la plage.", "fr"},
        {"Сегодня прекрасная погода, и мы идём на пляж.", "ru"},
        {"今天天气很好，我们要去海滩游泳。我们很高兴。", "zh-CN"},
        {"מזג האוויר היום נפלא ואנחנו הולכים לחוף הים.", "iw"},
    };
    for (const auto& c : cases) {
        Reply r = get(detectUrl(c.text));
        EXPECT_EQ(r.status, 200) << c.text;
        auto d = clientrules::parseDetectionResponse(r.body);
        EXPECT_TRUE(d.found) << r.body;
        EXPECT_EQ(d.language, c.language) << c.text;
        EXPECT_TRUE(d.reliable) << c.text;
    }
}

// The text has a NUL after its first 27 bytes, and the length 58 is 27 + 1 + 30. Without it the
// string would stop at "today", and the test would pass without a control character being sent.
TEST(Detect, ControlCharactersCountAsSpaces) {
    // The client turns them into spaces before it sends a text.
    Reply r = get("/ajax/services/language/detect?key=" + kKey + "&q=" +
                  percentEncode(std::string("The weather is lovely today\0and we are going to the beach.", 58)));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(clientrules::parseDetectionResponse(r.body).language, "en") << r.body;
}

// A short text still gets a language; what changes is the reliable flag, so the two are checked
// separately.
TEST(Detect, SingleWordIsNotReliable) {
    auto d = clientrules::parseDetectionResponse(get(detectUrl("Haus")).body);
    EXPECT_TRUE(d.found);
    EXPECT_FALSE(d.reliable);
}

// The exact sentence is compared here, so a change in the engine's language data can fail this
// test even when the service is unchanged. Most other translation tests look for a single word
// instead.
TEST(Translate, SentenceWithFixedPair) {
    Reply r = get(translateUrl("The house is red.", "en", "es"));
    ASSERT_EQ(r.status, 200) << r.body;
    auto t = clientrules::parseTranslationResponse(r.body);
    EXPECT_TRUE(t.hasTranslation);
    EXPECT_EQ(t.text, "La casa es roja.");
    EXPECT_EQ(t.detected, "");
}

// When the service has to detect the source itself, the reply must name it. The translation is
// checked by one word only, to leave the engine free in its phrasing.
TEST(Translate, AutomaticSourceNamesTheDetectedLanguage) {
    Reply r = get(translateUrl("The house is red and the garden is green.", "", "es"));
    ASSERT_EQ(r.status, 200) << r.body;
    auto t = clientrules::parseTranslationResponse(r.body);
    EXPECT_EQ(t.detected, "en");
    EXPECT_NE(t.text.find("casa"), std::string::npos) << t.text;
}

// The ampersand would end the q parameter if it were not encoded, and the angle brackets must come
// through the answer's escaping. The known word shows that the sentence was translated and not
// merely echoed.
TEST(Translate, PunctuationSurvivesTheClient) {
    auto t = clientrules::parseTranslationResponse(
        get(translateUrl("Tom & Jerry don't like the <red> house.", "en", "es")).body);
    EXPECT_NE(t.text.find("&"), std::string::npos) << t.text;
    EXPECT_NE(t.text.find("<"), std::string::npos) << t.text;
    EXPECT_NE(t.text.find("casa"), std::string::npos) << t.text;
}

// Detection finds the target language itself, so the text must come back as it was. Both sides are
// compared in the form the client would send.
TEST(Translate, TextAlreadyInTargetComesBackUnchanged) {
    std::string text = "La casa es roja.";
    auto t = clientrules::parseTranslationResponse(get(translateUrl(text, "", "es")).body);
    EXPECT_EQ(t.detected, "es");
    EXPECT_EQ(percentEncode(t.text), percentEncode(text));
}

TEST(Translate, SecondPairStartsOnDemand) {
    Reply r = get(translateUrl("The house is red.", "en", "ca"));
    ASSERT_EQ(r.status, 200) << r.body;
    auto t = clientrules::parseTranslationResponse(r.body);
    EXPECT_NE(t.text.find("casa"), std::string::npos) << t.text;
    // Read after the reply, because it is the request that starts the pipeline. Modes are listed
    // by three-letter names, so en and ca appear as eng-cat.
    auto running = app->apertium().runningDirections();
    EXPECT_NE(std::find(running.begin(), running.end(), "eng-cat"), running.end());
}

TEST(Translate, PairsWithoutADirectModeGoThroughAMiddleLanguage) {
    struct Case {
        const char* source;
        const char* target;
        const char* text;
        const char* expected;  // a word of the translation
    } cases[] = {
        {"en", "pt", "The house is red.", "casa"},       // eng-spa, then es-pt_BR
        {"en", "it", "The house is red.", "casa"},       // eng-spa, then spa-ita
        {"it", "en", "La casa \xC3\xA8 rossa.", "house"},  // ita-spa, then spa-eng
        {"fr", "es", "La maison est rouge.", "casa"},    // a mode named with two-letter codes
        {"pt-PT", "es", "A casa \xC3\xA9 vermelha.", "casa"},
    };
    // ASSERT ends the test at the first failing pair, while the word check lets the loop go on.
    // The pair is added to the message because the cases share this code.
    for (const auto& c : cases) {
        Reply r = get(translateUrl(c.text, c.source, c.target));
        ASSERT_EQ(r.status, 200) << c.source << "|" << c.target << " " << r.body;
        EXPECT_NE(clientrules::parseTranslationResponse(r.body).text.find(c.expected), std::string::npos)
            << c.source << "|" << c.target << " " << r.body;
    }
    // Serbian and Croatian have their own variants of the English mode.
    for (const char* target : {"sr", "hr"}) {
        // No particular word is expected here. An answer equal to the English input would mean
        // that nothing was translated.
        Reply r = get(translateUrl("The house is red.", "en", target));
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_NE(clientrules::parseTranslationResponse(r.body).text, "The house is red.");
    }
}

// Several cases look like escapes without being any, such as u003c without a backslash or &#39;
// typed by a user. A decoder that is too eager would change them, and one that is too cautious
// would leave real escapes in the text.
TEST(Translate, TheClientReadsBackExactlyTheTextSent) {
    // Same-language requests answer the text itself, so what the client
    // reads from the real answer must be the text, byte for byte (tilde and
    // backslash as their look-alikes).
    const std::string cases[] = {
        "He said \"yes\", and left.", "Issue #39 and u003c tag", "{\"a\"}", "Rock &#39;n&#39; Roll",
        "u0026amp; and u200b", "a ~ b", "end\"",
    };
    for (const auto& text : cases) {
        Reply r = get(translateUrl(text, "en", "en"));
        ASSERT_EQ(r.status, 200) << r.body;
        std::string expected = text;
        // The replacement is the three-byte character U+223C, which contains no tilde byte, so
        // searching again from the same position cannot loop forever. "a ~ b" grows from 5 bytes
        // to 7.
        for (size_t p = expected.find('~'); p != std::string::npos; p = expected.find('~', p))
            expected.replace(p, 1, "\xE2\x88\xBC");
        EXPECT_EQ(clientrules::parseTranslationResponse(r.body).text, expected) << r.body;
    }
}

// The status is expected twice, in the HTTP line and inside the envelope, and the message names
// the pair in decoded form. The client's parser must not take the envelope for a translation.
TEST(Translate, UnsupportedPairIsAnErrorEnvelope) {
    Reply r = get(translateUrl("Guten Tag", "de", "ja"));
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.body.find("\"responseStatus\": 400"), std::string::npos);
    EXPECT_NE(r.body.find("de|ja"), std::string::npos) << r.body;
    EXPECT_FALSE(clientrules::parseTranslationResponse(r.body).hasTranslation);
}

TEST(Translate, KilledPipelineRecovers) {
    auto before = app->apertium().pipelinePids("eng-spa");
    ASSERT_FALSE(before.empty());
    // A stage from the middle is killed, so the process the service writes to and the one it reads
    // from are not the ones that die when there are three or more.
    kill(before[before.size() / 2], SIGKILL);
    // This gives the death time to take effect, so the next request meets a broken pipeline rather
    // than one that is about to break.
    usleep(50000);
    Reply r = get(translateUrl("The dog eats.", "en", "es"));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_NE(clientrules::parseTranslationResponse(r.body).text.find("perro"), std::string::npos);
    auto after = app->apertium().pipelinePids("eng-spa");
    EXPECT_FALSE(after.empty());
    // A differing list of process ids shows that stages were really replaced and that the answer
    // did not come from the old set.
    EXPECT_NE(after, before);
}

// The base address already has a valid language pair, so each case built on it differs in one
// thing only. The case cut to 85 characters shows that a matching beginning of the key is not
// enough. The wide spaces decode to U+00A0, U+200B and U+3000, which must count as blank just as
// the ASCII ones do.
TEST(BadInput, ClearErrorsInTheEnvelope) {
    const std::string base = "/ajax/services/language/translate?v=1.0&langpair=en%7Ces";
    struct Case {
        std::string target;
        int status;
    } cases[] = {
        {base + "&q=Hello", 403},                                        // no key
        {base + "&key=wrong&q=Hello", 403},                              // wrong key
        {base + "&key=" + kKey.substr(0, 85) + "&q=Hello", 403},         // prefix of the key
        {base + "&key=" + kKey + "&q=Hel%2", 400},                       // broken escape
        {base + "&key=" + kKey + "&q=Hel%ZZlo", 400},                    // not hex
        {base + "&key=" + kKey + "&q=%C3%28", 400},                      // invalid UTF-8
        {base + "&key=" + kKey, 400},                                    // no q
        {base + "&key=" + kKey + "&q=" + std::string(2001, 'a'), 413},   // q too long
        {base + "&key=" + kKey + "&q=a&q=b", 400},                       // two texts
        {base + "&key=" + kKey + "&q=%20%20%09", 400},                   // only white space
        {base + "&key=" + kKey + "&q=%C2%A0%E2%80%8B%E3%80%80", 400},    // only wide spaces
        {"/ajax/services/language/detect?key=" + kKey + "&q=%20%0A", 400},
        {"/ajax/services/language/detect?key=" + kKey + "&q=12%2034", 400},  // no language in it
        {"/ajax/services/language/translate?key=" + kKey + "&q=Hi&langpair=en", 400},
        {"/ajax/services/language/detect?key=" + kKey + "&q=%FF", 400},
        {"/ajax/services/language/nothing?key=" + kKey, 404},
    };
    // The envelope has to repeat the HTTP status as a number, so each case is checked in both
    // places and then passed through the client's parser, which must find no translation.
    for (const auto& c : cases) {
        Reply r = get(c.target);
        EXPECT_EQ(r.status, c.status) << c.target.substr(0, 120);
        EXPECT_NE(r.body.find("\"responseStatus\": " + std::to_string(c.status)), std::string::npos)
            << r.body;
        EXPECT_FALSE(clientrules::parseTranslationResponse(r.body).hasTranslation);
    }
    // This text breaks both limits, so 414 rather than 413 shows that the length of the URL is
    // judged before the text is.
    Reply tooLong = get(detectUrl(std::string(9000, 'a')));
    EXPECT_EQ(tooLong.status, 414);
    EXPECT_NE(tooLong.body.find("\"responseStatus\": 414"), std::string::npos);
}

TEST(Dictionary, PageReadsLikeTheClientExpects) {
    Reply r = get(dictionaryUrl("house", "en", "de"));
    ASSERT_EQ(r.status, 200);
    std::string entries = clientrules::extractDictionaryEntries(r.body);
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(entries.rfind("1. ", 0), 0u) << entries;
    EXPECT_NE(entries.find("Haus"), std::string::npos) << entries;
    EXPECT_NE(entries.find("\r\n2. "), std::string::npos) << entries;

    // A capital letter must not change the result, so the whole list is compared, not just one
    // entry.
    std::string upper = clientrules::extractDictionaryEntries(get(dictionaryUrl("House", "en", "de")).body);
    EXPECT_EQ(upper, entries);
    EXPECT_NE(clientrules::extractDictionaryEntries(get(dictionaryUrl("Haus", "de", "en")).body).find("house"),
              std::string::npos);
    EXPECT_EQ(clientrules::extractDictionaryEntries(get(dictionaryUrl("house", "pt-PT", "de")).body), "");
}

// The requests use two-letter codes while the dictionaries carry three-letter names, and sw maps
// to swh rather than to a direct equivalent. The literals are split before the final "a" because
// it is a hex digit: \x87a would be read as one escape.
TEST(Dictionary, EveryFreeDictNamingIsReachable) {
    struct Case {
        const char* source;
        const char* target;
        const char* word;
        const char* meaning;
    } cases[] = {
        {"en", "hr", "house", "ku\xC4\x87" "a"},             // eng-hrv
        {"hr", "en", "ku\xC4\x87" "a", "house"},             // hrv-eng
        {"en", "sr", "house", "\xD0\xBA\xD1\x83\xD1\x9B\xD0\xB0"},  // eng-srp
        {"sw", "en", "nyumba", "house"},                  // swh-eng
        {"en", "no", "house", "hus"},                     // eng-nor
        {"en", "de", "rock and roll", "Rock 'n' Roll"},   // shown as written, no entities
    };
    for (const auto& c : cases) {
        Reply r = get(dictionaryUrl(c.word, c.source, c.target));
        EXPECT_EQ(r.status, 200) << c.source << "|" << c.target;
        EXPECT_NE(clientrules::extractDictionaryEntries(r.body).find(c.meaning), std::string::npos)
            << c.source << "|" << c.target << ": " << r.body;
    }
}

// An unknown word and a pair without a dictionary both give 404; malformed requests give 400.
// %E0%80 is a three-byte UTF-8 sequence that lacks its last byte, and %G0 is not hex.
TEST(Dictionary, UnknownWordsAndBadInputGiveNoEntries) {
    struct Case {
        std::string target;
        int status;
    } cases[] = {
        {dictionaryUrl("qwzxqwzx", "en", "de"), 404},
        {dictionaryUrl("house", "en", "ko"), 404},
        {"/dictionary?langpair=en|de&q=%E0%80", 400},
        {"/dictionary?langpair=en|de&q=%G0", 400},
        {"/dictionary?langpair=en&q=house", 400},
        {"/dictionary?langpair=en|de", 400},
    };
    for (const auto& c : cases) {
        Reply r = get(c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(clientrules::extractDictionaryEntries(r.body), "") << c.target;
    }
}

TEST(Update, CheckNamesTheDigestAndTheSignatureOfTheServedFile) {
    // Fetches the version answer and the file together and verifies one against the other, so each
    // later call repeats the full set of checks. It returns the version and the bytes for the
    // caller to compare.
    auto check = [] {
        // The check serves the release in memory; read the folder now.
        app->refreshRelease();
        Reply version = get("/update/checkVersion.php");
        Reply file = get("/update/download.php");
        EXPECT_EQ(version.status, 200);
        EXPECT_EQ(file.status, 200);
        // Read the answer the way the client does.
        std::string v = version.body.substr(version.body.find("v=") + 2);
        v = v.substr(0, v.find(','));
        // An MD5 digest in hex is 32 characters long, so it is cut by length; the other fields end
        // at a comma or at the end of the line.
        std::string md5 = version.body.substr(version.body.find("MD5=") + 4, 32);
        EXPECT_EQ(md5, md5Hex(file.body));
        std::string sig = version.body.substr(version.body.find(",SIG=") + 5);
        sig = sig.substr(0, sig.find(','));
        EXPECT_TRUE(verifySignature(releaseKey->publicKey(), file.body, sig)) << version.body;
        // The statement the client builds from the answer and the download.
        std::string statementSig = version.body.substr(version.body.find(",STATEMENT=") + 11);
        // The statement signature is the last field, so it runs to the end of the answer and only
        // the line ending has to be trimmed.
        statementSig = statementSig.substr(0, statementSig.find_last_not_of("\r\n") + 1);
        // The statement is rebuilt from the announced version and the downloaded bytes, so a
        // signature made for another version or another file fails here.
        EXPECT_TRUE(verifySignature(releaseKey->publicKey(), releaseStatement("Verbalynx", v, file.body), statementSig))
            << version.body;
        return std::make_pair(v, file.body);
    };
    // This expects the release written by SetUp, so it depends on no earlier test having replaced
    // it.
    auto first = check();
    EXPECT_EQ(first.first, "1.75");
    EXPECT_EQ(first.second, std::string("MZ\x90\0release one", 15));

    writeRelease("1.76", "MZ release two, longer");
    auto second = check();
    EXPECT_EQ(second.first, "1.76");
    EXPECT_EQ(second.second, "MZ release two, longer");

    // A broken release keeps the last good one published.
    writeFile(releaseDir + "/VERSION", "1.7.10");
    // The checks inside the lambda run here too: the old number must still come with the old file,
    // digest and signatures, not with a mix of both releases.
    EXPECT_EQ(check().first, "1.76");

    // So does a program file that its signature does not cover.
    writeFile(releaseDir + "/VERSION", "1.76");
    // VERSION was made valid again just before, which leaves the changed program as the only
    // fault. Its signature files still belong to the previous bytes.
    writeFile(releaseDir + "/Verbalynx.exe", "MZ release two, changed afterwards");
    EXPECT_EQ(check().second, "MZ release two, longer");
    // Puts a consistent release back in the folder for whatever runs afterwards.
    writeRelease("1.76", "MZ release two, longer");
}

TEST(Update, WithoutReleaseTheCurrentVersionIsAnnounced) {
    ReleaseStore store("", "1.74");
    std::string error;
    ASSERT_TRUE(store.validate(error));
    // The store still yields a release here: it carries the version given to the constructor and
    // no program bytes, with a digest that agrees with them.
    auto release = store.current(error);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "1.74");
    EXPECT_EQ(release->md5, md5Hex(""));
    EXPECT_TRUE(release->bytes.empty());

    // A folder that is named but does not exist is refused by validate().
    ReleaseStore missing("/nonexistent/release", "1.74");
    EXPECT_FALSE(missing.validate(error));
}

TEST(LibreTranslate, ConfiguredPairGoesToTheRemoteApi) {
    Reply r = get(translateUrl("Hello \"world\"", "en", "de"));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(clientrules::parseTranslationResponse(r.body).text, "Hallo \"Welt\" \xC3\xBC & Co");
    // The handler writes this field on a server thread, so it is read under the same lock. The
    // quotes in the text must arrive escaped, or the body would not be valid JSON.
    std::lock_guard<std::mutex> lock(fake->mutex);
    EXPECT_NE(fake->lastBody.find("\"q\":\"Hello \\\"world\\\"\""), std::string::npos) << fake->lastBody;
    EXPECT_NE(fake->lastBody.find("\"source\":\"en\""), std::string::npos);
    EXPECT_NE(fake->lastBody.find("\"target\":\"de\""), std::string::npos);
    EXPECT_NE(fake->lastBody.find("\"api_key\":\"remote-secret\""), std::string::npos);
}

// The remote service's own message is passed on to the client. A server that cannot be reached
// gives the same status, and neither case may look like a translation.
TEST(LibreTranslate, RemoteFailuresAreErrorEnvelopes) {
    Reply failing = get(translateUrl("fail", "en", "de"));
    EXPECT_EQ(failing.status, 500);
    EXPECT_NE(failing.body.find("model exploded"), std::string::npos) << failing.body;
    Reply unreachable = get(translateUrl("Hello", "en", "fr"));
    EXPECT_EQ(unreachable.status, 500);
    EXPECT_FALSE(clientrules::parseTranslationResponse(unreachable.body).hasTranslation);
}

TEST(Health, SaysWhetherTranslationWorks) {
    Reply r = get("/health");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok\n");
}

// English to German is listed twice, once for translation and once for the dictionary, because
// each engine reports its own pairs. The patterns are searched as text, so they also fix the order
// of the fields and the absence of spaces. A pair that takes two steps names its middle language
// in "via".
TEST(Pairs, ListsEnginesAndDictionaries) {
    Reply r = get("/ajax/services/language/pairs?v=1.0&key=" + kKey);
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("{\"source\":\"en\",\"target\":\"es\",\"engine\":\"apertium\"}"), std::string::npos);
    EXPECT_NE(r.body.find("{\"source\":\"en\",\"target\":\"de\",\"engine\":\"libretranslate\"}"), std::string::npos);
    EXPECT_NE(r.body.find("{\"source\":\"en\",\"target\":\"de\",\"engine\":\"freedict\"}"), std::string::npos);
    EXPECT_NE(r.body.find("{\"source\":\"fr\",\"target\":\"es\",\"engine\":\"apertium\"}"), std::string::npos);
    EXPECT_NE(r.body.find("{\"source\":\"en\",\"target\":\"pt\",\"engine\":\"apertium\",\"pivot\":true,"
                          "\"via\":\"es\"}"),
              std::string::npos);
    EXPECT_NE(r.body.find("{\"source\":\"sw\",\"target\":\"en\",\"engine\":\"freedict\"}"), std::string::npos);
    EXPECT_EQ(get("/ajax/services/language/pairs?v=1.0").status, 403);
}

// A second service runs beside the shared one, which works because port 0 gives it a different
// port. English to Portuguese succeeds on the shared service through Spanish, so the 400 here
// comes from the pivot setting.
TEST(Pairs, PivotsCanBeTurnedOff) {
    ServiceConfig config;
    config.port = 0;
    config.logRequests = false;
    config.apertiumPreload = {};
    config.pivot = false;
    ServiceApp direct(config);
    std::string error;
    ASSERT_TRUE(direct.start(error)) << error;
    std::thread serving([&] { direct.run(); });
    httplib::Client client("127.0.0.1", direct.port());
    auto pairs = client.Get(("/ajax/services/language/pairs?key=" + kKey).c_str());
    auto translation = client.Get(translateUrl("The house is red.", "en", "pt").c_str());
    // Stopping and joining come before the assertions on the replies. A failed ASSERT returns from
    // the test at once, and destroying a thread that is still joinable would end the whole
    // process.
    direct.stop();
    serving.join();
    ASSERT_TRUE(pairs && translation);
    EXPECT_EQ(pairs->body.find("pivot"), std::string::npos);
    EXPECT_NE(pairs->body.find("\"target\":\"es\""), std::string::npos);
    EXPECT_EQ(translation->status, 400) << translation->body;
}

// This pool is separate from the service's own, so no pipeline runs at first. English to Catalan
// starts one, and the next pair exceeds the budget and displaces it.
TEST(ApertiumPool, LeastRecentlyUsedPipelineMakesRoomUnderTheBudget) {
    ApertiumOptions options;
    options.memoryBudgetBytes = 16ull * 1024 * 1024;  // less than any one pipeline
    ApertiumPool pool(options);
    std::string error;
    ASSERT_TRUE(pool.start(error)) << error;
    EXPECT_TRUE(pool.runningDirections().empty());
    ASSERT_EQ(pool.translate("en", "ca", "The house.").status, TranslateStatus::Ok);
    ASSERT_EQ(pool.translate("en", "es", "The house.").status, TranslateStatus::Ok);
    // The one just used stays even over budget; the older one was stopped.
    EXPECT_EQ(pool.runningDirections(), std::vector<std::string>{"eng-spa"});
    // Asking for the displaced pair again must start it afresh, so being stopped for room costs
    // time but does not lose the direction.
    auto again = pool.translate("en", "ca", "The house.");
    EXPECT_EQ(again.status, TranslateStatus::Ok);
    EXPECT_NE(again.text.find("casa"), std::string::npos);
}
