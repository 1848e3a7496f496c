#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The one white-space rule of the text functions, the same in every build:
// the characters with Unicode's White_Space property (ASCII tab to carriage
// return, space, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000). The C library's rule differs between the builds,
// and under mingw it cuts a character to 16 bits first, so that ideographs
// above U+FFFF would count as white space and be lost.
bool isWhiteSpace (juce::juce_wchar ch) noexcept;

// The text without white space (by the rule above) at its start and end.
juce::String trimWhiteSpace (const juce::String& text);
} // namespace verbalynx
