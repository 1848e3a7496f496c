/*
 * Turns a language pair into an ordered list of routes, each one engine call or two calls through
 * a middle language. The constructor collects the middle languages, then the offered pairs, for
 * which it already calls plan() and through it routes(). routes() follows a direction's own order
 * if one is configured, and otherwise lists the direct engines first and a pivot last. direct()
 * finds the engine for one leg and pivot() joins two legs. Engines are held as plain pointers, so
 * they must outlive the router.
 */
#include "engines/TranslatorRouter.h"

#include <algorithm>
#include <set>

#include "protocol/LanguageCodes.h"

namespace vlx {

namespace {
TranslationRoute single(const TranslationStep& step) {
    TranslationRoute route;
    route.steps = {step};
    route.name = step.engine->name();
    route.remote = step.engine->remote();
    return route;
}

bool contains(const std::vector<Translator*>& list, const Translator* engine) {
    return std::find(list.begin(), list.end(), engine) != list.end();
}
}  // namespace

// The first engine in engines_ order that is not in skip wins; step is written only when the
// result is true.
bool TranslatorRouter::direct(const std::string& source, const std::string& target,
                              const std::vector<Translator*>& skip, TranslationStep& step) const {
    for (auto* engine : engines_)
        if (!contains(skip, engine) && engine->supports(source, target)) {
            step = {engine, source, target, engine->lane(source, target)};
            return true;
        }
    return false;
}

bool TranslatorRouter::pivot(const std::string& source, const std::string& target,
                             const std::vector<Translator*>& skip, TranslationRoute& route) const {
    TranslationStep first, second;
    for (const auto& middle : middles_) {
        // A middle that counts as the same language as either end would make one leg translate a
        // language into itself.
        if (sameLanguage(middle, source) || sameLanguage(middle, target)) continue;
        // The first middle with both legs served ends the search, so the order of middles_
        // decides. For en to pt with middles es, fr, the route goes through es if en to es and es
        // to pt both have an engine, and fr is not looked at.
        if (direct(source, middle, skip, first) && direct(middle, target, skip, second)) {
            route.steps = {first, second};
            route.name = std::string(first.engine->name()) + ">" + second.engine->name() + " via " + middle;
            route.remote = first.engine->remote() || second.engine->remote();
            return true;
        }
    }
    return false;
}

TranslatorRouter::TranslatorRouter(std::vector<Translator*> engines, bool pivots,
                                   std::map<std::string, std::vector<std::string>> directionOrders)
    : engines_(std::move(engines)), pivots_(pivots), orders_(std::move(directionOrders)) {
    // Apertium's largest pairs meet in these languages; the rest follow in
    // code order so the choice never depends on the order of a folder scan.
    static const char* const preferred[] = {"en", "es", "ca", "fr", "pt", "it", "sv", "no", "da", "ru"};
    std::set<std::string> all;
    for (auto* engine : engines_)
        for (const auto& pair : engine->pairs()) {
            all.insert(pair.source);
            all.insert(pair.target);
        }
    // erase returns 1 only for a code some engine offers, and taking it out of the set keeps it
    // from being added a second time below.
    for (const char* code : preferred)
        if (all.erase(code)) middles_.push_back(code);
    middles_.insert(middles_.end(), all.begin(), all.end());

    std::set<std::pair<std::string, std::string>> seen;
    for (auto* engine : engines_)
        for (const auto& pair : engine->pairs())
            if (seen.insert({pair.source, pair.target}).second)
                offers_.push_back({pair, engine->name(), ""});
    if (!pivots_) return;
    // Needs middles_ complete, since plan() reads it. The list holds every offered language, so 40
    // languages mean 1600 combinations to look at.
    for (const auto& source : middles_)
        for (const auto& target : middles_) {
            if (seen.count({source, target}) || sameLanguage(source, target)) continue;
            auto steps = plan(source, target);
            // Two steps mean a pivot, whose first step ends in the middle language; no route or a
            // direct one adds nothing here.
            if (steps.size() != 2) continue;
            std::string engine = steps[0].engine->name();
            if (engine != steps[1].engine->name()) engine += std::string("+") + steps[1].engine->name();
            offers_.push_back({{source, target}, engine, steps[0].target});
        }
}

bool TranslatorRouter::validate(std::string& error) const {
    for (const auto& order : orders_)
        for (const auto& name : order.second) {
            bool known = name == "pivot";
            for (auto* engine : engines_) known = known || name == engine->name();
            if (!known) {
                error = "route " + order.first + ": " + name + " is not a configured engine in engine_order";
                return false;
            }
        }
    return true;
}

std::vector<TranslationRoute> TranslatorRouter::routes(const std::string& source,
                                                       const std::string& target) const {
    std::vector<TranslationRoute> out;
    if (sameLanguage(source, target)) return out;
    std::vector<Translator*> tried;
    TranslationRoute pivoted;
    auto order = orders_.find(canonicalClientCode(source) + "|" + canonicalClientCode(target));
    if (order == orders_.end()) order = orders_.find(source + "|" + target);
    // A configured order is final: engines it does not name are left out, even if the list then
    // comes out empty.
    if (order != orders_.end()) {
        for (const auto& name : order->second) {
            if (name == "pivot") {
                // tried holds only the engines named before this point, so with the order "a,
                // pivot, b" the pivot may use b but not a. The pivots_ switch is not consulted
                // here.
                if (pivot(source, target, tried, pivoted)) out.push_back(pivoted);
                continue;
            }
            for (auto* engine : engines_)
                if (name == engine->name() && engine->supports(source, target)) {
                    out.push_back(single({engine, source, target, engine->lane(source, target)}));
                    tried.push_back(engine);
                }
        }
        return out;
    }
    bool localDirect = false;
    for (auto* engine : engines_)
        if (engine->supports(source, target)) {
            out.push_back(single({engine, source, target, engine->lane(source, target)}));
            tried.push_back(engine);
            localDirect = localDirect || !engine->remote();
        }
    // A local engine's own failure stays a failure: a pivot is for pairs no
    // local engine offers.
    if (pivots_ && !localDirect && pivot(source, target, tried, pivoted)) out.push_back(pivoted);
    return out;
}

std::vector<TranslationStep> TranslatorRouter::plan(const std::string& source, const std::string& target) const {
    auto all = routes(source, target);
    return all.empty() ? std::vector<TranslationStep>{} : all.front().steps;
}

}  // namespace vlx
