#pragma once
// The client's own reading rules for service answers, restated here so the
// tests read our answers exactly as the client will: marker search, no JSON
// or HTML parser.
#include <string>

namespace clientrules {

std::string percentEncode(const std::string& utf8);
std::string unescapeServiceText(std::string t);

struct Detection {
    bool found = false;
    std::string language;
    bool reliable = false;
};
Detection parseDetectionResponse(const std::string& r);

struct Translation {
    bool hasTranslation = false;
    std::string text;
    std::string detected;
};
Translation parseTranslationResponse(const std::string& r);

// "1. first\r\n2. second\r\n"
std::string extractDictionaryEntries(const std::string& page);

}  // namespace clientrules
