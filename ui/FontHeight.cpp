#include "FontHeight.h"

namespace verbalynx
{
namespace
{
bool isRightToLeftLanguage (const juce::String& englishName)
{
    for (const char* name : { "Arabic", "Persian", "Hebrew", "Urdu", "Yiddish" })
        if (englishName == name)
            return true;

    return false;
}
} // namespace

float computeFontHeight (const juce::String& interfaceLanguageName, const juce::String& fontName,
                         bool scaled, float scale)
{
    float height = 17.0f;

    if (fontName.equalsIgnoreCase ("mangal"))
        height = 22.0f;

    // Right-to-left interfaces show their text in Times New Roman, whose
    // Arabic and Hebrew glyphs are small at 17.
    if (fontName.equalsIgnoreCase ("Times New Roman") && isRightToLeftLanguage (interfaceLanguageName))
        height = 19.0f;

    if (fontName.equalsIgnoreCase ("Angsana New"))
        height = 28.0f;

    if (scaled)
        height *= scale;

    return height;
}

float glyphHeightFactorFor (const juce::String& fontName)
{
    return fontName.equalsIgnoreCase ("mangal") ? 0.85f : 1.0f;
}

float clampFontHeight (float height)
{
    // NaN (an unreadable scale setting) falls to the smallest height.
    if (! (height >= 0.1f))
        return 0.1f;

    return juce::jmin (height, 10000.0f);
}
} // namespace verbalynx
