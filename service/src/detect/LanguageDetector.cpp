#include "detect/LanguageDetector.h"

#include <cstdio>  // compact_lang_det.h uses FILE without including it

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include "protocol/LanguageCodes.h"

namespace vlx {

namespace {
const size_t kMinReliableWords = 4;
const int kMinReliableTextBytes = 24;  // letters only, as CLD2 counts them
}  // namespace

Detection detectLanguage(const std::string& text) {
    Detection result;
    if (text.empty()) return result;
    // Control characters (a NUL too) would end CLD2's scan early; the client
    // turns them into spaces before it sends a text, and so does this.
    std::string utf8Text = text;
    for (char& c : utf8Text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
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
    // CLD2 calls a lone word reliable more often than it is right; a guess
    // counts as certain only with a few words (or enough CJK text) behind it.
    size_t words = 0;
    bool inWord = false;
    for (char c : utf8Text) {
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    result.reliable = reliable && (words >= kMinReliableWords || textBytes >= kMinReliableTextBytes);
    result.confidence = percent3[0] / 100.0;
    return result;
}

}  // namespace vlx
