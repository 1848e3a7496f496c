#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Whether the text of a settings file may be given to JUCE's XML reader.
// That reader loops for ever on a processing instruction ("<?...?>") that is
// followed by text inside an element, and the program would hang at every
// start. The program itself writes "<?" only in the XML declaration, so any
// "<?" after the start of the root element marks a file edited by hand,
// which is then treated like any other file that cannot be read.
bool isSafeForXmlReader (const juce::String& text);
} // namespace verbalynx
