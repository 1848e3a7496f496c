#pragma once
#include <string>
#include <vector>

namespace vlx {

// The client speaks the old service's codes ("en", "iw", "zh-CN", "pt-PT");
// Apertium modes and FreeDict files are named with ISO 639-3 codes.
// Returns "" for a code we have no mapping for. Case is ignored.
std::string clientCodeToIso3(const std::string& clientCode);

// Every client code that maps to this ISO 639-3 code (Serbian and Croatian
// share Apertium's "hbs"), in the client catalogue's spelling.
std::vector<std::string> iso3ToClientCodes(const std::string& iso3);

// CLD2 names some languages differently from the client catalogue
// ("zh" -> "zh-CN", "zh-Hant" -> "zh-TW"). "un" (unknown) becomes "".
std::string cld2CodeToClientCode(const std::string& cld2Code);

}  // namespace vlx
