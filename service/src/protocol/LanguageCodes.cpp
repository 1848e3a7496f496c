/*
 * One static table drives nearly every lookup here. Client codes go through rowFor, which ignores
 * case and resolves aliases, and the public functions then read one column of the row found.
 * Engine codes travel the other way, by a scan over all rows, because one engine code can serve
 * several client codes. CLD2 codes have a small table of their own that is read without rowFor.
 */
#include "protocol/LanguageCodes.h"

#include <strings.h>

namespace vlx {

namespace {
struct LanguageRow {
    const char* client;    // catalogue spelling
    // Two rows may share engine codes and still differ here: zh-CN and zh-TW both list zho but
    // carry zho-CN and zho-TW, while hr, sr and bs share hbs.
    const char* identity;  // codes with the same identity are the same language
    // An empty string means that no variant is preferred: pt asks for BR, pt-PT for none.
    const char* variant;   // preferred Apertium mode variant as a target
    // engineCodesFor hands these out in this order, so the order within a row matters to callers
    // that try them in turn.
    std::vector<const char*> engineCodes;
};

// The client catalogue first, then languages the engines offer that the
// catalogue lacks (reachable by code, and useful as pivots).
const std::vector<LanguageRow>& rows() {
    // Built on first use and never changed afterwards, so the row pointers that rowFor returns
    // stay valid.
    static const std::vector<LanguageRow> table = {
        {"af", "afr", "", {"afr", "af"}},
        {"sq", "sqi", "", {"sqi", "sq"}},
        {"ar", "ara", "", {"ara", "ar"}},
        {"be", "bel", "", {"bel", "be"}},
        {"bg", "bul", "", {"bul", "bg"}},
        {"ca", "cat", "", {"cat", "ca"}},
        {"zh-CN", "zho-CN", "", {"zho", "cmn", "zh"}},
        {"zh-TW", "zho-TW", "", {"zho", "cmn", "zh"}},
        {"hr", "hbs", "HR", {"hrv", "hbs", "hr"}},
        {"cs", "ces", "", {"ces", "cs"}},
        {"da", "dan", "", {"dan", "da"}},
        {"nl", "nld", "", {"nld", "nl"}},
        {"en", "eng", "", {"eng", "en"}},
        {"et", "est", "", {"est", "et"}},
        {"tl", "tgl", "", {"tgl", "fil", "tl"}},
        {"fi", "fin", "", {"fin", "fi"}},
        {"fr", "fra", "", {"fra", "fr"}},
        {"gl", "glg", "", {"glg", "gl"}},
        {"de", "deu", "", {"deu", "de"}},
        {"el", "ell", "", {"ell", "el"}},
        {"iw", "heb", "", {"heb", "he", "iw"}},
        {"hi", "hin", "", {"hin", "hi"}},
        {"hu", "hun", "", {"hun", "hu"}},
        {"is", "isl", "", {"isl", "is"}},
        {"id", "ind", "", {"ind", "id"}},
        {"ga", "gle", "", {"gle", "ga"}},
        {"it", "ita", "", {"ita", "it"}},
        {"ja", "jpn", "", {"jpn", "ja"}},
        {"ko", "kor", "", {"kor", "ko"}},
        {"lv", "lav", "", {"lav", "lv"}},
        {"lt", "lit", "", {"lit", "lt"}},
        {"mk", "mkd", "", {"mkd", "mk"}},
        {"ms", "msa", "", {"zlm", "msa", "zsm", "ms"}},
        {"mt", "mlt", "", {"mlt", "mt"}},
        {"no", "nob", "", {"nob", "nor", "no", "nb"}},
        {"fa", "fas", "", {"fas", "fa"}},
        {"pl", "pol", "", {"pol", "pl"}},
        {"pt", "por", "BR", {"por", "pt"}},
        {"pt-PT", "por", "", {"por", "pt"}},
        {"ro", "ron", "", {"ron", "ro"}},
        {"ru", "rus", "", {"rus", "ru"}},
        {"sr", "hbs", "SR", {"srp", "hbs", "sr"}},
        {"sk", "slk", "", {"slk", "sk"}},
        {"sl", "slv", "", {"slv", "sl"}},
        {"es", "spa", "", {"spa", "es"}},
        {"sw", "swa", "", {"swh", "swa", "sw"}},
        {"sv", "swe", "", {"swe", "sv"}},
        {"th", "tha", "", {"tha", "th"}},
        {"tr", "tur", "", {"tur", "tr"}},
        {"uk", "ukr", "", {"ukr", "uk"}},
        {"vi", "vie", "", {"vie", "vi"}},
        {"cy", "cym", "", {"cym", "cy"}},
        {"yi", "yid", "", {"yid", "yi"}},
        // Not in the catalogue.
        {"bs", "hbs", "BS", {"bos", "hbs", "bs"}},
        {"nn", "nno", "", {"nno", "nn"}},
        {"eo", "epo", "", {"epo", "eo"}},
        {"oc", "oci", "", {"oci", "oc"}},
        {"ur", "urd", "", {"urd", "ur"}},
        {"eu", "eus", "", {"eus", "eu"}},
    };
    return table;
}

struct Alias {
    const char* alias;
    const char* client;
};
// Each target must be the client code of a row. rowFor calls itself with the target, and an alias
// leading back to itself without a row would recurse without end.
const Alias kAliases[] = {{"he", "iw"}, {"nb", "no"}, {"zh", "zh-CN"}, {"fil", "tl"}};

const LanguageRow* rowFor(const std::string& code) {
    for (const auto& row : rows())
        if (strcasecmp(row.client, code.c_str()) == 0) return &row;
    // Aliases are tried only after all rows, so an alias spelled like a catalogue code would have
    // no effect.
    for (const auto& alias : kAliases)
        if (strcasecmp(alias.alias, code.c_str()) == 0) return rowFor(alias.client);
    return nullptr;
}

struct Cld2Row {
    const char* cld2;
    const char* client;
};
// Matched with exact case. A code missing here is returned as it came, so the result need not be a
// code the catalogue knows.
const Cld2Row kCld2[] = {
    {"zh", "zh-CN"}, {"zh-Hant", "zh-TW"}, {"he", "iw"}, {"fil", "tl"},
    {"nb", "no"}, {"un", ""},
};
}  // namespace

std::string canonicalClientCode(const std::string& code) {
    const LanguageRow* row = rowFor(code);
    return row ? row->client : std::string();
}

std::vector<std::string> engineCodesFor(const std::string& clientCode) {
    const LanguageRow* row = rowFor(clientCode);
    if (!row) return {};
    return std::vector<std::string>(row->engineCodes.begin(), row->engineCodes.end());
}

std::string preferredVariant(const std::string& clientCode) {
    const LanguageRow* row = rowFor(clientCode);
    // An unknown code gives "" as well, just like a known language without a variant.
    return row ? row->variant : std::string();
}

std::vector<std::string> clientCodesForEngineCode(const std::string& engineCode) {
    std::vector<std::string> out;
    for (const auto& row : rows())
        for (const char* code : row.engineCodes)
            if (engineCode == code) {
                out.push_back(row.client);
                // Leaves only the inner loop: a row is added once at most, and later rows are
                // still searched, so "zho" gives zh-CN and then zh-TW.
                break;
            }
    return out;
}

bool sameLanguage(const std::string& a, const std::string& b) {
    // Comes before the table lookup so that two equal codes match even when no row has them, such
    // as "xx" and "XX".
    if (strcasecmp(a.c_str(), b.c_str()) == 0) return true;
    const LanguageRow* ra = rowFor(a);
    const LanguageRow* rb = rowFor(b);
    // One side is made a std::string so that the text is compared; two plain char pointers would
    // compare addresses.
    return ra && rb && std::string(ra->identity) == rb->identity;
}

std::string cld2CodeToClientCode(const std::string& cld2Code) {
    for (const auto& row : kCld2)
        if (cld2Code == row.cld2) return row.client;
    return cld2Code;
}

}  // namespace vlx
