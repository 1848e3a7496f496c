/*
 * Reads and writes typed values in a JUCE property set, which holds them as text. The getters fall
 * back on the key's default; the setters first read the stored text back in the value's own type
 * and write only when it differs or the key is absent. Doubles go through readDecimalNumber on
 * both paths, so JUCE's converter only sees text whose form and length have been checked.
 */
#include "SettingKeys.h"

#include <cmath>

namespace verbalynx
{
juce::String fontKey (const juce::String& englishName)
{
    return "Font_" + englishName;
}

bool getSetting (const juce::PropertySet& settings, const SettingKey<bool>& key)
{
    return settings.getBoolValue (key.name, key.defaultValue);
}

int getSetting (const juce::PropertySet& settings, const SettingKey<int>& key)
{
    return settings.getIntValue (key.name, key.defaultValue);
}

double getSetting (const juce::PropertySet& settings, const SettingKey<double>& key)
{
    double value = key.defaultValue;
    // An absent key reads as empty text, which has no digits, so it reaches the default the same
    // way as a word does.
    return readDecimalNumber (settings.getValue (key.name), value) ? value : key.defaultValue;
}

juce::String getSetting (const juce::PropertySet& settings, const SettingKey<const char*>& key)
{
    return settings.getValue (key.name, key.defaultValue);
}

bool readDecimalNumber (const juce::String& text, double& value)
{
    // Long enough for any double JUCE writes, short enough that its reader
    // never accumulates an exponent that overflows.
    constexpr int maxDigits = 40;
    constexpr int maxExponentDigits = 4;

    auto p = text.getCharPointer();
    const auto isBlank = [] (juce::juce_wchar c) { return c == ' ' || c == '\t'; };
    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };

    while (isBlank (*p))
        ++p;

    const auto start = p;

    if (*p == '-' || *p == '+')
        ++p;

    int digits = 0;

    for (; isDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isDigit (*p); ++p)
            ++digits;

    // Digits on both sides of the point count together, leading zeros included: "1.50" has three.
    // A lone sign or point has none and is refused.
    if (digits == 0 || digits > maxDigits)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '-' || *p == '+')
            ++p;

        int exponentDigits = 0;

        for (; isDigit (*p); ++p)
            ++exponentDigits;

        // "1e9999" gets past this check and is left to the finite test below; "1e10000" and a bare
        // "1e" stop here.
        if (exponentDigits == 0 || exponentDigits > maxExponentDigits)
            return false;
    }

    const auto end = p;

    while (isBlank (*p))
        ++p;

    if (! p.isEmpty())
        return false;

    const double number = juce::String (start, end).getDoubleValue();

    if (! std::isfinite (number))
        return false;

    value = number;
    return true;
}

double getFontScaleSetting (const juce::PropertySet& settings)
{
    return juce::jlimit (minimumFontScale, maximumFontScale, getSetting (settings, settingKeys::translationFontScaleFactor));
}

bool setSetting (juce::PropertySet& settings, const char* name, bool value)
{
    // The key must exist for the write to be skipped: false on an absent key is stored as "0",
    // even where the key's default is false too.
    if (settings.containsKey (name) && settings.getBoolValue (name, ! value) == value)
        return false;

    settings.setValue (name, value ? "1" : "0");
    return true;
}

bool setSetting (juce::PropertySet& settings, const char* name, int value)
{
    if (settings.containsKey (name) && settings.getIntValue (name, value) == value)
        return false;

    settings.setValue (name, juce::String (value));
    return true;
}

bool setSetting (juce::PropertySet& settings, const char* name, double value)
{
    double stored = 0.0;

    // Text that does not parse counts as different, so storing 1.0 replaces "nan" but leaves
    // "1.00" alone.
    if (settings.containsKey (name) && readDecimalNumber (settings.getValue (name), stored) && stored == value)
        return false;

    settings.setValue (name, value);
    return true;
}

bool setSetting (juce::PropertySet& settings, const char* name, const juce::String& value)
{
    if (settings.containsKey (name) && settings.getValue (name) == value)
        return false;

    settings.setValue (name, value);
    return true;
}
} // namespace verbalynx
