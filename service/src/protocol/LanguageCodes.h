#pragma once
#include <string>
#include <vector>

namespace vlx {

// The client speaks the old service's codes ("en", "iw", "zh-CN", "pt-PT").
// Apertium modes and FreeDict files name languages with ISO 639-3 codes
// ("eng", "hbs", "swh"), some Apertium modes with ISO 639-1 ("fr-es.mode"),
// and a mode may carry a variant after an underscore ("eng-hbs_SR").

// The catalogue spelling of a client code, with case and aliases resolved
// ("PT-pt" -> "pt-PT", "he" -> "iw", "nb" -> "no"); "" when unknown.
std::string canonicalClientCode(const std::string& code);

// The codes an engine may use in its file names for this client code, most
// specific first ("sr" -> srp, hbs, sr); empty when unknown.
std::vector<std::string> engineCodesFor(const std::string& clientCode);

// The mode variant that serves this client code best as a target
// ("sr" -> "SR" for "eng-hbs_SR"); "" when plain modes fit.
std::string preferredVariant(const std::string& clientCode);

// Every client code served by an engine code ("hbs" -> sr, hr, bs;
// "por" -> pt, pt-PT; "nor" -> no), in catalogue spelling.
std::vector<std::string> clientCodesForEngineCode(const std::string& engineCode);

// The same language on both sides, so nothing needs translating
// (pt and pt-PT; sr, hr and bs). zh-CN and zh-TW differ: other script.
bool sameLanguage(const std::string& a, const std::string& b);

// CLD2 names some languages differently from the client catalogue
// ("zh" -> "zh-CN", "zh-Hant" -> "zh-TW"). "un" (unknown) becomes "".
std::string cld2CodeToClientCode(const std::string& cld2Code);

}  // namespace vlx
