#pragma once
#include <string>

namespace vlx {

// Serbian in the Cyrillic alphabet from the Latin one (Gaj's to Vuk's
// letters, one to one, with lj, nj and dž as single letters). Apertium
// generates Serbian in Latin letters; the client's "sr" is Serbian as its
// language list names it, "Српски", in Cyrillic.
//
// Only words spelled entirely with the 30 letters of Serbian Latin are
// converted. Words with q, w, x, y or other accented letters (names, foreign
// or unknown words the engine passed through) stay as written, as do digits
// and punctuation. Words where lj, nj or dž span a prefix boundary
// ("injekcija") come out with the digraph letter.
std::string serbianLatinToCyrillic(const std::string& utf8);

}  // namespace vlx
