#pragma once
#include <string>
#include <vector>

#include "engines/Translator.h"

namespace vlx {

// One engine call of a translation.
struct TranslationStep {
    Translator* engine;
    std::string source;  // client codes
    std::string target;
    std::string lane;
};

// Picks the engines for a pair: the first engine, in the order given, that
// offers it directly. Explicitly configured remote routes go before Apertium
// so a user can override a local pair. Without a direct engine, and unless
// pivots are off, the text goes through a middle language that both halves
// offer (en -> es -> pt), trying the better developed middles first.
class TranslatorRouter {
public:
    // The engines' pairs must be final (engines started) when the router is made.
    TranslatorRouter(std::vector<Translator*> engines, bool pivots);

    // Empty when nothing serves the pair (also for the same language, which
    // needs no engine: see sameLanguage).
    std::vector<TranslationStep> plan(const std::string& source, const std::string& target) const;

    struct Offer {
        LanguagePair pair;
        std::string engine;  // "apertium", or "apertium+libretranslate" for mixed pivots
        std::string via;     // the middle language of a pivot, "" when direct
    };
    const std::vector<Offer>& offers() const { return offers_; }

private:
    bool direct(const std::string& source, const std::string& target, TranslationStep& step) const;

    std::vector<Translator*> engines_;
    bool pivots_;
    std::vector<std::string> middles_;  // pivot candidates, best first
    std::vector<Offer> offers_;
};

}  // namespace vlx
