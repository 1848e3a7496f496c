#include "app/ServiceApp.h"

#include <chrono>
#include <map>
#include <set>

#include "detect/LanguageDetector.h"
#include "dictionary/DictionaryPage.h"
#include "protocol/Envelope.h"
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
}  // namespace

ServiceApp::ServiceApp(ServiceConfig config) : config_(std::move(config)) {}

ServiceApp::~ServiceApp() {
    server_.reset();
    if (apertium_) apertium_->stopAll();
}

bool ServiceApp::start(std::string& error) {
    release_ = std::make_unique<ReleaseStore>(config_.releaseDir, config_.currentVersion, config_.releasePublicKey);
    if (!release_->validate(error)) {
        error = "release: " + error;
        return false;
    }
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
    router_ = std::make_unique<TranslatorRouter>(std::vector<Translator*>{libre_.get(), apertium_.get()});

    dictionaries_ = std::make_unique<FreeDictLibrary>(config_.freedictDir);
    if (!dictionaries_->preload(config_.freedictPreload, error)) return false;

    HttpServerOptions http;
    http.workerThreads = config_.threads;
    http.queueCapacity = config_.queue;
    http.maxTargetBytes = config_.maxUrlBytes;
    http.headerTimeoutMs = config_.headerTimeoutMs;
    http.idleTimeoutMs = config_.idleTimeoutMs;
    http.maxConnections = config_.maxConnections;
    server_ = std::make_unique<HttpServer>(
        http, [this](const HttpRequest& r) { return handle(r); },
        [](int status, const std::string& message, const std::string& path) {
            return isAjax(path) ? envelopeError(status, message) : plain(status, message);
        });
    if (!server_->listen(config_.host, config_.port, error)) return false;
    VLX_INFO("listening on %s:%d", config_.host.c_str(), server_->boundPort());
    return true;
}

void ServiceApp::run() { server_->run(); }

void ServiceApp::stop() {
    if (server_) server_->stop();
}

HttpResponse ServiceApp::handle(const HttpRequest& request) {
    auto began = std::chrono::steady_clock::now();
    HttpResponse response = route(request);
    if (config_.logRequests) {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - began)
                      .count();
        // The path only: the query carries the key and the user's text.
        VLX_INFO("%s %s %d %lldus", request.method.c_str(), request.path.c_str(), response.status,
                 static_cast<long long>(us));
    }
    return response;
}

HttpResponse ServiceApp::route(const HttpRequest& request) {
    const std::string& path = request.path;
    if (path == kDetectPath) return detect(request);
    if (path == kTranslatePath) return translate(request);
    if (path == kPairsPath) return pairs(request);
    if (path == kDictionaryPath) return dictionary(request);
    if (path == kCheckVersionPath) return checkVersion();
    if (path == kDownloadPath) return download();
    if (isAjax(path)) return envelopeError(404, "unknown endpoint");
    return plain(404, "not found");
}

bool ServiceApp::keyMatches(const std::string& given) const {
    // Compare in constant time so the key cannot be guessed byte by byte.
    const std::string& key = config_.apiKey;
    unsigned char diff = given.size() == key.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ key[i % key.size()]);
    return diff == 0;
}

// Shared front of the keyed endpoints: query, key and, if wanted, q.
#define VLX_PARSE_KEYED(request, params)                                               \
    std::map<std::string, std::string> params;                                        \
    {                                                                                 \
        QueryStatus qs = parseQuery((request).query, params);                         \
        if (qs != QueryStatus::Ok) return envelopeError(400, describe(qs));           \
        auto key = params.find("key");                                                \
        if (key == params.end() || !keyMatches(key->second))                          \
            return envelopeError(403, "missing or invalid API key");                  \
    }

HttpResponse ServiceApp::detect(const HttpRequest& request) {
    VLX_PARSE_KEYED(request, params)
    auto q = params.find("q");
    if (q == params.end() || q->second.empty()) return envelopeError(400, "missing text (q)");
    if (q->second.size() > config_.maxTextBytes)
        return envelopeError(413, "the text is longer than " + std::to_string(config_.maxTextBytes) +
                                      " bytes");
    Detection d = detectLanguage(q->second);
    return envelope(200, detectionEnvelope(d.language, d.reliable, d.confidence));
}

HttpResponse ServiceApp::translate(const HttpRequest& request) {
    VLX_PARSE_KEYED(request, params)
    auto q = params.find("q");
    auto pair = params.find("langpair");
    if (q == params.end() || q->second.empty()) return envelopeError(400, "missing text (q)");
    if (q->second.size() > config_.maxTextBytes)
        return envelopeError(413, "the text is longer than " + std::to_string(config_.maxTextBytes) +
                                      " bytes");
    std::string source, target;
    if (pair == params.end() || !splitPair(pair->second, source, target))
        return envelopeError(400, "langpair must be SOURCE|TARGET (SOURCE may be empty)");

    std::string detected;
    if (source.empty()) {
        Detection d = detectLanguage(q->second);
        if (d.language.empty())
            return envelopeError(400, "the source language could not be detected");
        detected = d.language;
        source = d.language;
    }
    TranslateResult result = router_->translate(source, target, q->second);
    switch (result.status) {
        case TranslateStatus::Ok:
            return envelope(200, translationEnvelope(result.text, detected));
        case TranslateStatus::UnsupportedPair:
            return envelopeError(400, "the language pair " + source + "|" + target +
                                          (detected.empty() ? "" : " (source detected)") +
                                          " is not supported");
        case TranslateStatus::Busy:
            return envelopeError(503, "the translation engine is busy, try again shortly");
        case TranslateStatus::EngineFailed:
            break;
    }
    VLX_ERROR("translate %s|%s: %s", source.c_str(), target.c_str(), result.error.c_str());
    return envelopeError(500, "translation failed: " + result.error);
}

HttpResponse ServiceApp::pairs(const HttpRequest& request) {
    VLX_PARSE_KEYED(request, params)
    std::vector<PairListing> translation, dictionary;
    for (const auto& offer : router_->offers())
        translation.push_back({offer.pair.source, offer.pair.target, offer.engine});
    for (const auto& p : dictionaries_->pairs()) dictionary.push_back({p.source, p.target, "freedict"});
    return envelope(200, pairsEnvelope(translation, dictionary));
}

HttpResponse ServiceApp::dictionary(const HttpRequest& request) {
    std::map<std::string, std::string> params;
    QueryStatus qs = parseQuery(request.query, params);
    if (qs != QueryStatus::Ok) return page(400, describe(qs), {});
    auto q = params.find("q");
    auto pair = params.find("langpair");
    if (q == params.end() || q->second.empty()) return page(400, "missing word (q)", {});
    if (q->second.size() > config_.maxTextBytes) return page(413, "the word is too long", {});
    std::string source, target;
    if (pair == params.end() || !splitPair(pair->second, source, target) || source.empty())
        return page(400, "langpair must be SOURCE|TARGET", {});

    std::string error;
    auto dict = dictionaries_->forPair(source, target, error);
    if (!dict) {
        if (!error.empty()) {
            VLX_ERROR("dictionary %s|%s: %s", source.c_str(), target.c_str(), error.c_str());
            return page(500, q->second, {});
        }
        return page(404, q->second, {});
    }
    std::vector<std::string> meanings;
    std::set<std::string> seen;
    for (const auto& entry : dict->lookup(q->second)) {
        for (auto& meaning : meaningsOfEntry(entry)) {
            if (meanings.size() >= kMaxMeanings) break;
            meaning = truncateUtf8(meaning, kMaxMeaningBytes);
            if (seen.insert(meaning).second) meanings.push_back(meaning);
        }
    }
    return page(meanings.empty() ? 404 : 200, q->second, meanings);
}

HttpResponse ServiceApp::checkVersion() {
    std::string error;
    auto release = release_->current(error);
    if (!error.empty()) VLX_ERROR("release: %s", error.c_str());
    if (!release) return plain(503, "no release is available");
    std::string answer = "v=" + release->version + ",MD5=" + release->md5;
    if (!release->signature.empty()) answer += ",SIG=" + release->signature;
    return plain(200, answer);
}

HttpResponse ServiceApp::download() {
    std::string error;
    auto release = release_->current(error);
    if (!error.empty()) VLX_ERROR("release: %s", error.c_str());
    if (!release) return plain(503, "no release is available");
    HttpResponse r;
    r.contentType = "application/octet-stream";
    r.body = release->bytes;
    return r;
}

}  // namespace vlx
