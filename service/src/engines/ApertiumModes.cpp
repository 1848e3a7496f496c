/*
 * Decides which installed translation mode serves each pair of client languages. resolveModes()
 * splits each name with parseModeName(), expands both engine codes into the client codes they
 * stand for, and keeps the mode with the lowest rank for each resulting pair. One mode can
 * therefore serve several pairs.
 */
#include "engines/ApertiumModes.h"

#include <algorithm>
#include <regex>

#include "protocol/LanguageCodes.h"

namespace vlx {

bool parseModeName(const std::string& fileName, ModeName& out) {
    static const std::regex name("^([a-z]{2,3})-([a-z]{2,3})(?:_([A-Za-z0-9]+))?(?:\\.mode)?$");
    std::smatch m;
    if (!std::regex_match(fileName, m, name)) return false;
    out.source = m[1].str();
    out.target = m[2].str();
    out.variant = m[3].str();
    return true;
}

namespace {
size_t codeRank(const std::string& clientCode, const std::string& engineCode) {
    auto codes = engineCodesFor(clientCode);
    return static_cast<size_t>(std::find(codes.begin(), codes.end(), engineCode) - codes.begin());
}
}  // namespace

std::map<ClientPair, std::string> resolveModes(const std::vector<std::string>& modeNames) {
    struct Choice {
        size_t rank;
        std::string mode;
    };
    std::map<ClientPair, Choice> best;
    for (const auto& mode : modeNames) {
        ModeName name;
        if (!parseModeName(mode, name)) continue;
        for (const auto& source : clientCodesForEngineCode(name.source)) {
            for (const auto& target : clientCodesForEngineCode(name.target)) {
                if (sameLanguage(source, target)) continue;
                std::string wanted = preferredVariant(target);
                size_t rank;
                if (!name.variant.empty() && name.variant == wanted)
                    rank = 0;
                else if (name.variant.empty())
                    rank = 100;
                else
                    continue;
                // Among equals, the most specific codes ("hrv" before "hbs").
                rank += codeRank(source, name.source) + codeRank(target, name.target);
                auto key = std::make_pair(source, target);
                auto it = best.find(key);
                if (it == best.end() || rank < it->second.rank ||
                    (rank == it->second.rank && mode < it->second.mode))
                    best[key] = {rank, mode};
            }
        }
    }
    std::map<ClientPair, std::string> out;
    for (auto& entry : best) out[entry.first] = entry.second.mode;
    return out;
}

}  // namespace vlx
