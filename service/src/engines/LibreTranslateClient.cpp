/*
 * Turns configured language routes into JSON translate requests and reads the answers for the base
 * class, whose translate asks supports, then translateRequest, then readTranslation. The route
 * list is set at construction and alone decides which pairs exist and which server gets a pair, so
 * pairs may go to different servers while sharing one key.
 */
#include "engines/LibreTranslateClient.h"

#include <strings.h>

#include <nlohmann/json.hpp>

namespace vlx {

using nlohmann::json;

LibreTranslateClient::LibreTranslateClient(std::vector<LibreTranslateRoute> routes, EngineSettings settings)
    : OnlineEngine("libretranslate", std::move(settings)), routes_(std::move(routes)) {}

// Codes outside the table pass through unchanged, so "de" stays "de". The match ignores case:
// "ZH-tw" gives "zt".
std::string LibreTranslateClient::remoteCode(const std::string& clientCode) {
    static const char* const table[][2] = {
        {"iw", "he"}, {"zh-CN", "zh"}, {"zh-TW", "zt"}, {"pt-PT", "pt"}, {"no", "nb"},
    };
    for (const auto& row : table)
        if (strcasecmp(row[0], clientCode.c_str()) == 0) return row[1];
    return clientCode;
}

const std::vector<OnlineEngine::Codes>& LibreTranslateClient::codes() const {
    // Only the configured routes count (see supports); this names no language.
    static const std::vector<Codes> none;
    return none;
}

// The first matching route wins, so a later duplicate of a pair gets no requests. The pointer goes
// into routes_ and must not outlive this object.
const LibreTranslateRoute* LibreTranslateClient::routeFor(const std::string& source,
                                                          const std::string& target) const {
    for (const auto& route : routes_)
        if (strcasecmp(route.source.c_str(), source.c_str()) == 0 &&
            strcasecmp(route.target.c_str(), target.c_str()) == 0)
            return &route;
    return nullptr;
}

bool LibreTranslateClient::validate(std::string& error) const {
    for (const auto& route : routes_) {
        const std::string& url = route.url;
        size_t hostStart = url.find("://");
        bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
        if (!scheme || hostStart + 3 >= url.size() || url[hostStart + 3] == '/' ||
            url.find_first_of("@?# ") != std::string::npos) {
            error = "libretranslate: not an http(s) address: " + route.url;
            return false;
        }
    }
    return true;
}

bool LibreTranslateClient::supports(const std::string& source, const std::string& target) const {
    return routeFor(source, target) != nullptr;
}

std::vector<LanguagePair> LibreTranslateClient::pairs() const {
    std::vector<LanguagePair> out;
    for (const auto& route : routes_) out.push_back({route.source, route.target});
    return out;
}

OutgoingRequest LibreTranslateClient::translateRequest(const std::string& source, const std::string& target,
                                                       const std::string& text) const {
    const LibreTranslateRoute* route = routeFor(source, target);
    // Trailing slashes are dropped so that a base ending in "/" does not lead to "//translate".
    std::string base = route ? route->url : std::string();
    while (!base.empty() && base.back() == '/') base.pop_back();
    OutgoingRequest request;
    request.url = base + "/translate";
    request.headers = {"Content-Type: application/json"};
    json body = {{"q", text}, {"source", remoteCode(source)}, {"target", remoteCode(target)}, {"format", "text"}};
    if (!settings().key.empty()) body["api_key"] = settings().key;
    // Invalid UTF-8 in the text becomes a replacement character; the default handler would throw.
    request.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return request;
}

bool LibreTranslateClient::readTranslation(const json& answer, std::string& text) const {
    // A missing or non-string field throws, which translate catches and reports as a failure.
    text = answer.at("translatedText").get<std::string>();
    return true;
}

std::string LibreTranslateClient::errorMessage(const json& answer) const {
    return answer.is_object() ? answer.value("error", std::string()) : std::string();
}

}  // namespace vlx
