/*
 * Checks the font height rules with fixed numbers. A base height follows from the font name and,
 * for Times New Roman, from the interface language; the scale then multiplies it if the caller
 * asks for that. The glyph height factor and the clamp are tested by themselves, each with plain
 * values and no shared state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/FontHeight.h"

using verbalynx::computeFontHeight;

TEST (FontHeight, FollowsTheFontAndTheInterfaceLanguage)
{
    // Each scaled row is the base height times the scale: Mangal gives 22 * 1.5 = 33, Times New
    // Roman under Hebrew 19 * 3 = 57, Angsana New 28 * 1.25 = 35. Font names match in any mix of
    // upper and lower case.
    const struct
    {
        const char* interfaceLanguage;
        const char* font;
        bool scaled;
        float scale;
        float expected;
    } cases[] = {
        { "English", "Arial", false, 1.0f, 17.0f },
        { "English", "MANGAL", false, 1.0f, 22.0f },
        { "German", "mangal", false, 1.0f, 22.0f },
        // Times New Roman is larger only for a right-to-left interface.
        { "Arabic", "times new roman", false, 1.0f, 19.0f },
        { "Urdu", "Times New Roman", false, 1.0f, 19.0f },
        { "Yiddish", "Times New Roman", false, 1.0f, 19.0f },
        { "English", "Times New Roman", false, 1.0f, 17.0f },
        { "Greek", "Times New Roman", false, 1.0f, 17.0f },
        { "Hebrew", "Arial", false, 1.0f, 17.0f },
        { "Thai", "Angsana New", false, 1.0f, 28.0f },
        { "Persian", "ANGSANA NEW", false, 1.0f, 28.0f },
        // The scale applies only when asked for.
        { "English", "Arial", false, 3.0f, 17.0f },
        { "English", "Arial", true, 2.0f, 34.0f },
        { "English", "Mangal", true, 1.5f, 33.0f },
        { "Hebrew", "Times New Roman", true, 3.0f, 57.0f },
        { "English", "Angsana New", true, 1.25f, 35.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (computeFontHeight (c.interfaceLanguage, c.font, c.scaled, c.scale), c.expected)
            << c.interfaceLanguage << " / " << c.font << " / " << c.scaled << " / " << c.scale;
}

TEST (FontHeight, GlyphHeightFactorShrinksOnlyMangal)
{
    EXPECT_FLOAT_EQ (verbalynx::glyphHeightFactorFor ("Mangal"), 0.85f);
    EXPECT_FLOAT_EQ (verbalynx::glyphHeightFactorFor ("mAnGaL"), 0.85f);
    EXPECT_FLOAT_EQ (verbalynx::glyphHeightFactorFor ("Arial"), 1.0f);
    EXPECT_FLOAT_EQ (verbalynx::glyphHeightFactorFor ("Angsana New"), 1.0f);
    EXPECT_FLOAT_EQ (verbalynx::glyphHeightFactorFor (""), 1.0f);
}

// The usable range is 0.1 to 10000, both for values below it, such as 0 and -5, and above it, such
// as 20000. NaN compares false with every number, so it needs its own row: it has to come out as
// the lower limit.
TEST (FontHeight, ClampsToUsableHeights)
{
    EXPECT_FLOAT_EQ (verbalynx::clampFontHeight (17.0f), 17.0f);
    EXPECT_FLOAT_EQ (verbalynx::clampFontHeight (0.1f), 0.1f);
    EXPECT_FLOAT_EQ (verbalynx::clampFontHeight (0.0f), 0.1f);
    EXPECT_FLOAT_EQ (verbalynx::clampFontHeight (-5.0f), 0.1f);
    EXPECT_FLOAT_EQ (verbalynx::clampFontHeight (20000.0f), 10000.0f);
    EXPECT_FLOAT_EQ (verbalynx::clampFontHeight (std::numeric_limits<float>::quiet_NaN()), 0.1f);
}
