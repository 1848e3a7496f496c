#pragma once
#include <map>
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

// One way to make a translation: one engine, or two through a middle language.
struct TranslationRoute {
    std::vector<TranslationStep> steps;
    std::string name;     // "deepl", "apertium", "apertium>apertium via es": part of the cache key
    bool remote = false;  // a step goes to an engine on another machine
};

// Picks the engines for a pair, best first; a request that fails on one
// route goes on with the next. The default order is the engines' order
// (the configured online engines, then Apertium), each engine that offers
// the pair directly; then, unless pivots are off or a local engine offers
// the pair directly, a pivot through a middle language that both halves
// offer (en -> es -> pt), trying the better developed middles first. The
// halves of a pivot use the engines in the same order, leaving out those
// already tried directly for the pair.
//
// A direction may have its own order (`route = en|de google, deepl`), which
// names the engines to try and, with "pivot", where the pivot comes.
class TranslatorRouter {
public:
    // The engines' pairs must be final (engines started) when the router is made.
    TranslatorRouter(std::vector<Translator*> engines, bool pivots,
                     std::map<std::string, std::vector<std::string>> directionOrders = {});

    // Every route for the pair, best first; empty when nothing serves it
    // (also for the same language, which needs no engine: see sameLanguage).
    std::vector<TranslationRoute> routes(const std::string& source, const std::string& target) const;
    // The first route's steps.
    std::vector<TranslationStep> plan(const std::string& source, const std::string& target) const;

    struct Offer {
        LanguagePair pair;
        std::string engine;  // "apertium", or "apertium+libretranslate" for mixed pivots
        std::string via;     // the middle language of a pivot, "" when direct
    };
    const std::vector<Offer>& offers() const { return offers_; }

    // Checks that the direction orders name known engines; false with a reason.
    bool validate(std::string& error) const;

private:
    bool direct(const std::string& source, const std::string& target, const std::vector<Translator*>& skip,
                TranslationStep& step) const;
    bool pivot(const std::string& source, const std::string& target, const std::vector<Translator*>& skip,
               TranslationRoute& route) const;

    std::vector<Translator*> engines_;
    bool pivots_;
    std::map<std::string, std::vector<std::string>> orders_;  // "en|de" -> engine names and "pivot"
    std::vector<std::string> middles_;  // pivot candidates, best first
    std::vector<Offer> offers_;
};

}  // namespace vlx
