#pragma once
#include <string>
#include <vector>

#include "engines/Translator.h"

namespace vlx {

struct LibreTranslateRoute {
    std::string source;  // client codes
    std::string target;
    std::string url;     // base address, e.g. http://127.0.0.1:5000 or https://host/path
};

// Standard JSON string escaping for peers that parse real JSON.
std::string jsonQuote(const std::string& text);
// Reads the string value of "name" from a JSON object text; false when
// absent or malformed. \u escapes (with surrogate pairs) become UTF-8.
bool jsonStringField(const std::string& json, const std::string& name, std::string& value);

// Sends the pairs configured for it to a LibreTranslate-compatible API
// (POST /translate, JSON in and out). HTTPS peers are verified against the
// system's certificate store.
class LibreTranslateClient : public Translator {
public:
    LibreTranslateClient(std::vector<LibreTranslateRoute> routes, std::string apiKey, int timeoutMs);

    const char* name() const override { return "libretranslate"; }
    bool supports(const std::string& source, const std::string& target) const override;
    TranslateResult translate(const std::string& source, const std::string& target,
                              const std::string& text) override;
    std::vector<LanguagePair> pairs() const override;
    std::string lane(const std::string& source, const std::string& target) const override {
        return "libretranslate " + source + "|" + target;
    }
    // A remote server takes several requests at once; a few per pair keep a
    // slow one from tying up every worker.
    int laneConcurrency() const override { return 4; }

    // Checks that every route's address can be used; false with a reason.
    bool validate(std::string& error) const;

    // LibreTranslate's spelling of a client code ("iw" -> "he", "zh-TW" -> "zt").
    static std::string remoteCode(const std::string& clientCode);

private:
    const LibreTranslateRoute* routeFor(const std::string& source, const std::string& target) const;

    std::vector<LibreTranslateRoute> routes_;
    std::string apiKey_;
    int timeoutMs_;
};

}  // namespace vlx
