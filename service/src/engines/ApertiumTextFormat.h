#pragma once
#include <string>

namespace vlx {

// Apertium's plain-text format for one text, written and read the way its
// own txt deformatter and reformatter (apertium-destxt, apertium-retxt) do,
// so a translation is exactly what `apertium -u` makes of the text. Those
// two programs read to the end of their input, so a resident pipeline
// cannot use them; these functions take their place.
//
// Deformatting:
// - a backslash goes before each of []{}^$/\@<>;
// - a run of spaces and tildes is a format blank ("[  ]", "[~]"), except a
//   single space, which stays plain text: the stages pass blanks through
//   untouched, so a tilde survives (post-generation would eat a plain one);
// - the text ends with a period and an empty blank (".[]"), which tells the
//   tagger and transfer that the sentence ends there; a run of spaces and
//   tildes at the very end follows it;
// - control characters become spaces first (NUL is the pipeline's flush
//   mark, and the client normalises its input the same way).
std::string deformatText(const std::string& text);

// Reformatting: blanks give back their content, escapes are undone, and the
// period that deformatting added (".[]") is dropped with its blank.
std::string reformatText(const std::string& stream);

}  // namespace vlx
