#include "protocol/Envelope.h"

#include <cstdio>

namespace vlx {

namespace {
// What the client deletes or rewrites when it reads a value; each is written
// with the client's own deletion mark after its first character, so the
// client's rules take them apart no more and its last step leaves the text.
const char* const kClientSequences[] = {"#39", "u0026", "u003c", "u003d", "u003e", "u200b"};
const char kBreak[] = "u200b";

bool startsClientSequence(const std::string& text, size_t i) {
    for (const char* seq : kClientSequences)
        if (text.compare(i, std::char_traits<char>::length(seq), seq) == 0) return true;
    return false;
}
}  // namespace

std::string clientSafeJsonString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"') {
            out += "\\\"";
            // A quote before a comma or a brace would end the value early.
            if (i + 1 < text.size() && (text[i + 1] == ',' || text[i + 1] == '}')) out += kBreak;
        } else if (c == '\\') {
            // The client deletes every backslash; U+2216 looks the same.
            out += "\xE2\x88\x96";
        } else if (c == '~') {
            // The client removes every tilde; U+223C looks the same.
            out += "\xE2\x88\xBC";
        } else if (c < 0x20 || c == 0x7F) {
            // A JSON escape would lose its backslash; a space is what the
            // client's own input normalisation does too.
            out.push_back(' ');
        } else if (startsClientSequence(text, i)) {
            out.push_back(static_cast<char>(c));
            out += kBreak;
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
               ",\"engine\":" + clientSafeJsonString(pairs[i].engine);
        if (!pairs[i].via.empty()) out += ",\"pivot\":true,\"via\":" + clientSafeJsonString(pairs[i].via);
        out += "}";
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
