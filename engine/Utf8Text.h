#pragma once

#include <cstddef>
#include <string>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Decodes bytes from outside the program (an HTTP body) as UTF-8 text,
// stopping at the first zero byte. Malformed sequences become U+FFFD: JUCE's
// own UTF-8 constructors trust their input and must never see such bytes.
juce::String textFromUtf8Bytes (const void* bytes, size_t size);

// A text as code points, for rules that count characters (juce::String
// indexes by walking its UTF-8), and back.
std::u32string codePointsOf (const juce::String& text);
juce::String textFromCodePoints (const std::u32string& codePoints);
} // namespace verbalynx
