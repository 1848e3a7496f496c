#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Registers where the start-up keeps the bidi library's fribidi_log2vis entry
// point (the main window's field, null while the library is missing). Pass
// nullptr to unregister before that field goes away.
void setBidiOwner (void* const* log2VisEntryPoint);

// The visual (display) order of a text with a right-to-left base direction.
// Empty when no owner is registered, the library is missing or the call fails.
juce::String reorderForDisplay (const juce::String& text);
} // namespace verbalynx
