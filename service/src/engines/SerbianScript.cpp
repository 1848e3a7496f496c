#include "engines/SerbianScript.h"

#include <cstdint>
#include <vector>

#include "util/Utf8.h"

namespace vlx {

namespace {
// One code point and where its bytes are in the text.
struct CodePoint {
    uint32_t value;
    size_t begin, end;
};

// Splits UTF-8 into code points; a byte that does not start a valid sequence
// stands for itself (and is copied back unchanged).
std::vector<CodePoint> decode(const std::string& s) {
    std::vector<CodePoint> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t value = extra == 0 ? c : c & (0x3Fu >> extra);
        bool valid = i + extra < s.size();
        for (size_t k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(s[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3Fu);
        }
        if (!valid) extra = 0, value = 0xFFFD;
        out.push_back({value, i, i + 1 + extra});
        i += 1 + extra;
    }
    return out;
}

bool isWordCharacter(uint32_t cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
           (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) ||  // Latin with accents
           (cp >= 0x370 && cp <= 0x58F) ||                           // Greek, Cyrillic, Armenian
           (cp >= 0x1E00 && cp <= 0x1EFF);                           // more accented Latin
}

uint32_t toLower(uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp == 0x10C || cp == 0x106 || cp == 0x110 || cp == 0x160 || cp == 0x17D) return cp + 1;  // ČĆĐŠŽ
    return cp;
}

bool isUpper(uint32_t cp) { return toLower(cp) != cp; }

// A lower-case letter of Serbian Latin -> its lower-case Cyrillic letter; 0 for others.
uint32_t cyrillicOf(uint32_t lower) {
    static const struct {
        uint32_t latin, cyrillic;
    } letters[] = {
        {'a', 0x430}, {'b', 0x431}, {'c', 0x446}, {0x10D, 0x447}, {0x107, 0x45B}, {'d', 0x434},
        {0x111, 0x452}, {'e', 0x435}, {'f', 0x444}, {'g', 0x433}, {'h', 0x445}, {'i', 0x438},
        {'j', 0x458}, {'k', 0x43A}, {'l', 0x43B}, {'m', 0x43C}, {'n', 0x43D}, {'o', 0x43E},
        {'p', 0x43F}, {'r', 0x440}, {'s', 0x441}, {0x161, 0x448}, {'t', 0x442}, {'u', 0x443},
        {'v', 0x432}, {'z', 0x437}, {0x17E, 0x436},
    };
    for (const auto& letter : letters)
        if (letter.latin == lower) return letter.cyrillic;
    return 0;
}

// The Cyrillic letter of the digraph lj, nj or dž starting at word[i]; 0 when none does.
uint32_t digraphAt(const std::vector<CodePoint>& word, size_t i) {
    if (i + 1 >= word.size()) return 0;
    uint32_t first = toLower(word[i].value), second = toLower(word[i + 1].value);
    if (first == 'l' && second == 'j') return 0x459;    // љ
    if (first == 'n' && second == 'j') return 0x45A;    // њ
    if (first == 'd' && second == 0x17E) return 0x45F;  // џ
    return 0;
}

uint32_t upperCyrillic(uint32_t lower) { return lower >= 0x450 ? lower - 0x50 : lower - 0x20; }

void appendWord(const std::string& text, const std::vector<CodePoint>& word, std::string& out) {
    if (word.empty()) return;
    bool serbian = true;
    for (const auto& cp : word) serbian = serbian && cyrillicOf(toLower(cp.value)) != 0;
    if (!serbian) {
        out.append(text, word.front().begin, word.back().end - word.front().begin);
        return;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        bool upper = isUpper(word[i].value);
        uint32_t letter = digraphAt(word, i);
        if (letter)
            ++i;  // "Lj" and "LJ" are one capital letter, "lj" one small letter
        else
            letter = cyrillicOf(toLower(word[i].value));
        appendUtf8(upper ? upperCyrillic(letter) : letter, out);
    }
}
}  // namespace

std::string serbianLatinToCyrillic(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    std::vector<CodePoint> word;
    for (const auto& cp : decode(utf8)) {
        if (isWordCharacter(cp.value)) {
            word.push_back(cp);
            continue;
        }
        appendWord(utf8, word, out);
        word.clear();
        out.append(utf8, cp.begin, cp.end - cp.begin);
    }
    appendWord(utf8, word, out);
    return out;
}

}  // namespace vlx
