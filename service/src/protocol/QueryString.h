#pragma once
#include <map>
#include <string>

namespace vlx {

enum class QueryStatus { Ok, BadEncoding, BadUtf8, DuplicateParameter };

// Decodes %XX escapes ("+" stands for a space, as in form encoding).
// Returns false on a truncated or non-hex escape.
bool percentDecode(const std::string& in, std::string& out);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& s);

// Splits "a=1&b=2" into decoded name/value pairs. Every value must be valid
// UTF-8 after decoding; a name given twice is refused so that a request
// cannot carry two different keys or texts.
QueryStatus parseQuery(const std::string& query, std::map<std::string, std::string>& out);

const char* describe(QueryStatus status);

}  // namespace vlx
