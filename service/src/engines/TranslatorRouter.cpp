#include "engines/TranslatorRouter.h"

#include "protocol/LanguageCodes.h"

#include <strings.h>

namespace vlx {

bool sameLanguage(const std::string& a, const std::string& b) {
    if (strcasecmp(a.c_str(), b.c_str()) == 0) return true;
    // zh-CN and zh-TW share an ISO code but are different scripts.
    if (clientCodeToIso3(a) == "zho") return false;
    std::string isoA = clientCodeToIso3(a);
    return !isoA.empty() && isoA == clientCodeToIso3(b);
}

bool TranslatorRouter::supports(const std::string& source, const std::string& target) const {
    if (sameLanguage(source, target)) return true;
    for (auto* engine : engines_)
        if (engine->supports(source, target)) return true;
    return false;
}

TranslateResult TranslatorRouter::translate(const std::string& source, const std::string& target,
                                            const std::string& text) {
    if (sameLanguage(source, target)) {
        // Nothing to translate; the client recognises the unchanged text.
        TranslateResult result;
        result.status = TranslateStatus::Ok;
        result.text = text;
        return result;
    }
    for (auto* engine : engines_)
        if (engine->supports(source, target)) return engine->translate(source, target, text);
    TranslateResult result;
    result.status = TranslateStatus::UnsupportedPair;
    result.error = "the language pair " + source + "|" + target + " is not supported";
    return result;
}

std::vector<TranslatorRouter::Offer> TranslatorRouter::offers() const {
    std::vector<Offer> out;
    for (auto* engine : engines_)
        for (const auto& pair : engine->pairs()) {
            bool shadowed = false;
            for (const auto& o : out)
                if (sameLanguage(o.pair.source, pair.source) && sameLanguage(o.pair.target, pair.target) &&
                    o.pair.source == pair.source && o.pair.target == pair.target)
                    shadowed = true;
            if (!shadowed) out.push_back({pair, engine->name()});
        }
    return out;
}

}  // namespace vlx
