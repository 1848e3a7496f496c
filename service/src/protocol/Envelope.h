#pragma once
#include <string>
#include <vector>

namespace vlx {

// The answers keep the historical v1.0 envelope (responseData,
// responseDetails, responseStatus). The client reads them by plain marker
// search: a value ends at the first quote followed by a comma (or brace),
// every backslash and tilde is deleted, and "#39", "u0026", "u003c",
// "u003d", "u003e" and "u200b" are rewritten or deleted, "u200b" last.
// Strings are therefore written in a reduced JSON form that those rules turn
// back into the exact text:
// - a double quote is escaped as \", followed by "u200b" before a comma or
//   a closing brace;
// - each of the rewritten sequences gets "u200b" after its first character;
// - a backslash is sent as U+2216 and a tilde as U+223C, which look alike;
// - control characters become spaces; everything else is plain UTF-8.
std::string clientSafeJsonString(const std::string& text);

std::string translationEnvelope(const std::string& translatedText,
                                const std::string& detectedSourceLanguage);
std::string detectionEnvelope(const std::string& language, bool reliable, double confidence);
std::string errorEnvelope(int status, const std::string& details);

struct PairListing {
    std::string source;
    std::string target;
    std::string engine;
    std::string via;  // the middle language of a pivot pair, "" when direct
};
std::string pairsEnvelope(const std::vector<PairListing>& pairs,
                          const std::vector<PairListing>& dictionaries);

}  // namespace vlx
