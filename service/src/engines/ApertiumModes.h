#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vlx {

// A mode file name split up: "eng-hbs_SR.mode" is eng -> hbs, variant SR;
// "fr-es.mode" is fr -> es. Names with more parts ("gl-pt-latin1",
// "hbs-mkd-pretransfer") are not translation directions and are refused.
struct ModeName {
    std::string source;
    std::string target;
    std::string variant;
};
bool parseModeName(const std::string& fileName, ModeName& out);

using ClientPair = std::pair<std::string, std::string>;  // client codes, source and target

// For every client pair, the installed mode that serves it best: a mode with
// the target's preferred variant, else the plain mode; other variants
// (regional spellings such as "_valencia" or "_US") only when asked for.
// Takes mode names without ".mode" ("eng-spa", "es-pt_BR").
std::map<ClientPair, std::string> resolveModes(const std::vector<std::string>& modeNames);

}  // namespace vlx
