#include "SettingKeys.h"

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
    return settings.getDoubleValue (key.name, key.defaultValue);
}

juce::String getSetting (const juce::PropertySet& settings, const SettingKey<const char*>& key)
{
    return settings.getValue (key.name, key.defaultValue);
}

bool setSetting (juce::PropertySet& settings, const char* name, bool value)
{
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
    if (settings.containsKey (name) && settings.getDoubleValue (name, value) == value)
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
