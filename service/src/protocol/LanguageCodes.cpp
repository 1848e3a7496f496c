#include "protocol/LanguageCodes.h"

#include <strings.h>

namespace vlx {

namespace {
struct CodeRow {
    const char* client;
    const char* iso3;
};

// Client catalogue codes first, then languages the engines offer that the
// catalogue lacks. The first row of an ISO code is its preferred client code.
const CodeRow kCodes[] = {
    {"af", "afr"}, {"sq", "sqi"}, {"ar", "ara"}, {"be", "bel"}, {"bg", "bul"},
    {"ca", "cat"}, {"zh-CN", "zho"}, {"zh-TW", "zho"}, {"sr", "hbs"}, {"hr", "hbs"},
    {"cs", "ces"}, {"da", "dan"}, {"nl", "nld"}, {"en", "eng"}, {"et", "est"},
    {"tl", "tgl"}, {"fi", "fin"}, {"fr", "fra"}, {"gl", "glg"}, {"de", "deu"},
    {"el", "ell"}, {"iw", "heb"}, {"hi", "hin"}, {"hu", "hun"}, {"is", "isl"},
    {"id", "ind"}, {"ga", "gle"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"},
    {"lv", "lav"}, {"lt", "lit"}, {"mk", "mkd"}, {"ms", "zlm"}, {"mt", "mlt"},
    {"no", "nob"}, {"fa", "fas"}, {"pl", "pol"}, {"pt", "por"}, {"pt-PT", "por"},
    {"ro", "ron"}, {"ru", "rus"}, {"sk", "slk"}, {"sl", "slv"}, {"es", "spa"},
    {"sw", "swa"}, {"sv", "swe"}, {"th", "tha"}, {"tr", "tur"}, {"uk", "ukr"},
    {"vi", "vie"}, {"cy", "cym"}, {"yi", "yid"},
    {"he", "heb"}, {"nb", "nob"}, {"nn", "nno"}, {"eo", "epo"}, {"oc", "oci"},
    {"ur", "urd"}, {"eu", "eus"}, {"bs", "hbs"}, {"zh", "zho"},
};

struct Cld2Row {
    const char* cld2;
    const char* client;
};
const Cld2Row kCld2[] = {
    {"zh", "zh-CN"}, {"zh-Hant", "zh-TW"}, {"he", "iw"}, {"fil", "tl"},
    {"nb", "no"}, {"un", ""},
};
}  // namespace

std::string clientCodeToIso3(const std::string& clientCode) {
    for (const auto& row : kCodes)
        if (strcasecmp(row.client, clientCode.c_str()) == 0) return row.iso3;
    return {};
}

std::vector<std::string> iso3ToClientCodes(const std::string& iso3) {
    std::vector<std::string> out;
    for (const auto& row : kCodes) {
        if (iso3 != row.iso3) continue;
        std::string code = row.client;
        // Catalogue-only spellings first; aliases such as "he" are accepted
        // on input but not advertised.
        if (code == "he" || code == "nb" || code == "bs" || code == "zh" || code == "pt-PT") continue;
        out.push_back(code);
    }
    return out;
}

std::string cld2CodeToClientCode(const std::string& cld2Code) {
    for (const auto& row : kCld2)
        if (cld2Code == row.cld2) return row.client;
    return cld2Code;
}

}  // namespace vlx
