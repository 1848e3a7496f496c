#include "detect/LanguageDetector.h"

#include <cstdio>  // compact_lang_det.h uses FILE without including it

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include "protocol/LanguageCodes.h"

namespace vlx {

Detection detectLanguage(const std::string& utf8Text) {
    Detection result;
    if (utf8Text.empty()) return result;
    CLD2::CLDHints hints = {nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    CLD2::Language top3[3];
    int percent3[3] = {0, 0, 0};
    double scores3[3];
    int textBytes = 0;
    bool reliable = false;
    int validPrefix = 0;
    // Best effort: a single word still gets a guess, marked unreliable,
    // which is what the client needs for its dictionary decision.
    CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        utf8Text.data(), static_cast<int>(utf8Text.size()), true, &hints,
        CLD2::kCLDFlagBestEffort, top3, percent3, scores3, nullptr, &textBytes, &reliable,
        &validPrefix);
    if (language == CLD2::UNKNOWN_LANGUAGE) return result;
    result.language = cld2CodeToClientCode(CLD2::LanguageCode(language));
    if (result.language.empty()) return result;
    result.reliable = reliable;
    result.confidence = percent3[0] / 100.0;
    return result;
}

}  // namespace vlx
