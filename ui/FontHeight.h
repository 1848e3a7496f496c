#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The font height every window uses for a font: some scripts need larger
// glyphs to stay legible at the program's sizes. Font names are compared
// without case. With `scaled` the height is multiplied by `scale` (the
// bubble's "TranslationFontScaleFactor").
float computeFontHeight (const juce::String& interfaceLanguageName, const juce::String& fontName,
                         bool scaled, float scale);

// The look-and-feel's glyph height factor while text in `fontName` is drawn:
// Mangal's glyphs sit high in their cell and are drawn smaller.
float glyphHeightFactorFor (const juce::String& fontName);

// Heights a font accepts; anything outside is clamped.
float clampFontHeight (float height);
} // namespace verbalynx
