/*
 * Carries one translate or detect request to an online engine and turns the outcome into a result,
 * an error text or a pause. Both entry points build the request through a subclass hook, pass it
 * to call, which posts it and sorts the reply by status, and hand the parsed JSON to a second
 * hook. Language codes are looked up in the table that codes() returns. A pause is one atomic
 * deadline, raised by skipFor and read by available(); neither entry point checks it, so it takes
 * effect only where a caller asks available() first.
 */
#include "engines/OnlineEngine.h"

#include <curl/curl.h>
#include <strings.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "protocol/LanguageCodes.h"

namespace vlx {

using nlohmann::json;

namespace {
// The steady clock keeps a skip at its intended length when the system time is changed.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const int64_t kDefaultRateLimitMs = 1000;  // a 429 without Retry-After
const int64_t kMaxSkipMs = 3600 * 1000;
const size_t kMaxMessageBytes = 200;
}  // namespace

int64_t retryAfterMs(const std::string& value) {
    if (value.empty()) return -1;
    if (value.find_first_not_of("0123456789") == std::string::npos) {
        // Eight or more digits go straight to the cap, which keeps stoll from throwing on a huge
        // number. "120" gives 120000, while "7200" gives 7200000 and is cut to 3600000.
        if (value.size() > 7) return kMaxSkipMs;
        return std::min<int64_t>(std::stoll(value) * 1000, kMaxSkipMs);
    }
    // A date names a wall-clock moment, so it is measured against time() and not nowMs(). One
    // already past gives 0, which counts as a valid wait, unlike -1.
    time_t when = curl_getdate(value.c_str(), nullptr);
    if (when < 0) return -1;
    int64_t ms = (static_cast<int64_t>(when) - static_cast<int64_t>(std::time(nullptr))) * 1000;
    return std::max<int64_t>(0, std::min(ms, kMaxSkipMs));
}

// http_ is built from settings_, not from the moved-from parameter, so settings_ must stay
// declared before http_ in the class.
OnlineEngine::OnlineEngine(std::string name, EngineSettings settings)
    : name_(std::move(name)),
      settings_(std::move(settings)),
      http_(settings_.connections, settings_.connectTimeoutMs, settings_.timeoutMs) {
    if (!settings_.caFile.empty()) http_.setCaFile(settings_.caFile);
}

bool OnlineEngine::validate(std::string& error) const {
    const std::string& url = settings_.endpoint;
    if (url.empty()) return true;
    if ((url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) ||
        url.find_first_of(" ?#@") != std::string::npos) {
        error = name_ + "_endpoint: not an http(s) address without query: " + url;
        return false;
    }
    return true;
}

std::string OnlineEngine::baseUrl(const std::string& defaultEndpoint) const {
    std::string url = settings_.endpoint.empty() ? defaultEndpoint : settings_.endpoint;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// An empty result stands for both an unknown code and a row with an empty source; supports refuses
// either.
std::string OnlineEngine::sourceCode(const std::string& clientCode) const {
    std::string canonical = canonicalClientCode(clientCode);
    for (const auto& row : codes())
        if (canonical == row.client) return row.source;
    return {};
}

std::string OnlineEngine::targetCode(const std::string& clientCode) const {
    std::string canonical = canonicalClientCode(clientCode);
    for (const auto& row : codes())
        if (canonical == row.client) return row.target;
    return {};
}

// Rows are tried in order, so where two share an engine code the first wins: in DeepL's table "PT"
// gives "pt", not "pt-PT".
std::string OnlineEngine::clientCodeOf(const std::string& engineCode) const {
    for (const auto& row : codes())
        if (strcasecmp(row.source, engineCode.c_str()) == 0 || strcasecmp(row.target, engineCode.c_str()) == 0)
            return row.client;
    std::string canonical = canonicalClientCode(engineCode);
    if (!canonical.empty()) return canonical;
    // "sr-Latn", "zh-Hant-HK": the language part.
    size_t dash = engineCode.find('-');
    return dash == std::string::npos ? std::string() : canonicalClientCode(engineCode.substr(0, dash));
}

bool OnlineEngine::supports(const std::string& source, const std::string& target) const {
    return !sourceCode(source).empty() && !targetCode(target).empty() && !sameLanguage(source, target);
}

std::vector<LanguagePair> OnlineEngine::pairs() const {
    std::vector<LanguagePair> out;
    for (const auto& from : codes())
        for (const auto& to : codes())
            if (from.source[0] && to.target[0] && !sameLanguage(from.client, to.client))
                out.push_back({from.client, to.client});
    return out;
}

bool OnlineEngine::available() const { return nowMs() >= skippedUntilMs_.load(); }

// Moves the deadline later, never earlier. If another thread changes it first, the failed exchange
// reloads current and the loop tests again, so a 1 second skip cannot shorten a 60 second one.
void OnlineEngine::skipFor(int64_t ms) {
    int64_t until = nowMs() + ms;
    int64_t current = skippedUntilMs_.load();
    while (current < until && !skippedUntilMs_.compare_exchange_weak(current, until)) {
    }
}

std::string OnlineEngine::scrub(std::string text) const {
    const std::string& key = settings_.key;
    // An empty key would match at position 0 on every pass and the loop would not end.
    if (key.empty()) return text;
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), "<key>");
    return text;
}

std::string OnlineEngine::errorMessage(const json& answer) const {
    if (answer.is_object()) {
        auto message = answer.find("message");
        if (message != answer.end() && message->is_string()) return message->get<std::string>();
    }
    return {};
}

bool OnlineEngine::call(const OutgoingRequest& request, json& answer, std::string& error) {
    IncomingAnswer reply = http_.post(request);
    if (!reply.answered) {
        error = scrub(name_ + " did not answer: " + reply.error);
        return false;
    }
    // With exceptions off, a bad body gives a discarded value, so an HTML error page still reaches
    // the status handling below.
    answer = json::parse(reply.body, nullptr, false);
    if (reply.status == 200) {
        if (!answer.is_discarded()) return true;
        error = name_ + " answered 200 with a body that is not JSON";
        return false;
    }
    std::string message = answer.is_discarded() ? std::string() : errorMessage(answer);
    if (message.size() > kMaxMessageBytes) message.resize(kMaxMessageBytes);
    error = name_ + " answered " + std::to_string(reply.status);
    // A wait sent by the server outranks the defaults, even 0, which adds no skip. Without one, a
    // 429 skips 1000 ms and a 401, 403 or 456 skips cooldownMs.
    int64_t wait = retryAfterMs(reply.retryAfter);
    switch (reply.status) {
        case 429:  // too many requests
            skipFor(wait >= 0 ? wait : kDefaultRateLimitMs);
            error += " (too many requests)";
            break;
        case 456:  // DeepL: the character quota is used up
            skipFor(wait >= 0 ? wait : settings_.cooldownMs);
            error += " (quota exceeded)";
            break;
        case 401:
        case 403:  // a refused key, or (Google, Microsoft) a used-up quota
            skipFor(wait >= 0 ? wait : settings_.cooldownMs);
            break;
        default:
            // A 500 without the header fails this request only and leaves the engine available.
            if (wait >= 0) skipFor(wait);  // 503 with Retry-After
    }
    if (!message.empty()) error += ": " + message;
    error = scrub(error);
    return false;
}

TranslateResult OnlineEngine::translate(const std::string& source, const std::string& target,
                                        const std::string& text) {
    TranslateResult result;
    // Has to come before translateRequest, which relies on both codes being known to the engine.
    if (!supports(source, target)) {
        result.status = TranslateStatus::UnsupportedPair;
        result.error = name_ + " does not translate " + source + "|" + target;
        return result;
    }
    json answer;
    if (!call(translateRequest(source, target, text), answer, result.error)) {
        result.status = TranslateStatus::EngineFailed;
        return result;
    }
    // The hooks throw on a missing or mistyped field. That ends like a false return, with any text
    // already read cleared.
    try {
        if (readTranslation(answer, result.text)) {
            result.status = TranslateStatus::Ok;
            return result;
        }
    } catch (const json::exception&) {
    }
    result.status = TranslateStatus::EngineFailed;
    result.text.clear();
    result.error = name_ + " answered without a translation";
    return result;
}

bool OnlineEngine::detect(const std::string& text, Detection& out, std::string& error) {
    if (!detects()) {
        error = name_ + " offers no detection";
        return false;
    }
    json answer;
    if (!call(detectRequest(text), answer, error)) return false;
    std::string language;
    double confidence = 0;
    try {
        if (!readDetection(answer, language, confidence)) language.clear();
    } catch (const json::exception&) {
        language.clear();
    }
    // An empty code is kept away from clientCodeOf. A language that maps to no client code makes
    // the call fail even though the engine did answer.
    out.language = language.empty() ? std::string() : clientCodeOf(language);
    if (out.language.empty()) {
        error = name_ + " answered without a language it and the client know";
        return false;
    }
    // The engine's score is held to 0..1, so 1.2 becomes 1.
    out.confidence = std::max(0.0, std::min(1.0, confidence));
    out.reliable = false;
    return true;
}

}  // namespace vlx
