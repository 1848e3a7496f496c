/*
 * Finds dictionary entries by headword and picks the installed dictionary for a pair of client
 * languages. FreeDictLibrary scans its folder once, in the constructor, and settles there which
 * dictionary serves which pair; the files are read later, on the first forPair() or in preload().
 * A loaded FreeDictDictionary keeps its sorted index in memory and fetches entry texts through
 * DictZipReader. Index words and looked-up words pass through the same normaliseHeadword(), which
 * is what makes them comparable. lookup() returns raw entries, and meaningsOfEntry() turns one
 * into displayable lines.
 */
#include "dictionary/FreeDictDictionary.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <locale.h>
#include <regex>
#include <sstream>
#include <wctype.h>

#include "protocol/LanguageCodes.h"
#include "util/Log.h"
#include "util/Utf8.h"

namespace vlx {

namespace {
// Reads one UTF-8 sequence (input already validated); returns its length.
size_t decodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length and the top bits, each further byte adds six: C3 A9 becomes
    // (3 << 6) | 0x29 = 0xE9.
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > s.size()) {
        // A sequence cut off by the end of the string yields the replacement character and a
        // length of 1, so the caller's loop still advances.
        cp = 0xFFFD;
        return 1;
    }
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return len;
}

locale_t utf8Locale() {
    // A private locale object: case mapping without touching the global locale.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

// Changing these rules affects index and queries alike, since load() and lookup() both depend on
// them. "  Ice-Cream  (Soda) " becomes "icecream soda": the hyphen and brackets vanish without
// leaving a space.
std::string normaliseHeadword(const std::string& utf8) {
    locale_t loc = utf8Locale();
    std::string out;
    bool pendingSpace = false;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp;
        i += decodeUtf8(utf8, i, cp);
        wint_t wc = static_cast<wint_t>(cp);
        bool space = loc ? iswspace_l(wc, loc) : (cp == ' ' || cp == '\t' || cp == '\n');
        if (space) {
            // A space is only remembered here and written before the next kept character, so
            // leading and trailing ones never reach the result.
            pendingSpace = !out.empty();
            continue;
        }
        bool keep = loc ? iswalnum_l(wc, loc) : (cp >= 0x80 || isalnum(static_cast<int>(cp)));
        if (!keep) continue;
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        appendUtf8(loc ? static_cast<uint32_t>(towlower_l(wc, loc)) : cp, out);
    }
    return out;
}

bool decodeIndexNumber(const std::string& digits, uint64_t& value) {
    value = 0;
    // Ten digits carry 60 bits, so the value cannot overflow 64.
    if (digits.empty() || digits.size() > 10) return false;
    for (char c : digits) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else return false;
        // "Ck" is 2 * 64 + 36 = 164.
        value = value * 64 + static_cast<uint64_t>(d);
    }
    return true;
}

namespace {
// "1. Haus" -> "Haus"
std::string dropSenseNumber(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // The number must be followed by a dot and white space, so "3.5 kg" stays whole. The length
    // test comes first because t[i + 1] is read after it.
    if (i == 0 || i + 1 >= t.size() || t[i] != '.' || (t[i + 1] != ' ' && t[i + 1] != '\t')) return t;
    return trimmed(t.substr(i + 1));
}

// "Haus <neut>" -> "Haus (neut)"; "<>" disappears; white space collapsed.
std::string cleanMeaning(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '<') {
            size_t close = t.find('>', i + 1);
            // Only the innermost bracket pair counts as a tag: in "a < b <c>" the first "<" meets
            // another one before the ">" and is copied as it is, giving "a < b (c)". When no
            // further "<" exists, find returns npos, which is greater than close.
            if (close != std::string::npos && t.find('<', i + 1) > close) {
                if (close > i + 1) out += "(" + t.substr(i + 1, close - i - 1) + ")";
                i = close;
                continue;
            }
        }
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
            continue;
        }
        out.push_back(c);
    }
    return trimmed(out);
}
}  // namespace

std::vector<std::string> meaningsOfEntry(const std::string& entry) {
    std::vector<std::string> out;
    size_t pos = entry.find('\n');  // the first line is headword and pronunciation
    // pos stands on the line feed before the line to read. An entry without one has no meanings.
    while (pos != std::string::npos && pos < entry.size()) {
        size_t next = entry.find('\n', pos + 1);
        std::string t = trimmed(entry.substr(pos + 1, next == std::string::npos ? std::string::npos
                                                                                : next - pos - 1));
        pos = next;
        // Tested on the trimmed line, before the sense number is dropped and tags are rewritten.
        if (t.empty() || t[0] == '"' || startsWith(t, "Note:") || startsWith(t, "Synonym") ||
            startsWith(t, "see:") || startsWith(t, "See also:"))
            continue;
        t = cleanMeaning(dropSenseNumber(t));
        if (!t.empty()) out.push_back(t);
    }
    return out;
}

// Reads lines of headword, offset and length separated by tabs, sorts them, then opens the data
// file. Lines with fewer than two tabs are skipped, but an undecodable number fails the whole
// load. A failed load can leave entries behind, so the object should then be discarded, as
// FreeDictLibrary does.
bool FreeDictDictionary::load(const std::string& indexPath, const std::string& dictPath,
                              std::string& error) {
    std::ifstream in(indexPath, std::ios::binary);
    if (!in) {
        error = "cannot read " + indexPath;
        return false;
    }
    std::string line;
    size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        std::string word = normaliseHeadword(line.substr(0, tab1));
        // "00databaseinfo" and friends describe the file, not words.
        if (word.empty() || startsWith(word, "00database")) continue;
        Entry entry{};
        // Trimming removes the carriage return of a CRLF file, which would not decode as a digit.
        std::string lengthDigits = trimmed(line.substr(tab2 + 1));
        if (!decodeIndexNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), entry.offset) ||
            !decodeIndexNumber(lengthDigits, entry.length)) {
            error = indexPath + ":" + std::to_string(lineNumber) + ": bad offset or length";
            return false;
        }
        // Headwords are packed into one string and addressed by position, because pointers would
        // dangle when words_ grows.
        entry.wordOffset = static_cast<uint32_t>(words_.size());
        entry.wordLength = static_cast<uint32_t>(word.size());
        words_ += word;
        entries_.push_back(entry);
    }
    auto key = [this](const Entry& e) {
        return std::string_view(words_.data() + e.wordOffset, e.wordLength);
    };
    // Stable, so entries with the same headword keep their index order, which lookup() passes on.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    return data_.open(dictPath, error);
}

std::vector<std::string> FreeDictDictionary::lookup(const std::string& word) {
    std::vector<std::string> out;
    std::string wanted = normaliseHeadword(word);
    if (wanted.empty()) return out;
    auto key = [this](const Entry& e) {
        return std::string_view(words_.data() + e.wordOffset, e.wordLength);
    };
    // The search compares bytes just as the sort did; equal headwords lie side by side from here
    // on.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), wanted,
                               [&](const Entry& e, const std::string& w) { return key(e) < w; });
    for (; it != entries_.end() && key(*it) == wanted; ++it) {
        std::string text;
        // An entry whose text cannot be read is left out and the others are still returned.
        if (data_.read(it->offset, it->length, text)) out.push_back(std::move(text));
    }
    return out;
}

// A folder that cannot be opened gives an empty library, not an error. Only the index file is
// looked for here; a missing data file shows when the dictionary is loaded.
FreeDictLibrary::FreeDictLibrary(std::string folder) : folder_(std::move(folder)) {
    static const std::regex name("^freedict-([a-z]{3})-([a-z]{3})\\.index$");
    if (DIR* dir = opendir(folder_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::smatch m;
            std::string file = entry->d_name;
            if (std::regex_match(file, m, name)) installed_.push_back(m[1].str() + "-" + m[2].str());
        }
        closedir(dir);
    }
    std::sort(installed_.begin(), installed_.end());
    // Each client pair gets the dictionary named with its most specific
    // codes ("nob" before "nor"); one client code may have several names.
    auto rank = [](const std::string& client, const std::string& code) {
        auto codes = engineCodesFor(client);
        // The position in the client's code list, 0 being the best; a code that is not listed gets
        // the list's length.
        return static_cast<size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
    };
    std::map<std::pair<std::string, std::string>, size_t> ranks;
    for (const auto& dictionary : installed_) {
        std::string from = dictionary.substr(0, 3), to = dictionary.substr(4, 3);
        for (const auto& s : clientCodesForEngineCode(from))
            for (const auto& t : clientCodesForEngineCode(to)) {
                if (sameLanguage(s, t)) continue;
                size_t r = rank(s, from) + rank(t, to);
                auto key = std::make_pair(s, t);
                auto it = ranks.find(key);
                // The lower sum of both ranks wins. On a tie the earlier name stays, and since
                // installed_ is sorted the choice does not depend on directory order.
                if (it != ranks.end() && it->second <= r) continue;
                ranks[key] = r;
                byPair_[key] = dictionary;
            }
    }
}

bool FreeDictLibrary::preload(const std::vector<std::string>& names, std::string& error) {
    for (const auto& name : names)
        if (!load(name, error)) return false;
    return true;
}

std::shared_ptr<FreeDictDictionary> FreeDictLibrary::load(const std::string& name,
                                                          std::string& error) {
    // Loads run one at a time and outside the map's lock, so a lookup in a
    // loaded dictionary never waits for another one being read.
    std::lock_guard<std::mutex> loading(loadMutex_);
    {
        // Callers that waited on loadMutex_ for the same dictionary find it here and do not read
        // it again. loadMutex_ is taken before mutex_; keep that order.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = loaded_.find(name);
        if (it != loaded_.end()) return it->second;
    }
    if (std::find(installed_.begin(), installed_.end(), name) == installed_.end()) {
        error = "dictionary " + name + " is not installed in " + folder_;
        return nullptr;
    }
    auto dictionary = std::make_shared<FreeDictDictionary>();
    std::string base = folder_ + "/freedict-" + name;
    if (!dictionary->load(base + ".index", base + ".dict.dz", error)) return nullptr;
    VLX_INFO("freedict: loaded %s (%zu headwords)", name.c_str(), dictionary->headwordCount());
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_[name] = dictionary;
    return dictionary;
}

// Needs no lock, because byPair_ does not change after construction.
std::string FreeDictLibrary::nameFor(const std::string& source, const std::string& target) const {
    auto it = byPair_.find({canonicalClientCode(source), canonicalClientCode(target)});
    return it == byPair_.end() ? std::string() : it->second;
}

std::shared_ptr<FreeDictDictionary> FreeDictLibrary::forPair(const std::string& source,
                                                             const std::string& target,
                                                             std::string& error) {
    // For a pair without a dictionary, error is left untouched, which tells that case from a
    // failed load.
    std::string name = nameFor(source, target);
    if (name.empty()) return nullptr;
    return load(name, error);
}

std::shared_ptr<FreeDictDictionary> FreeDictLibrary::loadedForPair(const std::string& source,
                                                                   const std::string& target,
                                                                   bool& installed) {
    std::string name = nameFor(source, target);
    installed = !name.empty();
    if (!installed) return nullptr;
    // Takes only mutex_, which load() holds just for map access and not while reading files.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second;
}

std::vector<LanguagePair> FreeDictLibrary::pairs() const {
    std::vector<LanguagePair> out;
    for (const auto& entry : byPair_) out.push_back({entry.first.first, entry.first.second});
    return out;
}

}  // namespace vlx
