#pragma once
#include <string>
#include <vector>

#include "engines/OnlineEngine.h"

namespace vlx {

struct LibreTranslateRoute {
    std::string source;  // client codes
    std::string target;
    std::string url;     // base address, e.g. http://127.0.0.1:5000 or https://host/path
};

// Sends the pairs configured for it to a LibreTranslate-compatible API
// (POST /translate, JSON in and out).
class LibreTranslateClient : public OnlineEngine {
public:
    LibreTranslateClient(std::vector<LibreTranslateRoute> routes, EngineSettings settings);

    bool supports(const std::string& source, const std::string& target) const override;
    std::vector<LanguagePair> pairs() const override;
    bool validate(std::string& error) const override;

    // LibreTranslate's spelling of a client code ("iw" -> "he", "zh-TW" -> "zt").
    static std::string remoteCode(const std::string& clientCode);

protected:
    const std::vector<Codes>& codes() const override;
    OutgoingRequest translateRequest(const std::string& source, const std::string& target,
                                     const std::string& text) const override;
    bool readTranslation(const nlohmann::json& answer, std::string& text) const override;
    std::string errorMessage(const nlohmann::json& answer) const override;

private:
    const LibreTranslateRoute* routeFor(const std::string& source, const std::string& target) const;

    std::vector<LibreTranslateRoute> routes_;
};

}  // namespace vlx
