/*
 * Builds the HTML answer for one word. The word is fully escaped for the title and the heading,
 * while meanings get the lighter escaping that the client's marker search needs. dictionaryPage()
 * applies no limits itself, so callers shorten the list and its texts beforehand.
 */
#include "dictionary/DictionaryPage.h"

namespace vlx {

std::string htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '\r':
            case '\n':
            case '\t': out.push_back(' '); break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string meaningText(const std::string& meaning) {
    std::string out;
    out.reserve(meaning.size());
    for (char c : meaning) {
        if (c == '<')
            out += "&lt;";
        else if (c == '\r' || c == '\n' || c == '\t')
            out.push_back(' ');
        else
            out.push_back(c);
    }
    return out;
}

std::string truncateUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[cut] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut
    // would split a character, so it moves back. For the bytes 61 C3 A9 and a limit of 2, the cut
    // goes from 2 to 1 and only "a" remains.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

std::string dictionaryPage(const std::string& word, const std::vector<std::string>& meanings) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
    out += htmlEscape(word);
    out += "</title></head>\n<body>\n<h1>";
    out += htmlEscape(word);
    out += "</h1>\n";
    if (meanings.empty()) {
        out += "<p>No dictionary entries.</p>\n";
    } else {
        out += "<div class=\"dct-elb\">\n";
        for (const auto& meaning : meanings) {
            out += "<span class=\"dct-tt\">";
            out += meaningText(meaning);
            out += "</span>\n";
        }
        out += "</div>\n";
    }
    out += "</body></html>\n";
    return out;
}

}  // namespace vlx
