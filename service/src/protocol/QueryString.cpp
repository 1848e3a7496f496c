/*
 * Turns a raw query into a map of decoded parameters. parseQuery cuts at "&" and "=" first and
 * decodes each piece afterwards, so an escaped %26 or %3D stays part of its value. Each decoded
 * piece must then pass the UTF-8 check before it is stored. The first bad piece ends the parse,
 * and pairs stored before it remain in the map.
 */
#include "protocol/QueryString.h"

namespace vlx {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool percentDecode(const std::string& in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // Two more characters must follow the percent sign: "%41" has size 3 and passes at i =
            // 0, "%4" has size 2 and fails.
            if (i + 2 >= in.size()) return false;
            int hi = hexValue(in[i + 1]);
            int lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // For "%C3" this is 12 * 16 + 3 = 195, stored as one raw byte; several such bytes may
            // form one character.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return true;
}

bool isValidUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned int cp;
        // C0 and C1 are left out because they could only start overlong forms of ASCII. Stray
        // continuation bytes (80 to BF) reach the final else.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is
            // U+20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

QueryStatus parseQuery(const std::string& query, std::map<std::string, std::string>& out) {
    out.clear();
    size_t pos = 0;
    // The position may equal the size, as after the last "&" in "a=1&" or for an empty query; the
    // empty part then ends the loop with Ok.
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        if (amp == std::string::npos) amp = query.size();
        std::string part = query.substr(pos, amp - pos);
        pos = amp + 1;
        if (part.empty()) {
            if (amp == query.size()) break;
            continue;
        }
        // Only the first "=" separates, so "a=b=c" gives a the value "b=c"; a part without one
        // becomes a name with an empty value.
        size_t eq = part.find('=');
        std::string rawName = eq == std::string::npos ? part : part.substr(0, eq);
        std::string rawValue = eq == std::string::npos ? std::string() : part.substr(eq + 1);
        std::string name, value;
        if (!percentDecode(rawName, name) || !percentDecode(rawValue, value))
            return QueryStatus::BadEncoding;
        if (!isValidUtf8(name) || !isValidUtf8(value)) return QueryStatus::BadUtf8;
        // Names are compared after decoding, so "a" and "%61" count as the same parameter.
        if (!out.emplace(name, value).second) return QueryStatus::DuplicateParameter;
        if (amp == query.size()) break;
    }
    return QueryStatus::Ok;
}

const char* describe(QueryStatus status) {
    switch (status) {
        case QueryStatus::Ok: return "ok";
        case QueryStatus::BadEncoding: return "invalid percent-encoding in the query";
        case QueryStatus::BadUtf8: return "the query is not valid UTF-8";
        case QueryStatus::DuplicateParameter: return "a query parameter is given twice";
    }
    return "bad query";
}

}  // namespace vlx
