#include "app/ServiceApp.h"

#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <thread>

#include "detect/LanguageDetector.h"
#include "dictionary/DictionaryPage.h"
#include "protocol/Envelope.h"
#include "protocol/LanguageCodes.h"
#include "protocol/QueryString.h"
#include "util/Log.h"

namespace vlx {

namespace {
const char* kJson = "application/json; charset=utf-8";
const char* kHtml = "text/html; charset=utf-8";
const char* kText = "text/plain; charset=utf-8";

const std::string kDetectPath = "/ajax/services/language/detect";
const std::string kTranslatePath = "/ajax/services/language/translate";
const std::string kPairsPath = "/ajax/services/language/pairs";
const std::string kDictionaryPath = "/dictionary";
const std::string kCheckVersionPath = "/update/checkVersion.php";
const std::string kDownloadPath = "/update/download.php";
const std::string kHealthPath = "/health";
const int kReleaseCheckMs = 1000;
const char* kFastLane = "fast";

HttpResponse envelope(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.contentType = kJson;
    r.body = std::move(body);
    return r;
}

HttpResponse envelopeError(int status, const std::string& details) {
    return envelope(status, errorEnvelope(status, details));
}

HttpResponse plain(int status, const std::string& text) {
    HttpResponse r;
    r.status = status;
    r.contentType = kText;
    r.body = text + "\n";
    return r;
}

HttpResponse page(int status, const std::string& word, const std::vector<std::string>& meanings) {
    HttpResponse r;
    r.status = status;
    r.contentType = kHtml;
    r.body = dictionaryPage(word, meanings);
    return r;
}

bool isAjax(const std::string& path) { return path.rfind("/ajax/", 0) == 0; }

// Splits "SRC|TGT"; SRC may be empty (detect first).
bool splitPair(const std::string& pair, std::string& source, std::string& target) {
    size_t bar = pair.find('|');
    if (bar == std::string::npos || pair.find('|', bar + 1) != std::string::npos) return false;
    source = pair.substr(0, bar);
    target = pair.substr(bar + 1);
    return !target.empty() && source.size() <= 16 && target.size() <= 16;
}

// True when the text has something besides white space and control
// characters (spaces of every width, zero-width space and BOM included).
bool hasVisibleText(const std::string& text) {
    static const char* const kInvisible[] = {
        "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
        "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF",
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7F) {
            ++i;
            continue;
        }
        // U+2000 to U+200B: the typographic spaces and the zero-width space.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            static_cast<unsigned char>(text[i + 2]) <= 0x8B) {
            i += 3;
            continue;
        }
        size_t skip = 0;
        for (const char* space : kInvisible)
            if (text.compare(i, std::strlen(space), space) == 0) skip = std::strlen(space);
        if (skip == 0) return true;
        i += skip;
    }
    return false;
}

size_t openDescriptors() {
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count > 2 ? count - 2 : 0;
}
}  // namespace

// One request's answer, handed to the server (which logs the path, never
// the query: it carries the key and the user's text).
struct ServiceApp::Reply {
    std::shared_ptr<Responder> responder;

    void send(HttpResponse response) const { responder->respond(std::move(response)); }
};

struct ServiceApp::TranslationJob {
    Reply reply;
    std::vector<TranslationStep> steps;
    std::string text;
    std::string detected;
};

ServiceApp::ServiceApp(ServiceConfig config) : config_(std::move(config)) {}

ServiceApp::~ServiceApp() {
    if (server_) server_->stop();
    if (releases_) releases_->stop();
    if (fastLane_) fastLane_->stop();
    if (translationLanes_) translationLanes_->stop();
    if (apertium_) apertium_->stopAll();
}

size_t ServiceApp::connectionCap() {
    // Every connection is a descriptor. Past the limit the HTTP library can
    // only retry accepting in a loop, so the cap stays below it, with room
    // for pipelines and dictionaries that start later.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return config_.maxConnections;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    size_t open = openDescriptors();
    size_t available = limit.rlim_cur > open ? static_cast<size_t>(limit.rlim_cur) - open : 0;
    size_t headroom = std::min<size_t>(256, available / 2);
    size_t cap = available > headroom ? available - headroom : 1;
    if (cap >= config_.maxConnections) return config_.maxConnections;
    VLX_WARN("the descriptor limit %llu allows %zu connections, not %zu; raise LimitNOFILE",
             static_cast<unsigned long long>(limit.rlim_cur), cap, config_.maxConnections);
    return cap;
}

bool ServiceApp::start(std::string& error) {
    release_ = std::make_unique<ReleaseStore>(config_.releaseDir, config_.currentVersion, config_.releasePublicKey);
    if (!release_->validate(error)) {
        error = "release: " + error;
        return false;
    }
    // A release folder that is not valid yet (still being copied) is no
    // reason to withhold translation: the watcher logs why and publishes it
    // once it is valid.
    releases_ = std::make_unique<ReleaseWatcher>(*release_, kReleaseCheckMs);
    releases_->start();
    libre_ = std::make_unique<LibreTranslateClient>(config_.libreTranslate, config_.libreTranslateKey,
                                                    config_.libreTranslateTimeoutMs);
    if (!libre_->validate(error)) return false;

    ApertiumOptions options;
    options.modesDir = config_.apertiumModes;
    options.preload = config_.apertiumPreload;
    options.memoryBudgetBytes = config_.apertiumMemoryMib * 1024 * 1024;
    options.timeoutMs = config_.apertiumTimeoutMs;
    apertium_ = std::make_unique<ApertiumPool>(options);
    if (!apertium_->start(error)) return false;
    router_ = std::make_unique<TranslatorRouter>(std::vector<Translator*>{libre_.get(), apertium_.get()},
                                                 config_.pivot);

    dictionaries_ = std::make_unique<FreeDictLibrary>(config_.freedictDir);
    if (!dictionaries_->preload(config_.freedictPreload, error)) return false;

    LaneOptions fast;
    fast.workers = config_.fastThreads;
    fast.maxWaiting = config_.fastQueue;
    fast.maxWaitingPerLane = config_.fastQueue;
    fastLane_ = std::make_unique<LaneScheduler>(fast);
    fastLane_->setConcurrency(kFastLane, config_.fastThreads);

    LaneOptions translation;
    translation.workers = config_.threads;
    translation.maxWaiting = config_.queue;
    translation.maxWaitingPerLane = config_.directionQueue;
    translationLanes_ = std::make_unique<LaneScheduler>(translation);
    for (const auto& pair : libre_->pairs())
        translationLanes_->setConcurrency(libre_->lane(pair.source, pair.target), libre_->laneConcurrency());

    HttpServerOptions http;
    unsigned cores = std::thread::hardware_concurrency();
    http.ioThreads = config_.ioThreads > 0 ? config_.ioThreads
                                           : static_cast<int>(std::min(4u, std::max(1u, cores)));
    http.maxTargetBytes = config_.maxUrlBytes;
    http.headerTimeoutMs = config_.headerTimeoutMs;
    http.idleTimeoutMs = config_.idleTimeoutMs;
    http.maxConnections = connectionCap();
    http.stopGraceMs = config_.stopGraceMs;
    http.logRequests = config_.logRequests;
    server_ = std::make_unique<HttpServer>(
        http, [this](const HttpRequest& r, std::shared_ptr<Responder> responder) {
            handle(r, std::move(responder));
        },
        [](int status, const std::string& message, const std::string& path) {
            return isAjax(path) ? envelopeError(status, message) : plain(status, message);
        });
    if (!server_->listen(config_.host, config_.port, error)) return false;
    VLX_INFO("listening on %s:%d (%d event threads, %zu connections)", config_.host.c_str(),
             server_->boundPort(), http.ioThreads, http.maxConnections);
    return true;
}

void ServiceApp::run() {
    std::string error;
    if (!server_->start(error)) {
        VLX_ERROR("cannot serve: %s", error.c_str());
        return;
    }
    {
        std::unique_lock<std::mutex> lock(runMutex_);
        runCv_.wait(lock, [this] { return stopRequested_; });
    }
    // Requests being answered finish (or get 503 after the grace time), then
    // the workers finish what they run.
    server_->stop();
    fastLane_->stop();
    translationLanes_->stop();
}

void ServiceApp::stop() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        stopRequested_ = true;
    }
    runCv_.notify_all();
}

void ServiceApp::handle(const HttpRequest& request, std::shared_ptr<Responder> responder) {
    Reply reply{std::move(responder)};
    route(request, reply);
}

void ServiceApp::route(const HttpRequest& request, Reply& reply) {
    const std::string& path = request.path;
    if (path == kDetectPath) return reply.send(detect(request));
    if (path == kTranslatePath) return translate(request, reply);
    if (path == kPairsPath) return reply.send(pairs(request));
    if (path == kDictionaryPath) return dictionary(request, reply);
    if (path == kCheckVersionPath) return reply.send(checkVersion());
    if (path == kDownloadPath) return reply.send(download());
    if (path == kHealthPath) return reply.send(health());
    if (isAjax(path)) return reply.send(envelopeError(404, "unknown endpoint"));
    reply.send(plain(404, "not found"));
}

bool ServiceApp::keyMatches(const std::string& given) const {
    // Compare in constant time so the key cannot be guessed byte by byte.
    const std::string& key = config_.apiKey;
    unsigned char diff = given.size() == key.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ key[i % key.size()]);
    return diff == 0;
}

// Shared front of the keyed endpoints: query and key.
#define VLX_PARSE_KEYED(request, params, fail)                                         \
    std::map<std::string, std::string> params;                                        \
    {                                                                                 \
        QueryStatus qs = parseQuery((request).query, params);                         \
        if (qs != QueryStatus::Ok) fail(envelopeError(400, describe(qs)));            \
        auto key = params.find("key");                                                \
        if (key == params.end() || !keyMatches(key->second))                          \
            fail(envelopeError(403, "missing or invalid API key"));                   \
    }
#define VLX_RETURN(response) return response
#define VLX_REPLY(response) return reply.send(response)

HttpResponse ServiceApp::detect(const HttpRequest& request) {
    VLX_PARSE_KEYED(request, params, VLX_RETURN)
    auto q = params.find("q");
    if (q == params.end() || q->second.empty()) return envelopeError(400, "missing text (q)");
    if (q->second.size() > config_.maxTextBytes)
        return envelopeError(413, "the text is longer than " + std::to_string(config_.maxTextBytes) +
                                      " bytes");
    if (!hasVisibleText(q->second)) return envelopeError(400, "the text is only white space");
    Detection d = detectLanguage(q->second);
    // An answer without a language would be an empty success.
    if (d.language.empty()) return envelopeError(400, "the language of the text could not be detected");
    return envelope(200, detectionEnvelope(d.language, d.reliable, d.confidence));
}

void ServiceApp::translate(const HttpRequest& request, Reply& reply) {
    VLX_PARSE_KEYED(request, params, VLX_REPLY)
    auto q = params.find("q");
    auto pair = params.find("langpair");
    if (q == params.end() || q->second.empty()) VLX_REPLY(envelopeError(400, "missing text (q)"));
    if (q->second.size() > config_.maxTextBytes)
        VLX_REPLY(envelopeError(413, "the text is longer than " + std::to_string(config_.maxTextBytes) +
                                         " bytes"));
    if (!hasVisibleText(q->second)) VLX_REPLY(envelopeError(400, "the text is only white space"));
    std::string source, target;
    if (pair == params.end() || !splitPair(pair->second, source, target))
        VLX_REPLY(envelopeError(400, "langpair must be SOURCE|TARGET (SOURCE may be empty)"));

    std::string detected;
    if (source.empty()) {
        Detection d = detectLanguage(q->second);
        if (d.language.empty())
            VLX_REPLY(envelopeError(400, "the source language could not be detected"));
        detected = d.language;
        source = d.language;
    }
    // Nothing to translate; the client recognises the unchanged text.
    if (sameLanguage(source, target)) VLX_REPLY(envelope(200, translationEnvelope(q->second, detected)));

    auto job = std::make_shared<TranslationJob>();
    job->steps = router_->plan(source, target);
    if (job->steps.empty())
        VLX_REPLY(envelopeError(400, "the language pair " + source + "|" + target +
                                         (detected.empty() ? "" : " (source detected)") +
                                         " is not supported"));
    job->reply = reply;
    job->text = q->second;
    job->detected = detected;
    runStep(job, 0, false);
}

void ServiceApp::runStep(std::shared_ptr<TranslationJob> job, size_t index, bool continuation) {
    const TranslationStep& step = job->steps[index];
    auto admission = translationLanes_->submit(
        step.lane,
        [this, job, index] {
            const TranslationStep& step = job->steps[index];
            TranslateResult result = step.engine->translate(step.source, step.target, job->text);
            switch (result.status) {
                case TranslateStatus::Ok:
                    if (result.text.empty()) {
                        // Text went in; an empty answer would pass for a translation.
                        result.error = "the engine gave an empty translation";
                        break;
                    }
                    if (index + 1 < job->steps.size()) {
                        job->text = std::move(result.text);
                        return runStep(job, index + 1, true);
                    }
                    return job->reply.send(envelope(200, translationEnvelope(result.text, job->detected)));
                case TranslateStatus::UnsupportedPair:
                    return job->reply.send(envelopeError(400, result.error));
                case TranslateStatus::Busy:
                    return job->reply.send(
                        envelopeError(503, "the translation engine is busy, try again shortly"));
                case TranslateStatus::EngineFailed:
                    break;
            }
            VLX_ERROR("translate %s|%s: %s", step.source.c_str(), step.target.c_str(),
                      result.error.c_str());
            job->reply.send(envelopeError(500, "translation failed: " + result.error));
        },
        continuation);
    switch (admission) {
        case LaneScheduler::Admission::Queued:
            return;
        case LaneScheduler::Admission::Stopped:
            return job->reply.send(envelopeError(503, "the service is shutting down"));
        case LaneScheduler::Admission::LaneFull:
        case LaneScheduler::Admission::AllFull:
            return job->reply.send(
                envelopeError(503, "the translation engine is busy, try again shortly"));
    }
}

HttpResponse ServiceApp::pairs(const HttpRequest& request) {
    VLX_PARSE_KEYED(request, params, VLX_RETURN)
    std::vector<PairListing> translation, dictionary;
    for (const auto& offer : router_->offers())
        translation.push_back({offer.pair.source, offer.pair.target, offer.engine, offer.via});
    for (const auto& p : dictionaries_->pairs()) dictionary.push_back({p.source, p.target, "freedict", ""});
    return envelope(200, pairsEnvelope(translation, dictionary));
}

void ServiceApp::dictionary(const HttpRequest& request, Reply& reply) {
    std::map<std::string, std::string> params;
    QueryStatus qs = parseQuery(request.query, params);
    if (qs != QueryStatus::Ok) VLX_REPLY(page(400, describe(qs), {}));
    auto q = params.find("q");
    auto pair = params.find("langpair");
    if (q == params.end() || q->second.empty()) VLX_REPLY(page(400, "missing word (q)", {}));
    if (q->second.size() > config_.maxTextBytes) VLX_REPLY(page(413, "the word is too long", {}));
    std::string source, target;
    if (pair == params.end() || !splitPair(pair->second, source, target) || source.empty())
        VLX_REPLY(page(400, "langpair must be SOURCE|TARGET", {}));

    bool installed = false;
    std::string word = q->second;
    if (auto loaded = dictionaries_->loadedForPair(source, target, installed))
        VLX_REPLY(lookUp(*loaded, word));
    if (!installed) VLX_REPLY(page(404, word, {}));
    // Loading reads the whole index, which must not hold the event thread.
    auto admission = fastLane_->submit(kFastLane, [this, reply, source, target, word] {
        std::string error;
        auto dict = dictionaries_->forPair(source, target, error);
        if (!dict) {
            VLX_ERROR("dictionary %s|%s: %s", source.c_str(), target.c_str(), error.c_str());
            return reply.send(page(500, word, {}));
        }
        reply.send(lookUp(*dict, word));
    });
    if (admission != LaneScheduler::Admission::Queued) reply.send(page(503, word, {}));
}

HttpResponse ServiceApp::lookUp(FreeDictDictionary& dictionary, const std::string& word) {
    std::vector<std::string> meanings;
    std::set<std::string> seen;
    for (const auto& entry : dictionary.lookup(word)) {
        for (auto& meaning : meaningsOfEntry(entry)) {
            if (meanings.size() >= kMaxMeanings) break;
            meaning = truncateUtf8(meaning, kMaxMeaningBytes);
            if (seen.insert(meaning).second) meanings.push_back(meaning);
        }
    }
    return page(meanings.empty() ? 404 : 200, word, meanings);
}

HttpResponse ServiceApp::checkVersion() {
    auto release = releases_->current();
    if (!release) return plain(503, "no release is available");
    return plain(200, checkAnswer(*release));
}

HttpResponse ServiceApp::download() {
    auto release = releases_->current();
    if (!release) return plain(503, "no release is available");
    HttpResponse r;
    r.contentType = "application/octet-stream";
    // Served from the release's own bytes, which live as long as the answer.
    r.sharedBody = std::shared_ptr<const std::string>(release, &release->bytes);
    return r;
}

// For balancers and monitors: answers at once from flags, 200 while
// translation works, 503 while stopping or when a preloaded direction is
// down and could not be started again.
HttpResponse ServiceApp::health() {
    if (server_->stopping()) return plain(503, "stopping");
    std::string down = apertium_->unavailableDirection();
    if (!down.empty()) return plain(503, "translation unavailable: " + down + " is not running");
    return plain(200, "ok");
}

}  // namespace vlx
