// The online engines behind the service: each through its own API's fake
// on loopback, fall-through on every failure form, keys kept out of logs
// and answers, the cache, and a slow engine holding only its own lane.
#include <gtest/gtest.h>

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ClientRules.h"
#include "FakeEngines.h"
#include "app/ServiceApp.h"
#include "engines/TranslationCache.h"

using namespace vlx;
using clientrules::percentEncode;
using fakes::Api;
using fakes::Failure;
using fakes::FakeEngine;

namespace {
// Goes to the service in the translate and detect requests. The three keys below are the ones the
// service itself must present to the engines.
const std::string kKey = kDefaultApiKey;
const std::string kDeepLKey = "deepl-secret-7f3a9c:fx";
const std::string kGoogleKey = "google-secret-AIzaQ81x";
const std::string kMicrosoftKey = "microsoft-secret-4be2d1";
const std::string kRegion = "westeurope";

// Status 0 stands for a request that got no HTTP answer, so a status assertion fails on it like on
// any wrong code.
struct Reply {
    int status = 0;
    std::string body;
};

// The three fakes, each expecting its own key.
struct Fakes {
    FakeEngine deepl{Api::DeepL, kDeepLKey};
    FakeEngine google{Api::Google, kGoogleKey};
    FakeEngine microsoft{Api::Microsoft, kMicrosoftKey, kRegion};
    // The fakes must be listening before configFor() reads their URLs, because each port is only
    // picked in start().
    Fakes() {
        deepl.start();
        google.start();
        microsoft.start();
    }
    FakeEngine& of(Api api) { return api == Api::DeepL ? deepl : api == Api::Google ? google : microsoft; }
};

// Leaves the engine order, the routes and the cache size at their defaults, so a test states only
// what it changes. The fakes must outlive a service built from this, which is why the tests
// declare them first.
ServiceConfig configFor(Fakes& fakes) {
    ServiceConfig config;
    // Port 0 lets the system pick a free port; Service reads the real one back through
    // app_.port().
    config.port = 0;
    config.logRequests = false;
    config.apertiumPreload = {};
    config.deepl.key = kDeepLKey;
    config.deepl.endpoint = fakes.deepl.url();
    config.google.key = kGoogleKey;
    config.google.endpoint = fakes.google.url();
    config.microsoft.key = kMicrosoftKey;
    config.microsoft.region = kRegion;
    config.microsoft.endpoint = fakes.microsoft.url();
    // Long enough that a loaded machine does not turn a normal answer into a timeout. The test of
    // unanswered requests lowers it to 500.
    config.engineTimeoutMs = 30000;
    return config;
}

// A service of its own on a free loopback port.
class Service {
public:
    // run() blocks, so it gets a thread of its own, and only when start() succeeded. A failed
    // start is reported here, and the requests that follow come back with status 0.
    explicit Service(ServiceConfig config) : app_(std::move(config)) {
        std::string error;
        started_ = app_.start(error);
        EXPECT_TRUE(started_) << error;
        if (started_) thread_ = std::thread([this] { app_.run(); });
    }
    // stop() makes run() return, so it has to come before the join. The thread must be joined
    // before app_ is destroyed, as it is still using it until then.
    ~Service() {
        app_.stop();
        if (thread_.joinable()) thread_.join();
    }
    Reply get(const std::string& target) {
        httplib::Client client("127.0.0.1", app_.port());
        // Twice the engine timeout of configFor(), so an engine that times out shows up as the
        // service's own answer and not as a client that gave up.
        client.set_read_timeout(60, 0);
        auto res = client.Get(target.c_str());
        if (!res) return {};
        return {res->status, res->body};
    }
    // An empty source gives a langpair such as "|en", which asks the service to detect the
    // language first. Only the text is percent-encoded, so source and target must be plain codes;
    // %7C is the encoded bar between them.
    Reply translate(const std::string& text, const std::string& source, const std::string& target) {
        return get("/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" + percentEncode(text) +
                   "&langpair=" + source + "%7C" + target);
    }
    Reply detect(const std::string& text) {
        return get("/ajax/services/language/detect?v=1.0&key=" + kKey + "&q=" + percentEncode(text));
    }
    // parse() throws on a body that is not JSON, an empty one included, so a failed request ends
    // the test here.
    nlohmann::json status() { return nlohmann::json::parse(get("/status").body); }

private:
    ServiceApp app_;
    bool started_ = false;
    std::thread thread_;
};

std::string textOf(const Reply& reply) { return clientrules::parseTranslationResponse(reply.body).text; }

// Polls for a state; a loaded machine gets a generous deadline.
template <typename Predicate>
bool waitFor(Predicate predicate) {
    // The predicate is tried at least once, and false comes back only when it still fails after
    // the deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
}  // namespace

TEST(OnlineEngines, EachTranslatesThroughItsOwnApiWithItsOwnCodes) {
    Fakes fakes;
    ServiceConfig config = configFor(fakes);
    // These routes override the default order, so that every API gets pairs it would not see
    // otherwise. Pairs without a route, such as en|de and ko|tl, show the default choice.
    config.routes = {{"iw|en", {"google"}}, {"en|sr", {"microsoft"}}, {"no|en", {"microsoft"}},
                     {"tl|zh-CN", {"microsoft"}}, {"en|pt", {"google"}}};
    Service service(config);
    // Holds what JSON, a query string and HTML each treat specially, plus "#39" and "u003c",
    // pieces of escapes that must not be decoded on the way. Any step that escapes or unescapes
    // once too often changes the text.
    const std::string text = "Say \"hi\", & <go> = 5 #39 u003c done";
    struct Case {
        const char* source;
        const char* target;
        Api api;
        const char* engineTarget;  // as the fake saw it
        const char* sentSource;    // in the body, "" when not in it
    } cases[] = {
        {"en", "de", Api::DeepL, "DE", "\"source_lang\":\"EN\""},  // online engines before Apertium's none
        {"en", "pt-PT", Api::DeepL, "PT-PT", "\"source_lang\":\"EN\""},
        {"en", "zh-TW", Api::DeepL, "ZH-HANT", ""},
        {"ja", "en", Api::DeepL, "EN-US", "\"source_lang\":\"JA\""},
        {"iw", "en", Api::Google, "en", "\"source\":\"he\""},
        {"en", "pt", Api::Google, "pt", "\"format\":\"text\""},
        {"ko", "tl", Api::Google, "tl", "\"source\":\"ko\""},  // DeepL lacks Filipino
        {"en", "sr", Api::Microsoft, "sr-Cyrl", "{\"Text\":"},
        {"no", "en", Api::Microsoft, "en", ""},
        {"tl", "zh-CN", Api::Microsoft, "zh-Hans", ""},
    };
    for (const auto& c : cases) {
        Reply r = service.translate(text, c.source, c.target);
        ASSERT_EQ(r.status, 200) << c.source << "|" << c.target << " " << r.body;
        // The fake puts the target code it received into its answer, so this checks the code
        // mapping as well as the engine: en|zh-TW passes only with "[deepl ZH-HANT] " before the
        // unchanged text.
        EXPECT_EQ(textOf(r), FakeEngine::translated(c.api, c.engineTarget, text)) << c.source << "|" << c.target;
        std::string body = fakes.of(c.api).lastBody();
        // An empty sentSource is found at position 0 of any body, so those rows check the
        // translation alone. Microsoft takes the source in the query string, so its rows have no
        // source code to look for here.
        EXPECT_NE(body.find(c.sentSource), std::string::npos) << body;
    }
}

TEST(OnlineEngines, EveryFailureFallsThroughAndRateLimitsAreHonoured) {
    struct Case {
        const char* what;
        Api failing;
        Failure failure;
        bool skippedAfterwards;  // the next request leaves the engine out
    } cases[] = {
        {"DeepL quota (456)", Api::DeepL, {456, ""}, true},
        {"DeepL 429 with Retry-After", Api::DeepL, {429, "120"}, true},
        {"DeepL refuses the key (403)", Api::DeepL, {403, ""}, true},
        {"DeepL 503", Api::DeepL, {503, ""}, false},
        {"Google daily limit (403)", Api::Google, {403, ""}, true},
        {"Google 429 with Retry-After", Api::Google, {429, "60"}, true},
        {"Google 500", Api::Google, {500, ""}, false},
        {"Microsoft free quota used up (403)", Api::Microsoft, {403, ""}, true},
        {"Microsoft 429 with a date", Api::Microsoft, {429, "Wed, 21 Oct 2099 07:28:00 GMT"}, true},
        {"Microsoft 502", Api::Microsoft, {502, ""}, false},
    };
    // Each row gets new fakes and a new service, since an engine put to rest or a cached text
    // would carry over into the next row.
    for (const auto& c : cases) {
        Fakes fakes;
        ServiceConfig config = configFor(fakes);
        Api next = c.failing == Api::Google ? Api::Microsoft : Api::Google;
        // Indexed by the numeric value of Api, so the names must stand in the order of that enum.
        const char* names[] = {"deepl", "google", "microsoft"};
        // Two engines only, the failing one first, so a fall-through has exactly one place to go.
        config.routes = {{"en|de", {names[static_cast<int>(c.failing)], names[static_cast<int>(next)]}}};
        Service service(config);
        FakeEngine& failing = fakes.of(c.failing);
        // Just one failure is queued. From the next request on the fake would answer properly, so
        // if it is not used then, the service chose to leave it out.
        failing.failNext(c.failure);
        Reply first = service.translate("The first text.", "en", "de");
        ASSERT_EQ(first.status, 200) << c.what << " " << first.body;
        EXPECT_EQ(textOf(first), FakeEngine::translated(next, "de", "The first text.")) << c.what;
        // One request means the service moved on without trying the failed engine again.
        EXPECT_EQ(failing.requests(), 1) << c.what;

        // A different text, because a cached answer would hide which engine is asked now.
        Reply second = service.translate("The second text.", "en", "de");
        ASSERT_EQ(second.status, 200) << c.what;
        // The count stays at 1 when the engine was left out and reaches 2 when it was asked again,
        // as after a 503.
        bool skipped = failing.requests() == 1;
        EXPECT_EQ(skipped, c.skippedAfterwards) << c.what;
        // DeepL takes its target codes in upper case, so its tag reads "DE" where the other two
        // have "de".
        std::string upper = c.failing == Api::DeepL ? "DE" : "de";
        EXPECT_EQ(textOf(second), skipped ? FakeEngine::translated(next, "de", "The second text.")
                                          : FakeEngine::translated(c.failing, upper, "The second text."))
            << c.what;
        // Starts as true, so an engine missing from the list fails the rows that expect it to be
        // resting.
        bool listedAvailable = true;
        // Kept in a variable, since a range-for over a member of the returned temporary would walk
        // through a destroyed object.
        auto status = service.status();
        for (const auto& engine : status["engines"])
            if (engine["name"] == names[static_cast<int>(c.failing)]) listedAvailable = engine["available"];
        EXPECT_EQ(listedAvailable, !c.skippedAfterwards) << c.what;
    }
}

TEST(OnlineEngines, NoAnswerFallsThroughTooAndAPairApertiumLacksGoesToItsPivotLast) {
    Fakes fakes;
    ServiceConfig config = configFor(fakes);
    // Google is held for the whole test, so each request that reaches it waits this long before
    // the service moves on.
    config.engineTimeoutMs = 500;
    config.deepl.endpoint = "http://127.0.0.1:1";  // refused
    fakes.google.hold();                         // never answers in time
    Service service(config);
    struct Case {
        const char* source;
        const char* target;
        const char* expected;  // a part of the answer
    } cases[] = {
        {"en", "de", "[microsoft de] The house is red."},  // deepl refused, google timed out
        {"en", "es", "casa"},                              // then Apertium, which has the pair
        {"en", "pt", "casa"},                              // then Apertium's pivot through es
    };
    // The first service took its configuration by value, so this change reaches only the second
    // one. Without Microsoft in the order, es and pt have to go past both dead engines to
    // Apertium.
    config.engineOrder = {"deepl", "google", "apertium"};
    Service noMicrosoft(config);
    for (const auto& c : cases) {
        Service& s = std::string(c.target) == "de" ? service : noMicrosoft;
        Reply r = s.translate("The house is red.", c.source, c.target);
        ASSERT_EQ(r.status, 200) << c.target << " " << r.body;
        EXPECT_NE(textOf(r).find(c.expected), std::string::npos) << c.target << " " << r.body;
    }
    fakes.google.release();
}

TEST(OnlineEngines, HttpsPeersAreVerified) {
    // mkdtemp() writes the final name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/vlx-tls-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string certificate = std::string(dir) + "/cert.pem", key = std::string(dir) + "/key.pem";
    // The certificate is self-signed and names only the address 127.0.0.1. Given as the CA file it
    // vouches for itself, while a connection to "localhost" still fails on the name.
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                       "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + certificate +
                       " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    FakeEngine tlsDeepL(Api::DeepL, kDeepLKey);
    // Must come before start(), which decides between a TLS and a plain server.
    tlsDeepL.useTls(certificate, key);
    tlsDeepL.start();
    Fakes fakes;
    struct Case {
        const char* what;
        std::string endpoint;
        std::string caFile;
        Api answers;
    } cases[] = {
        {"a certificate no authority signed", tlsDeepL.url(), "", Api::Google},
        {"trusted, but for another host name", tlsDeepL.url("localhost"), certificate, Api::Google},
        {"trusted and for this host", tlsDeepL.url(), certificate, Api::DeepL},
    };
    for (const auto& c : cases) {
        ServiceConfig config = configFor(fakes);
        config.deepl.endpoint = c.endpoint;
        config.deepl.caFile = c.caFile;  // in place of the system's store
        config.routes = {{"en|de", {"deepl", "google"}}};
        Service service(config);
        Reply r = service.translate("Over TLS.", "en", "de");
        ASSERT_EQ(r.status, 200) << c.what << " " << r.body;
        EXPECT_EQ(textOf(r), FakeEngine::translated(c.answers, c.answers == Api::DeepL ? "DE" : "de", "Over TLS."))
            << c.what;
    }
    // The counter goes up only when the fake really translates, so a rejected peer that had still
    // been sent the text would make it 2 or more.
    EXPECT_EQ(tlsDeepL.translations(), 1);  // only the verified peer got the text
    tlsDeepL.stop();
    // rmdir() removes only an empty directory, so both files have to go first.
    std::remove(certificate.c_str());
    std::remove(key.c_str());
    rmdir(dir);
}

TEST(OnlineEngines, WhenEveryEngineFailsTheClientGetsAnErrorNeverAnEmptySuccess) {
    Fakes fakes;
    ServiceConfig config = configFor(fakes);
    config.routes = {{"en|de", {"deepl", "google"}}};
    Service service(config);
    // Puts one text into the cache while the engines still work; the last check of this test needs
    // it.
    Reply earlier = service.translate("Made before.", "en", "de");
    ASSERT_EQ(earlier.status, 200) << earlier.body;
    // A 500 and a 503 do not put an engine to rest, so both engines are asked again in the next
    // step and can take their 429 there.
    fakes.deepl.failNext({500, ""});
    fakes.google.failNext({503, ""});
    Reply failed = service.translate("Hello there.", "en", "de");
    EXPECT_EQ(failed.status, 500);
    // The client's own parser must find no translation, or a page would show the failure as an
    // empty result.
    EXPECT_FALSE(clientrules::parseTranslationResponse(failed.body).hasTranslation) << failed.body;
    // The error names the reason of each engine that was tried, not just that of the last one.
    EXPECT_NE(failed.body.find("deepl answered 500"), std::string::npos) << failed.body;
    EXPECT_NE(failed.body.find("google answered 503"), std::string::npos) << failed.body;

    // Both resting after rate limits: busy, try again later.
    fakes.deepl.failNext({429, "600"});
    fakes.google.failNext({429, "600"});
    // This request uses up both queued 429 answers. The next one would get a translation if either
    // engine were asked, so its 503 shows that both were left alone.
    EXPECT_EQ(service.translate("Hello again.", "en", "de").status, 500);
    Reply resting = service.translate("Hello once more.", "en", "de");
    EXPECT_EQ(resting.status, 503) << resting.body;
    EXPECT_FALSE(clientrules::parseTranslationResponse(resting.body).hasTranslation);
    // What was translated before still comes from the cache.
    EXPECT_EQ(service.translate("Made before.", "en", "de").body, earlier.body);
}

TEST(OnlineEngines, KeysNeverReachTheLogOrTheAnswers) {
    Fakes fakes;
    ServiceConfig config = configFor(fakes);
    // Keys the fakes do not know: every engine refuses them.
    config.deepl.key = "deepl-wrong-key-55aa:fx";
    config.google.key = "google-wrong-key-66bb";
    config.microsoft.key = "microsoft-wrong-key-77cc";
    // Nothing listens on this port, so LibreTranslate fails without an answer, which is a
    // different log line from a refused key.
    config.libreTranslate = {{"en", "fr", "http://127.0.0.1:1"}};
    config.libreTranslateKey = "libre-wrong-key-88dd";
    config.routes = {{"en|fr", {"libretranslate", "deepl", "google", "microsoft"}}};
    char path[] = "/tmp/vlx-engine-log-XXXXXX";
    int logFd = mkstemp(path);
    ASSERT_GE(logFd, 0);
    // The original descriptor is kept so that stderr can be put back. The redirection affects the
    // whole process, not only the service.
    int savedStderr = dup(STDERR_FILENO);
    dup2(logFd, STDERR_FILENO);
    std::vector<Reply> replies;
    {
        // The inner block ends the service, and with it its thread, before stderr is restored, so
        // what it writes while stopping lands in the file too.
        Service service(config);
        // No Apertium pair covers en|de, so with three refused keys nothing is left to answer and
        // the reply is a 500. The en|fr request below adds LibreTranslate through its route.
        replies.push_back(service.translate("Secret text.", "en", "de"));
        replies.push_back(service.translate("Secret text.", "en", "fr"));
        // One short word leaves the local detector unsure, so the detection calls with their keys
        // are exercised as well.
        replies.push_back(service.detect("Haus"));
        replies.push_back(service.get("/status"));
    }
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(logFd);
    // Opened anew by name, to read from the beginning; logFd would stand at the end of what was
    // written.
    std::ifstream in(path);
    std::stringstream log;
    log << in.rdbuf();
    unlink(path);
    // The failures were logged, with reasons.
    EXPECT_NE(log.str().find("deepl answered 403"), std::string::npos) << log.str();
    // Google's fake answers 400 to a wrong key and 403 to a missing one, so this also shows that
    // the key was sent. These lines must appear although configFor() turns request logging off.
    EXPECT_NE(log.str().find("google answered 400"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("microsoft answered 401"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("libretranslate did not answer"), std::string::npos) << log.str();
    EXPECT_EQ(replies[0].status, 500);
    // The last entry is a fragment that all four keys share, so a key that was cut short or partly
    // masked is caught as well.
    for (const std::string& key : {config.deepl.key, config.google.key, config.microsoft.key,
                                   config.libreTranslateKey, std::string("wrong-key")}) {
        EXPECT_EQ(log.str().find(key), std::string::npos) << key;
        for (const auto& reply : replies) EXPECT_EQ(reply.body.find(key), std::string::npos) << key;
    }
}

TEST(OnlineEngines, ACachedAnswerIsByteIdenticalAndCostsNoCall) {
    Fakes fakes;
    Service service(configFor(fakes));
    struct Case {
        const char* pair;  // "|de" detects first
        const char* text;
    } cases[] = {{"en%7Cde", "The weather is fine today, isn't it?"}, {"%7Cde", "The weather is fine today, isn't it?"}};
    // The first row costs the only engine call: a miss, then a hit. The second row is detected as
    // en and finds the same entry twice, which makes 3 hits and 1 miss.
    for (const auto& c : cases) {
        std::string url = "/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" + percentEncode(c.text) +
                          "&langpair=" + c.pair;
        int before = fakes.deepl.translations();
        Reply fresh = service.get(url);
        Reply cached = service.get(url);
        ASSERT_EQ(fresh.status, 200) << fresh.body;
        EXPECT_EQ(cached.status, 200);
        // Compares the whole body and not just the translated text, so a cached answer may not
        // differ in any field.
        EXPECT_EQ(cached.body, fresh.body);
        EXPECT_LE(fakes.deepl.translations(), before + 1) << c.pair;
    }
    EXPECT_EQ(fakes.deepl.translations(), 1);  // en and the detected en share the entry
    auto cache = service.status()["cache"];
    EXPECT_EQ(cache["hits"], 3);
    EXPECT_EQ(cache["misses"], 1);
    EXPECT_GT(cache["bytes"].get<size_t>(), 0u);
    // configFor() sets no cache size, so this is the default: 64 MiB, or 67108864 bytes.
    EXPECT_EQ(cache["capacity_bytes"], 64u * 1024 * 1024);
    // Another engine's route is another entry.
    ServiceConfig other = configFor(fakes);
    other.routes = {{"en|de", {"google"}}};
    Service viaGoogle(other);
    EXPECT_EQ(textOf(viaGoogle.translate("The weather is fine today, isn't it?", "en", "de")),
              FakeEngine::translated(Api::Google, "de", "The weather is fine today, isn't it?"));
}

TEST(TranslationCache, LeastRecentlyUsedGoesFirstAndTheBoundHolds) {
    TranslationCache cache(1800);  // four of these entries, not five
    std::string text(100, 'x'), value;
    // The texts differ only in the last digit, so the entries are of equal size and the number
    // that fits can be told in advance.
    auto key = [&](int i) { return TranslationCache::key("deepl", "en", "de", text + std::to_string(i)); };
    for (int i = 0; i < 3; ++i) cache.put(key(i), "translation " + std::to_string(i));
    // Reading counts as use. Entries 0, 1 and 2 went in, and this lookup makes the order 0, 2, 1
    // from newest to oldest.
    ASSERT_TRUE(cache.get(key(0), value));  // 0 is now the most recent
    EXPECT_EQ(value, "translation 0");
    // Entry 3 still fits. Entry 4 would be the fifth, so the oldest, 1, has to leave, and 4, 3, 0
    // and 2 remain.
    for (int i = 3; i < 5; ++i) cache.put(key(i), "translation " + std::to_string(i));
    auto stats = cache.stats();
    EXPECT_LE(stats.bytes, 1800u);
    EXPECT_TRUE(cache.get(key(0), value));
    EXPECT_FALSE(cache.get(key(1), value));  // the least recently used went
    EXPECT_TRUE(cache.get(key(4), value));
    cache.put(key(9), std::string(3000, 'y'));  // larger than the whole cache: not kept
    EXPECT_FALSE(cache.get(key(9), value));
    EXPECT_LE(cache.stats().bytes, 1800u);
    // Keys cannot run into each other across their parts.
    EXPECT_NE(TranslationCache::key("a", "b", "c", "d"), TranslationCache::key("a", "bc", "", "d"));
}

TEST(OnlineEngines, ASlowEngineHoldsOnlyItsOwnLane) {
    Fakes fakes;
    ServiceConfig config = configFor(fakes);
    config.engineConnections = 2;
    // One engine for each pair, so a stuck DeepL request has no other engine to fall through to
    // and the other pairs never need DeepL.
    config.routes = {{"en|de", {"deepl"}}, {"en|ja", {"google"}}, {"en|es", {"apertium"}}};
    Service service(config);
    fakes.deepl.hold();
    // The destructor of a future from std::async waits for its task. Declared after the service,
    // these are finished before it goes, even when an assertion leaves the test early.
    std::vector<std::future<Reply>> stuck;
    for (int i = 0; i < 4; ++i)
        stuck.push_back(std::async(std::launch::async, [&service, i] {
            return service.translate("Held text " + std::to_string(i) + ".", "en", "de");
        }));
    // Two of the four requests arrive at the fake and stay there. Waiting for this state first
    // makes sure the quick requests below really run beside a blocked engine.
    ASSERT_TRUE(waitFor([&] { return fakes.deepl.waiting() == 2; }));
    // Other directions and engines, and detection, answer meanwhile.
    EXPECT_EQ(textOf(service.translate("Quick.", "en", "ja")), FakeEngine::translated(Api::Google, "ja", "Quick."));
    EXPECT_NE(textOf(service.translate("The house is red.", "en", "es")).find("casa"), std::string::npos);
    EXPECT_EQ(service.detect("This sentence is written in plain English words.").status, 200);
    EXPECT_EQ(fakes.deepl.waiting(), 2);  // at most its connections, the rest wait in its lane
    // The fake stays open from now on, so the two requests still queued in the lane go straight
    // through once the first two free their connections.
    fakes.deepl.release();
    for (int i = 0; i < 4; ++i) {
        Reply r = stuck[i].get();
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(textOf(r), FakeEngine::translated(Api::DeepL, "DE", "Held text " + std::to_string(i) + "."));
    }
}

TEST(OnlineEngines, ConnectionsAreBoundedAndKeptAlive) {
    Fakes fakes;
    ServiceConfig config = configFor(fakes);
    config.engineConnections = 2;
    Service service(config);
    std::vector<std::future<Reply>> replies;
    for (int i = 0; i < 12; ++i)
        replies.push_back(std::async(std::launch::async, [&service, i] {
            return service.translate("Text number " + std::to_string(i) + ".", "en", "de");
        }));
    // get() waits for each reply, so the whole burst is over before the single requests start.
    for (auto& reply : replies) EXPECT_EQ(reply.get().status, 200);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(service.translate("Again " + std::to_string(i), "en", "de").status, 200);
    // 12 at once and 5 in turn, every text different, so the cache answers none of them.
    EXPECT_EQ(fakes.deepl.translations(), 17);
    // A new connection would come from a new client port. Two ports at most for 17 requests
    // therefore shows both the limit of engineConnections and the reuse of open connections.
    EXPECT_LE(fakes.deepl.clientPorts().size(), 2u);
}

TEST(OnlineEngines, OnlineDetectionOnlyWhereCld2IsUnsure) {
    Fakes fakes;
    ServiceConfig config = configFor(fakes);
    config.engineOrder = {"microsoft", "google", "apertium"};  // microsoft detects first
    Service service(config);
    fakes.microsoft.detectAs("de");
    struct Case {
        const char* text;
        const char* language;
        // A running total and not a count for the row, because all rows share one fake: 0, then 1,
        // and still 1 when the repeated word comes from the cache.
        int onlineDetections;  // after this case
    } cases[] = {
        {"This sentence is written in plain English words.", "en", 0},  // CLD2 is sure
        {"Haus", "de", 1},                                               // one word: never sure
        {"Haus", "de", 1},                                               // cached
    };
    for (const auto& c : cases) {
        Reply r = service.detect(c.text);
        ASSERT_EQ(r.status, 200) << r.body;
        auto d = clientrules::parseDetectionResponse(r.body);
        EXPECT_EQ(d.language, c.language) << c.text;
        // An answer that needed an online engine must not be called reliable. The first row has a
        // count of 0, so it passes either way.
        EXPECT_FALSE(d.reliable && c.onlineDetections) << c.text;
        EXPECT_EQ(fakes.microsoft.detections(), c.onlineDetections) << c.text;
    }
    // Microsoft's code has to come back as the client's own, here zh-Hant as zh-TW. The text is
    // new, since "Haus" already has a cached answer.
    fakes.microsoft.detectAs("zh-Hant");
    Reply translated = service.translate("Zeitung", "", "en");
    ASSERT_EQ(translated.status, 200) << translated.body;
    EXPECT_EQ(clientrules::parseTranslationResponse(translated.body).detected, "zh-TW");
    // An engine that fails leaves CLD2's answer standing.
    fakes.microsoft.failNext({500, ""});
    // Both engines that can detect online fail once, and "Maison" has not been asked before, so
    // neither they nor the cache can supply the answer.
    fakes.google.failNext({500, ""});
    Reply fallback = service.detect("Maison");
    EXPECT_EQ(fallback.status, 200) << fallback.body;
}
