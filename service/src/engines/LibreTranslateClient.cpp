#include "engines/LibreTranslateClient.h"

#include <httplib.h>
#include <strings.h>

#include "util/Log.h"
#include "util/Utf8.h"

namespace vlx {

namespace {
struct ParsedUrl {
    std::string schemeHostPort;
    std::string basePath;
    bool https = false;
};

bool parseUrl(const std::string& url, ParsedUrl& out) {
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    std::string scheme = url.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https") return false;
    out.https = scheme == "https";
    size_t pathStart = url.find('/', schemeEnd + 3);
    std::string hostPort = url.substr(schemeEnd + 3, pathStart == std::string::npos
                                                         ? std::string::npos
                                                         : pathStart - schemeEnd - 3);
    if (hostPort.empty() || hostPort.find_first_of("@?# ") != std::string::npos) return false;
    out.schemeHostPort = scheme + "://" + hostPort;
    out.basePath = pathStart == std::string::npos ? std::string() : url.substr(pathStart);
    while (!out.basePath.empty() && out.basePath.back() == '/') out.basePath.pop_back();
    return true;
}

bool hex4(const std::string& s, size_t at, uint32_t& value) {
    if (at + 4 > s.size()) return false;
    value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
        if (d < 0) return false;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return true;
}
}  // namespace

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out += "\"";
    return out;
}

bool jsonStringField(const std::string& json, const std::string& name, std::string& value) {
    std::string key = "\"" + name + "\"";
    size_t pos = 0;
    while ((pos = json.find(key, pos)) != std::string::npos) {
        size_t p = pos + key.size();
        while (p < json.size() && isspace(static_cast<unsigned char>(json[p]))) ++p;
        if (p >= json.size() || json[p] != ':') {
            pos = p;
            continue;
        }
        ++p;
        while (p < json.size() && isspace(static_cast<unsigned char>(json[p]))) ++p;
        if (p >= json.size() || json[p] != '"') return false;
        ++p;
        value.clear();
        while (p < json.size()) {
            char c = json[p++];
            if (c == '"') return true;
            if (c != '\\') {
                value.push_back(c);
                continue;
            }
            if (p >= json.size()) return false;
            char e = json[p++];
            switch (e) {
                case '"': value.push_back('"'); break;
                case '\\': value.push_back('\\'); break;
                case '/': value.push_back('/'); break;
                case 'b': value.push_back('\b'); break;
                case 'f': value.push_back('\f'); break;
                case 'n': value.push_back('\n'); break;
                case 'r': value.push_back('\r'); break;
                case 't': value.push_back('\t'); break;
                case 'u': {
                    uint32_t cp;
                    if (!hex4(json, p, cp)) return false;
                    p += 4;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low;
                        if (p + 6 > json.size() || json[p] != '\\' || json[p + 1] != 'u' ||
                            !hex4(json, p + 2, low) || low < 0xDC00 || low > 0xDFFF)
                            return false;
                        p += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    appendUtf8(cp, value);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    return false;
}

LibreTranslateClient::LibreTranslateClient(std::vector<LibreTranslateRoute> routes,
                                           std::string apiKey, int timeoutMs)
    : routes_(std::move(routes)), apiKey_(std::move(apiKey)), timeoutMs_(timeoutMs) {}

std::string LibreTranslateClient::remoteCode(const std::string& clientCode) {
    static const char* const table[][2] = {
        {"iw", "he"}, {"zh-CN", "zh"}, {"zh-TW", "zt"}, {"pt-PT", "pt"}, {"no", "nb"},
    };
    for (const auto& row : table)
        if (strcasecmp(row[0], clientCode.c_str()) == 0) return row[1];
    return clientCode;
}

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
        ParsedUrl url;
        if (!parseUrl(route.url, url)) {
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

TranslateResult LibreTranslateClient::translate(const std::string& source, const std::string& target,
                                                const std::string& text) {
    TranslateResult result;
    const LibreTranslateRoute* route = routeFor(source, target);
    ParsedUrl url;
    if (!route || !parseUrl(route->url, url)) {
        result.status = TranslateStatus::UnsupportedPair;
        result.error = "no LibreTranslate route for " + source + "|" + target;
        return result;
    }
    httplib::Client client(url.schemeHostPort);
    client.set_connection_timeout(0, timeoutMs_ * 1000 / 4);
    client.set_read_timeout(timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000);
    client.set_write_timeout(timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000);
    client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (url.https) {
        client.enable_server_certificate_verification(true);
        client.set_ca_cert_path("/etc/ssl/certs/ca-certificates.crt");
    }
#endif
    std::string body = "{\"q\":" + jsonQuote(text) + ",\"source\":" + jsonQuote(remoteCode(source)) +
                       ",\"target\":" + jsonQuote(remoteCode(target)) + ",\"format\":\"text\"";
    if (!apiKey_.empty()) body += ",\"api_key\":" + jsonQuote(apiKey_);
    body += "}";
    auto response = client.Post((url.basePath + "/translate").c_str(), body, "application/json");
    if (!response) {
        result.status = TranslateStatus::EngineFailed;
        result.error = "the LibreTranslate server did not answer (" +
                       httplib::to_string(response.error()) + ")";
        return result;
    }
    std::string value;
    if (response->status == 200 && jsonStringField(response->body, "translatedText", value)) {
        result.status = TranslateStatus::Ok;
        result.text = value;
        return result;
    }
    result.status = TranslateStatus::EngineFailed;
    std::string remoteError;
    if (jsonStringField(response->body, "error", remoteError) && remoteError.size() > 200)
        remoteError.resize(200);
    result.error = "the LibreTranslate server answered " + std::to_string(response->status) +
                   (remoteError.empty() ? std::string() : ": " + remoteError);
    return result;
}

}  // namespace vlx
