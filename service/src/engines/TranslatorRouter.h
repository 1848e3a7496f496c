#pragma once
#include <string>
#include <vector>

#include "engines/Translator.h"

namespace vlx {

// Picks the engine for a pair: the first engine, in the order given, that
// offers it. Explicitly configured remote routes go before Apertium so a
// user can override a local pair.
class TranslatorRouter {
public:
    explicit TranslatorRouter(std::vector<Translator*> engines) : engines_(std::move(engines)) {}

    bool supports(const std::string& source, const std::string& target) const;
    TranslateResult translate(const std::string& source, const std::string& target,
                              const std::string& text);

    struct Offer {
        LanguagePair pair;
        const char* engine;
    };
    std::vector<Offer> offers() const;

private:
    std::vector<Translator*> engines_;
};

// The same language on both sides (after the client's aliases).
bool sameLanguage(const std::string& a, const std::string& b);

}  // namespace vlx
