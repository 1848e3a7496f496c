#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// What the translation bubble reads and writes of the window that owns it:
// the settings, the catalogues' answers about the current languages, the
// "bubble shown" flag and the look-and-feel's glyph height factor. The main
// window implements it by forwarding to its fields.
class BubbleOwner
{
public:
    virtual ~BubbleOwner() = default;

    // The settings store: "TranslationFontScaleFactor", "Internal_PopUpX",
    // "Internal_PopUpY".
    virtual juce::PropertySet& bubbleSettings() = 0;

    // English name of the interface language ("UILanguage").
    virtual juce::String interfaceLanguageName() const = 0;
    // Font of the interface language (CUILanguages::interfaceFontName).
    virtual juce::String interfaceFontName() const = 0;
    // Interface texts are then in display order (CUILanguages::isInterfaceRightToLeft).
    virtual bool isInterfaceRightToLeft() const = 0;

    // Of the translation language catalogue: the current target's font and
    // direction, and the lookup of a detected language.
    virtual juce::String targetFontName() const = 0;
    virtual bool isTargetRightToLeft() const = 0;
    virtual int indexOfCode (const juce::String& code) const = 0;   // -1 when unknown
    virtual juce::String languageDisplayName (int index) const = 0;

    // The owner's record of whether the bubble is on the screen; the keyboard
    // hook turns Escape into the hide command while it is set.
    virtual void setBubbleShown (bool shown) = 0;

    // The look-and-feel's glyph height factor, switched while the bubble
    // draws text in the target language's font.
    virtual float glyphHeightFactor() const = 0;
    virtual void setGlyphHeightFactor (float factor) = 0;
};
} // namespace verbalynx
