#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's default look-and-feel: JUCE's old-school look, with the
// interface font set as its default typeface names and two values that the
// windows size their text from.
class VerbalynxLookAndFeel : public juce::LookAndFeel_V1
{
public:
    // Height of interface text (computeFontHeight of the interface font).
    float defaultFontHeight = 17.0f;
    // Factor on the height of drawn glyphs: some fonts (Mangal, Angsana New)
    // draw tall for their nominal size. Text drawing multiplies font heights by it.
    float glyphHeightFactor = 1.0f;
    juce::String text;
};
