// The three commercial engines, each as its public documentation describes
// its requests, answers and language codes.
#include <nlohmann/json.hpp>

#include "engines/OnlineEngine.h"

namespace vlx {

using nlohmann::json;

namespace {
// Reads a string field of the list's first element. An empty list, a missing field or a value that
// is not a string throws a json exception, which the base class's translate turns into a failed
// result, so the callers need no checks of their own.
std::string first(const json& list, const char* field) {
    return list.at(0).at(field).get<std::string>();
}
}  // namespace

// ---- DeepL API v2 ----

const std::vector<OnlineEngine::Codes>& DeepLEngine::codes() const {
    // Targets name the variant: English as EN-US (plain EN is kept only for
    // old callers), the client's pt as Brazilian, Chinese by script.
    static const std::vector<Codes> table = {
        {"ar", "AR", "AR"}, {"bg", "BG", "BG"}, {"cs", "CS", "CS"}, {"da", "DA", "DA"},
        {"de", "DE", "DE"}, {"el", "EL", "EL"}, {"en", "EN", "EN-US"}, {"es", "ES", "ES"},
        {"et", "ET", "ET"}, {"fi", "FI", "FI"}, {"fr", "FR", "FR"}, {"hu", "HU", "HU"},
        {"id", "ID", "ID"}, {"it", "IT", "IT"}, {"ja", "JA", "JA"}, {"ko", "KO", "KO"},
        {"lt", "LT", "LT"}, {"lv", "LV", "LV"}, {"no", "NB", "NB"}, {"nl", "NL", "NL"},
        {"pl", "PL", "PL"}, {"pt", "PT", "PT-BR"}, {"pt-PT", "PT", "PT-PT"}, {"ro", "RO", "RO"},
        {"ru", "RU", "RU"}, {"sk", "SK", "SK"}, {"sl", "SL", "SL"}, {"sv", "SV", "SV"},
        {"tr", "TR", "TR"}, {"uk", "UK", "UK"}, {"zh-CN", "ZH", "ZH-HANS"}, {"zh-TW", "ZH", "ZH-HANT"},
    };
    // The table is built once, on the first call, and lives until the program ends, so returning a
    // reference is fine. Source and target columns differ where only the target names a variant:
    // both "pt" and "pt-PT" are sent as source "PT", but as target "PT-BR" and "PT-PT".
    return table;
}

OutgoingRequest DeepLEngine::translateRequest(const std::string& from, const std::string& to,
                                              const std::string& text) const {
    // The two lookups use different columns and must not be swapped: from "en" to "pt" gives "EN"
    // and "PT-BR". Neither is empty here, because translate has already asked supports.
    std::string source = sourceCode(from), target = targetCode(to);
    const std::string& key = settings().key;
    // The length test keeps size() - 3 from wrapping on a short key, where compare would throw. A
    // key made of the suffix alone does not count as free; for a six-character key the comparison
    // starts at index 3.
    bool free = key.size() > 3 && key.compare(key.size() - 3, 3, ":fx") == 0;
    OutgoingRequest request;
    // The default chosen here matters only while no endpoint is configured; baseUrl ignores it
    // otherwise. It returns no trailing slash, so the path has to begin with one.
    request.url = baseUrl(free ? "https://api-free.deepl.com" : "https://api.deepl.com") + "/v2/translate";
    request.headers = {"Authorization: DeepL-Auth-Key " + key, "Content-Type: application/json"};
    // preserve_formatting: a selection keeps its own capitals and punctuation.
    json body = {{"text", json::array({text})},
                 {"source_lang", source},
                 {"target_lang", target},
                 {"preserve_formatting", true}};
    // Text selected by a user may hold broken UTF-8. The replace handler swaps such bytes for a
    // replacement character, where the default one would throw out of translate, since the request
    // is built outside its try block.
    request.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return request;
}

// One text was sent, so the first entry is the whole answer.
bool DeepLEngine::readTranslation(const json& answer, std::string& text) const {
    text = first(answer.at("translations"), "text");
    return true;
}

// ---- Google Cloud Translation v2 (basic) ----

const std::vector<OnlineEngine::Codes>& GoogleEngine::codes() const {
    // Every language of the client; pt is Brazilian, pt-PT a target of its own.
    static const std::vector<Codes> table = {
        {"af", "af", "af"}, {"sq", "sq", "sq"}, {"ar", "ar", "ar"}, {"be", "be", "be"},
        {"bg", "bg", "bg"}, {"ca", "ca", "ca"}, {"zh-CN", "zh-CN", "zh-CN"}, {"zh-TW", "zh-TW", "zh-TW"},
        {"hr", "hr", "hr"}, {"cs", "cs", "cs"}, {"da", "da", "da"}, {"nl", "nl", "nl"},
        {"en", "en", "en"}, {"et", "et", "et"}, {"tl", "tl", "tl"}, {"fi", "fi", "fi"},
        {"fr", "fr", "fr"}, {"gl", "gl", "gl"}, {"de", "de", "de"}, {"el", "el", "el"},
        {"iw", "he", "he"}, {"hi", "hi", "hi"}, {"hu", "hu", "hu"}, {"is", "is", "is"},
        {"id", "id", "id"}, {"ga", "ga", "ga"}, {"it", "it", "it"}, {"ja", "ja", "ja"},
        {"ko", "ko", "ko"}, {"lv", "lv", "lv"}, {"lt", "lt", "lt"}, {"mk", "mk", "mk"},
        {"ms", "ms", "ms"}, {"mt", "mt", "mt"}, {"no", "no", "no"}, {"fa", "fa", "fa"},
        {"pl", "pl", "pl"}, {"pt", "pt", "pt"}, {"pt-PT", "pt", "pt-PT"}, {"ro", "ro", "ro"},
        {"ru", "ru", "ru"}, {"sr", "sr", "sr"}, {"sk", "sk", "sk"}, {"sl", "sl", "sl"},
        {"es", "es", "es"}, {"sw", "sw", "sw"}, {"sv", "sv", "sv"}, {"th", "th", "th"},
        {"tr", "tr", "tr"}, {"uk", "uk", "uk"}, {"vi", "vi", "vi"}, {"cy", "cy", "cy"},
        {"yi", "yi", "yi"},
    };
    // Order matters for reading detections, since clientCodeOf takes the first row that matches:
    // "pt" has to stand before "pt-PT", as both have the source "pt". In the other direction "he"
    // comes back as the client's "iw".
    return table;
}

OutgoingRequest GoogleEngine::translateRequest(const std::string& from, const std::string& to,
                                               const std::string& text) const {
    std::string source = sourceCode(from), target = targetCode(to);
    OutgoingRequest request;
    request.url = baseUrl("https://translation.googleapis.com") + "/language/translate/v2";
    // The key goes in a header rather than the documented ?key=, so it
    // never shows in an address.
    request.headers = {"X-Goog-Api-Key: " + settings().key, "Content-Type: application/json; charset=utf-8"};
    // The "text" format makes Google treat q as plain text. Its default is HTML, which would bring
    // entities such as &#39; back in the translation.
    json body = {{"q", json::array({text})}, {"source", source}, {"target", target}, {"format", "text"}};
    request.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return request;
}

// Google wraps its results in a "data" object, one level deeper than DeepL does.
bool GoogleEngine::readTranslation(const json& answer, std::string& text) const {
    text = first(answer.at("data").at("translations"), "translatedText");
    return true;
}

// Used by the base class's detect, which asks detects() first. It sends no language codes, so the
// table plays a part only when the answer is read.
OutgoingRequest GoogleEngine::detectRequest(const std::string& text) const {
    OutgoingRequest request;
    request.url = baseUrl("https://translation.googleapis.com") + "/language/translate/v2/detect";
    request.headers = {"X-Goog-Api-Key: " + settings().key, "Content-Type: application/json; charset=utf-8"};
    request.body = json{{"q", json::array({text})}}.dump(-1, ' ', false, json::error_handler_t::replace);
    return request;
}

bool GoogleEngine::readDetection(const json& answer, std::string& language, double& confidence) const {
    // The outer list has an entry for each text sent and the inner one holds the candidates for
    // that text, so this is the first candidate for the only text. An empty list at either level
    // throws, and detect reports that as no language found.
    const json& best = answer.at("data").at("detections").at(0).at(0);
    language = best.at("language").get<std::string>();
    // A missing confidence counts as 0 and does not spoil the detection.
    confidence = best.value("confidence", 0.0);
    // "und" is the standard code for an undetermined language. Returning false makes detect drop
    // it before it is looked up as a client code.
    return language != "und";
}

std::string GoogleEngine::errorMessage(const json& answer) const {
    // The answer is const, and operator[] on a const object must not be given a missing key, so
    // contains has to come first. A body of another shape gives an empty message, and the error
    // then shows the status alone.
    if (!answer.is_object() || !answer.contains("error") || !answer["error"].is_object()) return {};
    const json& error = answer["error"];
    std::string message = error.value("message", std::string());
    // The reason is a short word that tells a used-up quota from a refused key, which a bare 403
    // does not. The type and emptiness tests guard the index 0.
    if (error.contains("errors") && error["errors"].is_array() && !error["errors"].empty() &&
        error["errors"][0].is_object()) {
        std::string reason = error["errors"][0].value("reason", std::string());
        // The reason goes in front, where the length limit in call cannot cut it off before the
        // message. Reason "keyInvalid" and message "Bad key" give "keyInvalid, Bad key"; with no
        // message the reason stands alone.
        if (!reason.empty()) message = reason + (message.empty() ? "" : ", " + message);
    }
    return message;
}

// ---- Microsoft Translator v3 ----

const std::vector<OnlineEngine::Codes>& MicrosoftEngine::codes() const {
    // Serbian in Cyrillic, as the client means it; pt is Brazilian.
    static const std::vector<Codes> table = {
        {"af", "af", "af"}, {"sq", "sq", "sq"}, {"ar", "ar", "ar"}, {"bg", "bg", "bg"},
        {"ca", "ca", "ca"}, {"zh-CN", "zh-Hans", "zh-Hans"}, {"zh-TW", "zh-Hant", "zh-Hant"},
        {"hr", "hr", "hr"}, {"cs", "cs", "cs"}, {"da", "da", "da"}, {"nl", "nl", "nl"},
        {"en", "en", "en"}, {"et", "et", "et"}, {"tl", "fil", "fil"}, {"fi", "fi", "fi"},
        {"fr", "fr", "fr"}, {"gl", "gl", "gl"}, {"de", "de", "de"}, {"el", "el", "el"},
        {"iw", "he", "he"}, {"hi", "hi", "hi"}, {"hu", "hu", "hu"}, {"is", "is", "is"},
        {"id", "id", "id"}, {"ga", "ga", "ga"}, {"it", "it", "it"}, {"ja", "ja", "ja"},
        {"ko", "ko", "ko"}, {"lv", "lv", "lv"}, {"lt", "lt", "lt"}, {"mk", "mk", "mk"},
        {"ms", "ms", "ms"}, {"mt", "mt", "mt"}, {"no", "nb", "nb"}, {"fa", "fa", "fa"},
        {"pl", "pl", "pl"}, {"pt", "pt", "pt"}, {"pt-PT", "pt-pt", "pt-pt"}, {"ro", "ro", "ro"},
        {"ru", "ru", "ru"}, {"sr", "sr-Cyrl", "sr-Cyrl"}, {"sk", "sk", "sk"}, {"sl", "sl", "sl"},
        {"es", "es", "es"}, {"sw", "sw", "sw"}, {"sv", "sv", "sv"}, {"th", "th", "th"},
        {"tr", "tr", "tr"}, {"uk", "uk", "uk"}, {"vi", "vi", "vi"}, {"cy", "cy", "cy"},
    };
    // Script codes are used in both directions, so a detected "zh-Hant" maps straight to "zh-TW"
    // and "fil" to "tl". There are no rows for "be" and "yi", which Google's table has, so
    // supports refuses pairs with them here.
    return table;
}

// Shared by translation and detection, so both send the same key and region.
std::vector<std::string> MicrosoftEngine::headers() const {
    std::vector<std::string> out = {"Ocp-Apim-Subscription-Key: " + settings().key,
                                    "Content-Type: application/json; charset=UTF-8"};
    // A resource without a region sends no region header at all, rather than an empty one.
    if (!settings().region.empty()) out.push_back("Ocp-Apim-Subscription-Region: " + settings().region);
    return out;
}

OutgoingRequest MicrosoftEngine::translateRequest(const std::string& from, const std::string& to,
                                                  const std::string& text) const {
    std::string source = sourceCode(from), target = targetCode(to);
    OutgoingRequest request;
    // The codes go into the query unescaped. That works because they come from the table above,
    // which holds only letters and hyphens, and not from the caller's spelling; the text itself
    // travels in the body.
    request.url = baseUrl("https://api.cognitive.microsofttranslator.com") +
                  "/translate?api-version=3.0&from=" + source + "&to=" + target;
    request.headers = headers();
    // The braces build an array holding one object, as in [{"Text": "hello"}]. Dropping a pair
    // changes the JSON shape, so check the output when editing them.
    request.body = json::array({{{"Text", text}}}).dump(-1, ' ', false, json::error_handler_t::replace);
    return request;
}

// The answer is itself an array with an entry for each text, and each entry lists a translation
// for each target language. With one of both, the first of each is the result.
bool MicrosoftEngine::readTranslation(const json& answer, std::string& text) const {
    text = first(answer.at(0).at("translations"), "text");
    return true;
}

OutgoingRequest MicrosoftEngine::detectRequest(const std::string& text) const {
    OutgoingRequest request;
    request.url = baseUrl("https://api.cognitive.microsofttranslator.com") + "/detect?api-version=3.0";
    request.headers = headers();
    // The same body shape as for a translation; only the path and the query differ.
    request.body = json::array({{{"Text", text}}}).dump(-1, ' ', false, json::error_handler_t::replace);
    return request;
}

bool MicrosoftEngine::readDetection(const json& answer, std::string& language, double& confidence) const {
    // The entry for the only text sent. An answer that is an object or an empty array throws here,
    // which detect treats as no language.
    const json& best = answer.at(0);
    language = best.at("language").get<std::string>();
    // Microsoft calls its confidence "score". Without one it is 0, and detect clamps the value
    // afterwards.
    confidence = best.value("score", 0.0);
    return !language.empty();
}

std::string MicrosoftEngine::errorMessage(const json& answer) const {
    if (!answer.is_object() || !answer.contains("error") || !answer["error"].is_object()) return {};
    const json& error = answer["error"];
    // dump() accepts a code of any JSON type, where reading it as a string would throw on a
    // number. A numeric 401000 with the message "denied" gives "401000 denied"; a code sent as a
    // string would keep its quotes.
    std::string code = error.contains("code") ? error["code"].dump() : std::string();
    std::string message = error.value("message", std::string());
    return code.empty() ? message : code + " " + message;
}

}  // namespace vlx
