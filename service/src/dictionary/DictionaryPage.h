#pragma once
#include <string>
#include <vector>

namespace vlx {

std::string htmlEscape(const std::string& text);

// A meaning as the client reads it: it copies the text of an entry up to the
// next "<" and decodes no entities, so only "<" is escaped (a browser shows
// the page the same); line breaks and tabs become spaces.
std::string meaningText(const std::string& meaning);

// The dictionary answer page. The client reads it by markers: the
// class "dct-elb" opens the entry list, each meaning is the text of one
// span of class "dct-tt" whose closing tag is followed directly by a line
// feed. Without meanings the page carries no "dct-elb" at all.
std::string dictionaryPage(const std::string& word, const std::vector<std::string>& meanings);

// Caps applied before the page is built: the client keeps at most 254
// characters per line, and a long list helps nobody in a bubble.
const size_t kMaxMeanings = 24;
const size_t kMaxMeaningBytes = 240;

// Cuts at a UTF-8 character boundary.
std::string truncateUtf8(const std::string& text, size_t maxBytes);

}  // namespace vlx
