#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The text the bubble shows, decided without any window or font code.
namespace verbalynx
{
// The line below the text that names the detected language: the localised
// "Original in", a space and the language's name. Right-to-left interface
// texts are already in display order, so for such an interface the name goes
// on the left, where a reader from the right comes to it last.
juce::String originalInLine (const juce::String& originalIn, const juce::String& languageName,
                             bool interfaceRightToLeft);

// The width of a run of text in the bubble's font, in pixels.
using TextWidthOf = std::function<float (const juce::String&)>;

// The text with every word wider than maxWidth cut into pieces that fit,
// each piece on a line of its own, so that a long word (a URL, a code, a
// language without spaces) wraps like the rest of the text instead of
// widening the bubble beyond the screen. Only line feeds are added; words
// that fit, white space and line breaks stay as they are.
juce::String breakOverlongWords (const juce::String& text, float maxWidth, const TextWidthOf& widthOf);
} // namespace verbalynx
