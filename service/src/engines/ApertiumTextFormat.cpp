/*
 * Converts a text to Apertium's stream format and back, one pass each way, without keeping state
 * between calls. deformatText() escapes reserved characters and wraps blank runs; reformatText()
 * undoes both on the translated stream.
 */
#include "engines/ApertiumTextFormat.h"

#include <cstring>

namespace vlx {

namespace {
// strchr also matches the terminating NUL, so '\0' has to be excluded explicitly.
bool isEscaped(char c) { return c != '\0' && std::strchr("[]{}^$/\\@<>", c) != nullptr; }
bool isBlankCharacter(char c) { return c == ' ' || c == '~'; }

void appendRun(std::string& out, const std::string& run) {
    if (run == " ")
        out += run;
    else
        out += "[" + run + "]";
}
}  // namespace

// "a  b" becomes "a[  ]b.[]", and "Hi [x] " becomes "Hi \[x\].[] ". An empty text still yields
// ".[]".
std::string deformatText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool control = c < 0x20 || c == 0x7F;
        if (control || isBlankCharacter(static_cast<char>(c))) {
            std::string run;
            for (; i < text.size(); ++i) {
                unsigned char r = static_cast<unsigned char>(text[i]);
                if (r < 0x20 || r == 0x7F)
                    run.push_back(' ');
                else if (isBlankCharacter(static_cast<char>(r)))
                    run.push_back(static_cast<char>(r));
                else
                    break;
            }
            if (i == text.size()) {
                // The sentence end goes before the trailing run.
                out += ".[]";
                appendRun(out, run);
                return out;
            }
            appendRun(out, run);
            continue;
        }
        if (isEscaped(static_cast<char>(c))) out.push_back('\\');
        out.push_back(static_cast<char>(c));
        ++i;
    }
    out += ".[]";
    return out;
}

std::string reformatText(const std::string& stream) {
    std::string out;
    out.reserve(stream.size());
    for (size_t i = 0; i < stream.size(); ++i) {
        char c = stream[i];
        // Escapes are tested first, so an escaped bracket is output as text and not taken for a
        // delimiter. A backslash before any other character is kept. In "Hi..[]" only the second
        // period precedes "[]", so the result is "Hi.".
        if (c == '\\' && i + 1 < stream.size() && isEscaped(stream[i + 1])) {
            out.push_back(stream[++i]);
        } else if (c == '.' && stream.compare(i + 1, 2, "[]") == 0) {
            ++i;  // the added sentence end; its empty blank goes with it
            ++i;
        } else if (c != '[' && c != ']') {
            // Brackets that are not escaped delimit blanks, whose content stays.
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace vlx
