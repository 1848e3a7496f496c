#include "protocol/Envelope.h"

#include <cstdio>

namespace vlx {

std::string clientSafeJsonString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (unsigned char c : text) {
        if (c == '"') {
            out += "\\\"";
        } else if (c < 0x20 || c == 0x7F || c == '\\') {
            // The client deletes backslashes, so a JSON escape would not
            // survive; a space is what its own input normalisation does too.
            out.push_back(' ');
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
    return out;
}

std::string translationEnvelope(const std::string& translatedText,
                                const std::string& detectedSourceLanguage) {
    // translatedText has to be the first value introduced by quote-colon-quote.
    std::string out = "{\"responseData\": {\"translatedText\":";
    out += clientSafeJsonString(translatedText);
    if (!detectedSourceLanguage.empty()) {
        out += ",\"detectedSourceLanguage\":";
        out += clientSafeJsonString(detectedSourceLanguage);
    }
    out += "}, \"responseDetails\": null, \"responseStatus\": 200}";
    return out;
}

std::string detectionEnvelope(const std::string& language, bool reliable, double confidence) {
    char number[32];
    std::snprintf(number, sizeof number, "%.4f", confidence);
    std::string out = "{\"responseData\": {\"language\":";
    out += clientSafeJsonString(language);
    out += ",\"isReliable\":";
    out += reliable ? "true" : "false";
    out += ",\"confidence\":";
    out += number;
    out += "}, \"responseDetails\": null, \"responseStatus\": 200}";
    return out;
}

std::string errorEnvelope(int status, const std::string& details) {
    std::string out = "{\"responseData\": null, \"responseDetails\": ";
    out += clientSafeJsonString(details);
    out += ", \"responseStatus\": ";
    out += std::to_string(status);
    out += "}";
    return out;
}

namespace {
void appendPairs(std::string& out, const std::vector<PairListing>& pairs) {
    out += "[";
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i) out += ",";
        out += "{\"source\":" + clientSafeJsonString(pairs[i].source) +
               ",\"target\":" + clientSafeJsonString(pairs[i].target) +
               ",\"engine\":" + clientSafeJsonString(pairs[i].engine) + "}";
    }
    out += "]";
}
}  // namespace

std::string pairsEnvelope(const std::vector<PairListing>& pairs,
                          const std::vector<PairListing>& dictionaries) {
    std::string out = "{\"responseData\": {\"translation\": ";
    appendPairs(out, pairs);
    out += ", \"dictionary\": ";
    appendPairs(out, dictionaries);
    out += "}, \"responseDetails\": null, \"responseStatus\": 200}";
    return out;
}

}  // namespace vlx
