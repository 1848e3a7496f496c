#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "detect/LanguageDetector.h"
#include "engines/HttpsClient.h"
#include "engines/Translator.h"

namespace vlx {

// How the service reaches one online engine (the config file's
// NAME_key, NAME_endpoint, NAME_region and the engine_* settings).
struct EngineSettings {
    std::string key;       // never logged, never in an answer
    std::string endpoint;  // base address; "" for the engine's public one
    std::string region;    // Microsoft's resource region, when it has one
    int connectTimeoutMs = 3000;
    int timeoutMs = 10000;  // the whole call
    int connections = 4;    // kept-alive connections at most, and requests at once
    int cooldownMs = 60000;  // skipped this long after a quota or key refusal
    std::string caFile;      // "" for the system store
};

// Common part of the engines reached over HTTP(S) with JSON: the calls,
// how failures are read (and when the engine is skipped for a while), the
// mapping of the client's language codes to the engine's.
class OnlineEngine : public Translator {
public:
    OnlineEngine(std::string name, EngineSettings settings);

    const char* name() const override { return name_.c_str(); }
    bool supports(const std::string& source, const std::string& target) const override;
    std::vector<LanguagePair> pairs() const override;
    TranslateResult translate(const std::string& source, const std::string& target,
                              const std::string& text) override;
    // One lane per engine: a slow engine holds at most its own connections'
    // worth of workers, whatever direction the requests are for.
    std::string lane(const std::string&, const std::string&) const override { return name_; }
    int laneConcurrency() const override { return settings_.connections; }
    bool remote() const override { return true; }
    bool available() const override;

    virtual bool detects() const { return false; }
    // The engine's detection, in client codes. False with a reason.
    bool detect(const std::string& text, Detection& out, std::string& error);

    // Checks the endpoint; false with a reason.
    virtual bool validate(std::string& error) const;

    // The engine's code for a client code as source or target; "" when
    // the engine lacks that language.
    std::string sourceCode(const std::string& clientCode) const;
    std::string targetCode(const std::string& clientCode) const;

protected:
    struct Codes {
        const char* client;
        const char* source;  // "" when the language is offered as a target only
        const char* target;
    };
    virtual const std::vector<Codes>& codes() const = 0;
    // Source and target in client codes (supported).
    virtual OutgoingRequest translateRequest(const std::string& source, const std::string& target,
                                             const std::string& text) const = 0;
    virtual bool readTranslation(const nlohmann::json& answer, std::string& text) const = 0;
    virtual OutgoingRequest detectRequest(const std::string&) const { return {}; }
    virtual bool readDetection(const nlohmann::json&, std::string&, double&) const { return false; }
    // The engine's own words for a refusal, from its error body.
    virtual std::string errorMessage(const nlohmann::json& answer) const;

    // The client code for an engine's language code ("zh-Hans" -> "zh-CN").
    std::string clientCodeOf(const std::string& engineCode) const;

    const EngineSettings& settings() const { return settings_; }
    std::string baseUrl(const std::string& defaultEndpoint) const;

private:
    // Sends the request; false with a reason (which never holds the key).
    bool call(const OutgoingRequest& request, nlohmann::json& answer, std::string& error);
    void skipFor(int64_t ms);
    std::string scrub(std::string text) const;

    std::string name_;
    EngineSettings settings_;
    HttpsClient http_;
    std::atomic<int64_t> skippedUntilMs_{0};
};

// Milliseconds a Retry-After value asks for (seconds or an HTTP date);
// -1 when it is absent or unreadable. At most an hour.
int64_t retryAfterMs(const std::string& value);

// DeepL's API v2 (POST /v2/translate). Keys ending in ":fx" go to the free
// API's address unless an endpoint is set.
class DeepLEngine : public OnlineEngine {
public:
    explicit DeepLEngine(EngineSettings settings) : OnlineEngine("deepl", std::move(settings)) {}

protected:
    const std::vector<Codes>& codes() const override;
    OutgoingRequest translateRequest(const std::string& source, const std::string& target,
                                     const std::string& text) const override;
    bool readTranslation(const nlohmann::json& answer, std::string& text) const override;
};

// Google's Cloud Translation API v2, basic (POST /language/translate/v2 and
// its /detect).
class GoogleEngine : public OnlineEngine {
public:
    explicit GoogleEngine(EngineSettings settings) : OnlineEngine("google", std::move(settings)) {}
    bool detects() const override { return true; }

protected:
    const std::vector<Codes>& codes() const override;
    OutgoingRequest translateRequest(const std::string& source, const std::string& target,
                                     const std::string& text) const override;
    bool readTranslation(const nlohmann::json& answer, std::string& text) const override;
    OutgoingRequest detectRequest(const std::string& text) const override;
    bool readDetection(const nlohmann::json& answer, std::string& language, double& confidence) const override;
    std::string errorMessage(const nlohmann::json& answer) const override;
};

// Microsoft's Translator v3 text API (POST /translate and /detect,
// api-version 3.0), with the resource's region when it has one.
class MicrosoftEngine : public OnlineEngine {
public:
    explicit MicrosoftEngine(EngineSettings settings) : OnlineEngine("microsoft", std::move(settings)) {}
    bool detects() const override { return true; }

protected:
    const std::vector<Codes>& codes() const override;
    OutgoingRequest translateRequest(const std::string& source, const std::string& target,
                                     const std::string& text) const override;
    bool readTranslation(const nlohmann::json& answer, std::string& text) const override;
    OutgoingRequest detectRequest(const std::string& text) const override;
    bool readDetection(const nlohmann::json& answer, std::string& language, double& confidence) const override;
    std::string errorMessage(const nlohmann::json& answer) const override;

private:
    std::vector<std::string> headers() const;
};

}  // namespace vlx
