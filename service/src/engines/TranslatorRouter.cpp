#include "engines/TranslatorRouter.h"

#include <algorithm>
#include <set>

#include "protocol/LanguageCodes.h"

namespace vlx {

bool TranslatorRouter::direct(const std::string& source, const std::string& target,
                              TranslationStep& step) const {
    for (auto* engine : engines_)
        if (engine->supports(source, target)) {
            step = {engine, source, target, engine->lane(source, target)};
            return true;
        }
    return false;
}

TranslatorRouter::TranslatorRouter(std::vector<Translator*> engines, bool pivots)
    : engines_(std::move(engines)), pivots_(pivots) {
    // Apertium's largest pairs meet in these languages; the rest follow in
    // code order so the choice never depends on the order of a folder scan.
    static const char* const preferred[] = {"en", "es", "ca", "fr", "pt", "it", "sv", "no", "da", "ru"};
    std::set<std::string> all;
    for (auto* engine : engines_)
        for (const auto& pair : engine->pairs()) {
            all.insert(pair.source);
            all.insert(pair.target);
        }
    for (const char* code : preferred)
        if (all.erase(code)) middles_.push_back(code);
    middles_.insert(middles_.end(), all.begin(), all.end());

    std::set<std::pair<std::string, std::string>> seen;
    for (auto* engine : engines_)
        for (const auto& pair : engine->pairs())
            if (seen.insert({pair.source, pair.target}).second)
                offers_.push_back({pair, engine->name(), ""});
    if (!pivots_) return;
    for (const auto& source : middles_)
        for (const auto& target : middles_) {
            if (seen.count({source, target}) || sameLanguage(source, target)) continue;
            auto steps = plan(source, target);
            if (steps.size() != 2) continue;
            std::string engine = steps[0].engine->name();
            if (engine != steps[1].engine->name()) engine += std::string("+") + steps[1].engine->name();
            offers_.push_back({{source, target}, engine, steps[0].target});
        }
}

std::vector<TranslationStep> TranslatorRouter::plan(const std::string& source,
                                                    const std::string& target) const {
    if (sameLanguage(source, target)) return {};
    TranslationStep first, second;
    if (direct(source, target, first)) return {first};
    if (!pivots_) return {};
    for (const auto& middle : middles_) {
        if (sameLanguage(middle, source) || sameLanguage(middle, target)) continue;
        if (direct(source, middle, first) && direct(middle, target, second)) return {first, second};
    }
    return {};
}

}  // namespace vlx
