/*
 * Percent-encodes query text and picks fields out of service answers by plain substring search.
 * The two response parsers look for fixed markers in the raw body, and the translation parser
 * passes what it cuts out through the unescaper last. Dictionary pages are scanned on their own
 * for tagged entries. No state is kept between calls, and a missing marker gives empty or default
 * results, not an error.
 */
#include "ClientRules.h"

#include <algorithm>
#include <cstdio>

namespace clientrules {

namespace {
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Steps past the inserted text so it is not scanned again; from must not be empty, since
        // an empty string matches everywhere.
        pos += to.size();
    }
}

std::string between(const std::string& r, const std::string& marker) {
    size_t p = r.find(marker);
    if (p == std::string::npos) return {};
    p += marker.size();
    size_t q = r.find('"', p);
    return r.substr(p, q == std::string::npos ? std::string::npos : q - p);
}
}  // namespace

std::string percentEncode(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string unescapeServiceText(std::string t) {
    replaceAll(t, "\\\"", "\"");
    // Leftover backslashes become tildes, which the last call deletes together with the text's
    // own: 5~6 reads as 56.
    replaceAll(t, "\\", "~");
    for (const char* seq : {"u0026#39;", "#39;", "u0026;", "u0026#39", "#39"}) replaceAll(t, seq, "~");
    replaceAll(t, "u0026lt;", "<");
    replaceAll(t, "u0026gt;", ">");
    replaceAll(t, "u0026quot;", "\"");
    // Must follow the longer forms, or u0026lt; would leave lt; in the text.
    replaceAll(t, "u0026", "~");
    replaceAll(t, "u003d", "=");
    replaceAll(t, "u003c", "<");
    replaceAll(t, "u003e", ">");
    replaceAll(t, "u200b", "~");
    replaceAll(t, "~", "");
    return t;
}

Detection parseDetectionResponse(const std::string& r) {
    Detection d;
    d.found = r.find("language\":") != std::string::npos;
    if (!d.found) return d;
    d.reliable = r.find("isReliable\":true") != std::string::npos;
    d.language = between(r, "language\":\"");
    return d;
}

Translation parseTranslationResponse(const std::string& r) {
    Translation t;
    t.hasTranslation = r.find("translatedText") != std::string::npos;
    if (r.find("detectedSourceLanguage\":") != std::string::npos)
        t.detected = between(r, "detectedSourceLanguage\":\"");
    // Takes the first string value whatever its key, so text can be filled while hasTranslation is
    // false.
    size_t p = r.find("\":\"");
    std::string text = p == std::string::npos ? std::string() : r.substr(p + 3);
    size_t end = text.find("\",");
    if (end == std::string::npos) end = text.find("\"}");
    if (end != std::string::npos) text.resize(end);
    t.text = unescapeServiceText(text);
    return t;
}

std::string extractDictionaryEntries(const std::string& page) {
    std::string result;
    int n = 0;
    size_t p = page.find("\"dct-elb\"");
    if (p == std::string::npos) return result;
    while (p < page.size()) {
        p = page.find("\"dct-tt\">", p);
        if (p == std::string::npos) break;
        p += 9;
        size_t end = page.find('<', p);
        bool atEnd = end == std::string::npos;
        std::string text = page.substr(p, atEnd ? std::string::npos : end - p);
        std::string line = std::to_string(n + 1) + ". ";
        // The number counts towards the 254 bytes: after "1. " the text keeps at most 251.
        if (line.size() + text.size() > 254) text.resize(254 - line.size());
        line += text + "\r\n";
        if (atEnd) break;
        p = std::min(page.size(), end + 7);
        // Without a newline at this spot the entry is dropped and its number goes to the next one.
        if (p < page.size() && page[p] == '\n') {
            result += line;
            ++n;
        }
    }
    return result;
}

}  // namespace clientrules
