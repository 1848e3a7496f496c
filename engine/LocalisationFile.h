#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace verbalynx
{
// A parsed localisation file:
//
//   language: <English name>
//   countries: <codes separated by spaces>
//
//   "<German source text>" = "<translation>"
//
// Inside the quotes a backslash escapes a double quote, an apostrophe, t, r
// and n; any other backslash stands for itself. Lines with an empty source or
// translation are ignored; a source text given twice takes the later line.
struct LocalisationFile
{
    juce::String languageName;
    juce::StringArray countryCodes;
    // Source text -> translation, keys case-sensitive, in first-seen order.
    juce::StringPairArray translations;
    // 1-based numbers of lines that are neither header, blank nor a well-formed
    // text line. They are skipped; the file's other lines still count.
    juce::Array<int> unreadableLines;
};

// Parses the text of a localisation file. A leading byte order mark is
// skipped so that it cannot hide the header.
LocalisationFile parseLocalisationFile (const juce::String& text);

// Decodes the bytes of a localisation file as UTF-8, exactly as many as there
// are. Returns false (and an empty text) when the bytes are not valid UTF-8
// or contain a NUL, so that a damaged file shows the source texts instead of
// a half-read one.
bool decodeLocalisationBytes (const juce::MemoryBlock& bytes, juce::String& text);

// Builds JUCE mappings holding exactly the given pairs, ready for
// LocalisedStrings::setCurrentMappings (keys matched case-sensitively).
std::unique_ptr<juce::LocalisedStrings> makeLocalisedStrings (const juce::StringPairArray& translations);
} // namespace verbalynx
