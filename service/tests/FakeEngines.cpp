/*
 * Plays one of three translation APIs on loopback and answers with the text tagged by API and
 * target code. start() registers the routes of all three, but a handler works only if its API is
 * the one given to the constructor. Each such request is recorded, held or delayed if asked,
 * checked for its key and then given any queued failure; only after that does the route look at
 * the request itself and count a success. Tests steer and read this from other threads under one
 * mutex. The TLS settings are read without it, so they belong before start().
 */
#include "FakeEngines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>

namespace fakes {

using nlohmann::json;

namespace {
// The codes each API documents (enough for the tests and the client's languages).
const std::set<std::string> kDeepLSource = {"AR", "BG", "CS", "DA", "DE", "EL", "EN", "ES", "ET", "FI", "FR",
                                            "HU", "ID", "IT", "JA", "KO", "LT", "LV", "NB", "NL", "PL", "PT",
                                            "RO", "RU", "SK", "SL", "SV", "TR", "UK", "ZH"};
// Accepted as a target only: EN-US passes as target_lang but gets a 400 as source_lang, where
// plain EN is needed.
const std::set<std::string> kDeepLTargetOnly = {"EN-GB", "EN-US", "PT-BR", "PT-PT", "ZH-HANS", "ZH-HANT"};
// Serves for sources and targets alike. Both "he" and "iw" pass, so a test that cares which one
// was sent has to look at lastBody().
const std::set<std::string> kGoogle = {
    "af", "sq", "ar", "be", "bg", "ca", "zh-CN", "zh-TW", "hr", "cs", "da", "nl", "en", "et", "tl", "fi",
    "fr", "gl", "de", "el", "he", "iw", "hi", "hu", "is", "id", "ga", "it", "ja", "ko", "lv", "lt", "mk",
    "ms", "mt", "no", "fa", "pl", "pt", "pt-PT", "ro", "ru", "sr", "sk", "sl", "es", "sw", "sv", "th",
    "tr", "uk", "vi", "cy", "yi", "zh"};
// The comparison is exact, upper and lower case included. Client codes such as "no", "tl", "iw"
// and "zh-CN" are not in the set, so sending one unmapped gets a 400 instead of a translation.
const std::set<std::string> kMicrosoft = {
    "af", "sq", "ar", "bg", "ca", "zh-Hans", "zh-Hant", "hr", "cs", "da", "nl", "en", "et", "fil", "fi",
    "fr", "gl", "de", "el", "he", "hi", "hu", "is", "id", "ga", "it", "ja", "ko", "lv", "lt", "mk", "ms",
    "mt", "nb", "fa", "pl", "pt", "pt-pt", "ro", "ru", "sr-Cyrl", "sr-Latn", "sk", "sl", "es", "sw", "sv",
    "th", "tr", "uk", "vi", "cy"};

const char* apiName(Api api) {
    return api == Api::DeepL ? "deepl" : api == Api::Google ? "google" : "microsoft";
}
}  // namespace

// An empty region switches off the region check in checkAuth().
FakeEngine::FakeEngine(Api api, std::string key, std::string region)
    : api_(api), key_(std::move(key)), region_(std::move(region)) {}

// A thread that is still joinable when destroyed ends the program, and the handlers use this
// object, so the server has to be down first.
FakeEngine::~FakeEngine() { stop(); }

// Depends on its arguments alone, so tests build the expected answer with it: DeepL, "DE" and "Hi"
// give "[deepl DE] Hi".
std::string FakeEngine::translated(Api api, const std::string& engineTarget, const std::string& text) {
    return std::string("[") + apiName(api) + " " + engineTarget + "] " + text;
}

// Failures are used up in order, one for each request that passes the key check. A request with a
// wrong key leaves the queue as it is.
void FakeEngine::failNext(Failure failure, int times) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < times; ++i) failures_.push_back(failure);
}

// Affects requests that arrive from now on; one that is already past the check in front() goes on
// to its answer.
void FakeEngine::hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
}

void FakeEngine::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    // Every held request waits on the same condition variable, so waking just one would leave the
    // others stuck.
    cv_.notify_all();
}

// Each request reads the value as it arrives, so a change applies to later requests only.
void FakeEngine::latency(int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    latencyMs_ = ms;
}

// The code is sent back as given, without a check against the sets above, so a test can return any
// code it likes.
void FakeEngine::detectAs(const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    detectAs_ = code;
}

// The handlers change these fields on the server's threads, so even a single int is read under the
// lock.
#define FAKE_COUNTER(name, field)              \
    int FakeEngine::name() {                   \
        std::lock_guard<std::mutex> lock(mutex_); \
        return field;                          \
    }
// The first two count successful answers only, while requests also includes refused ones. waiting
// is the number held at this moment and falls again after release().
FAKE_COUNTER(translations, translations_)
FAKE_COUNTER(detections, detections_)
FAKE_COUNTER(requests, requests_)
FAKE_COUNTER(waiting, waiting_)

std::string FakeEngine::lastBody() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastBody_;
}

std::set<int> FakeEngine::clientPorts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ports_;
}

// The error bodies as each API documents them.
void FakeEngine::error(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    json body;
    switch (api_) {
        case Api::DeepL:
            body = {{"message", reason}};
            break;
        case Api::Google:
            body = {{"error",
                     {{"code", status},
                      {"message", reason},
                      {"errors", json::array({{{"message", reason}, {"domain", "global"}, {"reason", reason}}})}}}};
            break;
        case Api::Microsoft:
            // The code is the status with three more digits: 401 becomes 401001.
            body = {{"error", {{"code", status * 1000 + 1}, {"message", reason}}}};
            break;
    }
    res.set_content(body.dump(), "application/json");
}

// Returns true when it has written a failure and the request is finished, false when nothing is
// queued.
bool FakeEngine::refuse(httplib::Response& res) {
    Failure failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failures_.empty()) return false;
        failure = failures_.front();
        failures_.pop_front();
    }
    static const std::map<int, std::string> reasons = {
        {403, "Forbidden: quota or key"}, {429, "Too many requests"}, {456, "Quota exceeded"},
        {500, "Internal error"},          {502, "Bad gateway"},       {503, "Service unavailable"}};
    auto reason = reasons.find(failure.status);
    // A status that is not in the table still works and gets the general reason "Failure".
    error(res, failure.status, reason == reasons.end() ? "Failure" : reason->second);
    // An empty retryAfter leaves the header out altogether, which is not the same as sending it
    // empty.
    if (!failure.retryAfter.empty()) res.set_header("Retry-After", failure.retryAfter);
    return true;
}

// When the check fails, the error answer is already in res, so the caller only has to return. The
// comma after error() is there to give the expression the value false.
bool FakeEngine::checkAuth(const httplib::Request& req, httplib::Response& res) {
    switch (api_) {
        case Api::DeepL:
            if (req.get_header_value("Authorization") != "DeepL-Auth-Key " + key_)
                return error(res, 403, "Authorization failure, check auth_key"), false;
            return true;
        case Api::Google: {
            // The header wins if both are sent; the query parameter is looked at only without it.
            std::string given = req.has_header("X-Goog-Api-Key") ? req.get_header_value("X-Goog-Api-Key")
                                                                  : req.get_param_value("key");
            // A missing key and a wrong one get different codes, 403 and 400, so a test can tell
            // from the status which of the two happened.
            if (given.empty()) return error(res, 403, "The request is missing a valid API key."), false;
            if (given != key_) return error(res, 400, "API key not valid. Please pass a valid API key."), false;
            return true;
        }
        case Api::Microsoft:
            if (req.get_header_value("Ocp-Apim-Subscription-Key") != key_ ||
                (!region_.empty() && req.get_header_value("Ocp-Apim-Subscription-Region") != region_))
                return error(res, 401,
                             "The request is not authorized because credentials are missing or invalid."),
                       false;
            return true;
    }
    return false;
}

// Takes effect only in the next start(), where the kind of server is chosen.
void FakeEngine::useTls(const std::string& certificate, const std::string& key) {
    tls_ = true;
    certificate_ = certificate;
    privateKey_ = key;
}

void FakeEngine::start() {
    if (tls_)
        server_ = std::make_unique<httplib::SSLServer>(certificate_.c_str(), privateKey_.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    // Common to all routes. False means that the answer is already written and the handler must
    // stop.
    auto front = [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Counted before any check, so tests can see attempts that were refused as well as those
        // that succeeded.
        ++requests_;
        lastBody_ = req.body;
        ports_.insert(req.remote_port);
        int latency = latencyMs_;
        if (held_) {
            ++waiting_;
            // wait() gives up the mutex, so further requests can enter and be counted and
            // release() can get in. The predicate covers wakeups without a release.
            cv_.wait(lock, [this] { return !held_; });
            --waiting_;
        }
        // The lock must be gone before the sleep, which would otherwise stall every other request,
        // and before refuse(), which takes the same non-recursive mutex and would deadlock.
        lock.unlock();
        if (latency > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latency));
        // The key comes before the queued failures, so a refused key never uses one up.
        if (!checkAuth(req, res)) return false;
        if (refuse(res)) return false;
        // Only the start is compared, so "application/json; charset=utf-8" passes too.
        if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
            error(res, api_ == Api::Microsoft ? 415 : 400, "Content-Type must be application/json");
            return false;
        }
        return true;
    };
    auto ok = [this](httplib::Response& res, const json& body, bool detection) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted before the answer goes out, so a test that has received its reply finds it
            // already included.
            ++(detection ? detections_ : translations_);
        }
        res.set_content(body.dump(), "application/json; charset=utf-8");
    };

    // DeepL: POST /v2/translate {"text": [..], "target_lang": .., "source_lang"?: ..}
    server_->Post("/v2/translate", [=](const httplib::Request& req, httplib::Response& res) {
        // The API is tested first, so a call meant for another API is neither counted nor held.
        if (api_ != Api::DeepL || !front(req, res)) return;
        // With false as the third argument a broken body gives a discarded value instead of an
        // exception, and the next check turns it into a 400.
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("text") || !body["text"].is_array() ||
            body["text"].empty() || !body["text"][0].is_string())
            return error(res, 400, "Parameter 'text' not specified.");
        // A missing field reads as empty. That is in neither set, so a missing target is refused,
        // while a missing source means the API detects it.
        std::string target = body.value("target_lang", std::string());
        std::string source = body.value("source_lang", std::string());
        if (!kDeepLSource.count(target) && !kDeepLTargetOnly.count(target))
            return error(res, 400, "Value for 'target_lang' not supported.");
        if (!source.empty() && !kDeepLSource.count(source))
            return error(res, 400, "Value for 'source_lang' not supported.");
        json out = json::array();
        // One entry for each text, in the order they came. Without a source the detected language
        // is EN, whatever the text is.
        for (const auto& text : body["text"])
            out.push_back({{"detected_source_language", source.empty() ? "EN" : source},
                           {"text", translated(api_, target, text.get<std::string>())}});
        ok(res, {{"translations", out}}, false);
    });

    // Google v2: POST /language/translate/v2 {"q": .., "target": .., "source"?, "format"?}
    server_->Post("/language/translate/v2", [=](const httplib::Request& req, httplib::Response& res) {
        if (api_ != Api::Google || !front(req, res)) return;
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("q"))
            return error(res, 400, "Required Text");
        // The API takes a single string or a list; wrapping the string leaves one loop for both.
        json q = body["q"].is_array() ? body["q"] : json::array({body["q"]});
        std::string target = body.value("target", std::string());
        std::string source = body.value("source", std::string());
        std::string format = body.value("format", std::string("html"));
        if (target.empty()) return error(res, 400, "Required Target language");
        if (!kGoogle.count(target) || (!source.empty() && !kGoogle.count(source)) ||
            (format != "text" && format != "html"))
            return error(res, 400, "Invalid Value");
        json out = json::array();
        for (const auto& text : q) {
            // Returns before ok(), so a request with one bad element is not counted as a
            // translation.
            if (!text.is_string()) return error(res, 400, "Invalid Value");
            out.push_back({{"translatedText", translated(api_, target, text.get<std::string>())}});
        }
        ok(res, {{"data", {{"translations", out}}}}, false);
    });
    server_->Post("/language/translate/v2/detect", [=](const httplib::Request& req, httplib::Response& res) {
        if (api_ != Api::Google || !front(req, res)) return;
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("q")) return error(res, 400, "Required Text");
        std::string code;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Copied inside a block of its own, because ok() locks the same mutex and would
            // deadlock if it were still held.
            code = detectAs_;
        }
        // Two nested lists, the texts and the candidates for each. json::array is spelled out
        // because a braced list made up of string-keyed pairs would become an object.
        ok(res, {{"data", {{"detections", json::array({json::array({{{"language", code},
                                                                     {"isReliable", false},
                                                                     {"confidence", 0.92}}})})}}}},
           true);
    });

    // Microsoft v3: POST /translate?api-version=3.0&to=..[&from=..] [{"Text": ..}]
    server_->Post("/translate", [=](const httplib::Request& req, httplib::Response& res) {
        if (api_ != Api::Microsoft || !front(req, res)) return;
        if (req.get_param_value("api-version") != "3.0")
            return error(res, 400, "The API version parameter is missing or invalid.");
        // Both languages come from the query string and not from the body, so lastBody() shows
        // just the texts.
        std::string to = req.get_param_value("to");
        std::string from = req.get_param_value("from");
        if (to.empty()) return error(res, 400, "The target language field is missing.");
        if (!kMicrosoft.count(to)) return error(res, 400, "The target language is not valid.");
        if (!from.empty() && !kMicrosoft.count(from)) return error(res, 400, "The source language is not valid.");
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_array() || body.empty())
            return error(res, 400, "The body of the request is not valid JSON.");
        json out = json::array();
        for (const auto& item : body) {
            if (!item.is_object() || !item.contains("Text") || !item["Text"].is_string())
                return error(res, 400, "The body of the request is not valid JSON.");
            out.push_back({{"translations", json::array({{{"text", translated(api_, to, item["Text"])},
                                                          {"to", to}}})}});
        }
        ok(res, out, false);
    });
    server_->Post("/detect", [=](const httplib::Request& req, httplib::Response& res) {
        if (api_ != Api::Microsoft || !front(req, res)) return;
        if (req.get_param_value("api-version") != "3.0")
            return error(res, 400, "The API version parameter is missing or invalid.");
        json body = json::parse(req.body, nullptr, false);
        // The text is only required to be present; the answer comes from detectAs() and does not
        // depend on it.
        if (body.is_discarded() || !body.is_array() || body.empty() || !body[0].contains("Text"))
            return error(res, 400, "The body of the request is not valid JSON.");
        std::string code;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            code = detectAs_;
        }
        ok(res, json::array({{{"language", code}, {"score", 0.92}, {"isTranslationSupported", true},
                               {"isTransliterationSupported", false}}}),
           true);
    });
    // A held request keeps its thread, so the pool must be larger than the number of requests a
    // test blocks at once. The server takes ownership of the pool.
    server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // A low limit would make the server close connections after some requests, and the reconnects
    // would add client ports that a test would take for missing reuse.
    server_->set_keep_alive_max_count(100000);
    server_->set_tcp_nodelay(true);
    // Binding happens here and not on the thread, so the port is known when start() returns and
    // can go into a URL at once.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void FakeEngine::stop() {
    // Held handlers have to be let go first: the server waits for its running handlers while
    // stopping, and the join would never return.
    release();
    // Makes a second call harmless, such as the destructor after an explicit stop(), and keeps
    // server_ untouched if start() was never called.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

}  // namespace fakes
