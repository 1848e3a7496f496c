#pragma once
#include <string>
#include <vector>

namespace vlx {

// The answers keep the historical v1.0 envelope (responseData,
// responseDetails, responseStatus). The client reads them by plain marker
// search and strips every backslash, so strings are written in a reduced
// JSON form: only the double quote is escaped, everything else is sent as
// plain UTF-8, and characters that would need another escape become spaces.
std::string clientSafeJsonString(const std::string& text);

std::string translationEnvelope(const std::string& translatedText,
                                const std::string& detectedSourceLanguage);
std::string detectionEnvelope(const std::string& language, bool reliable, double confidence);
std::string errorEnvelope(int status, const std::string& details);

struct PairListing {
    std::string source;
    std::string target;
    std::string engine;
};
std::string pairsEnvelope(const std::vector<PairListing>& pairs,
                          const std::vector<PairListing>& dictionaries);

}  // namespace vlx
