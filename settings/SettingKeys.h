#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// One key of the settings file with the type it is stored as and the value
// that an absent key stands for.
template <typename Value>
struct SettingKey
{
    const char* name;
    Value defaultValue;
};

// Every key of Settings.txt. Keys whose default depends on the running
// program (the interface language, the language codes, the executable path,
// the fonts) are plain names; the caller supplies their default.
namespace settingKeys
{
    // Interface language by English name; defaults to the system's language.
    inline constexpr const char* uiLanguage = "UILanguage";
    inline constexpr SettingKey<double> translationFontScaleFactor { "TranslationFontScaleFactor", 1.0 };
    inline constexpr SettingKey<bool> showInfoAtStart { "ShowInfoAtStart", true };
    inline constexpr SettingKey<bool> useGoogleDictionary { "UseGoogleDictionary", true };
    // These two form one three-way choice on the translation page; the store
    // does not enforce it.
    inline constexpr SettingKey<bool> copyTranslatedTextToClipboard { "CopyTranslatedTextToClipboard", true };
    inline constexpr SettingKey<bool> substituteSelectedTextWithTranslation { "SubstituteSelectedTextWithTranslation", false };
    // Languages as service codes; the default source is the automatic entry,
    // the default target the language named like the interface.
    inline constexpr const char* sourceLanguage = "Internal_SourceLanguageKey";
    inline constexpr const char* targetLanguage = "Internal_TargetLanguageKey";
    inline constexpr SettingKey<int> hotkeyIndex { "HotkeyIndex", 1 };
    inline constexpr SettingKey<int> timeoutDetection { "TimeoutDetection", 500 }; // milliseconds

    inline constexpr SettingKey<bool> useProxyServer { "UseProxyServer", false };
    inline constexpr SettingKey<bool> proxyServerRequiresAuthentication { "ProxyServerRequiresAuthentication", false };
    inline constexpr SettingKey<const char*> proxyServer { "Proxyserver", "" };
    inline constexpr SettingKey<const char*> port { "Port", "" };
    inline constexpr SettingKey<const char*> username { "Username", "" };
    // Stored protected for the current user; read and write it through
    // PasswordSetting.h only.
    inline constexpr const char* password = "Password";

    inline constexpr SettingKey<bool> startWithWindows { "Internal_StartWithWindows", false };
    // Defaults to the full path of the running executable.
    inline constexpr const char* lastFileLocation = "Internal_LastFileLocation";
    inline constexpr SettingKey<bool> justRestartedMyself { "Internal_JustRestartedMyself", false };
    inline constexpr SettingKey<bool> justUpdatedMyself { "Internal_JustUpdatedMyself", false };
    inline constexpr SettingKey<int> popUpX { "Internal_PopUpX", -1 }; // -1: no remembered position
    inline constexpr SettingKey<int> popUpY { "Internal_PopUpY", -1 };
    inline constexpr SettingKey<bool> defaultFontsShouldBeOverwritten { "DefaultFontsShouldBeOverwritten", false };
    // The service's base address ("https://host[:port][/path]"); absent or
    // empty: the build's addresses. Only read, never written; no page shows it.
    inline constexpr const char* serviceAddress = "ServiceAddress";
} // namespace settingKeys

// "Font_" followed by a language's English name; defaults to its built-in font.
juce::String fontKey (const juce::String& englishName);

//==============================================================================
// Typed access with the file's encodings: booleans "1"/"0" (read as true when
// the text's integer value is not 0), integers and the double as decimal text.
// An absent key gives the default, and so does a double that is not a finite
// decimal number (readDecimalNumber below).
bool getSetting (const juce::PropertySet& settings, const SettingKey<bool>& key);
int getSetting (const juce::PropertySet& settings, const SettingKey<int>& key);
double getSetting (const juce::PropertySet& settings, const SettingKey<double>& key);
juce::String getSetting (const juce::PropertySet& settings, const SettingKey<const char*>& key);

// "TranslationFontScaleFactor" as the program uses it: the slider's range,
// 1.0 to 3.0. A hand-edited number outside it is brought into it; a value
// that is not a finite decimal number ("nan", "inf", "1e9999", words) gives
// the default 1.0. The text is checked before JUCE's number reader sees it,
// which would read "nan" and overflow on a huge exponent.
inline constexpr double minimumFontScale = 1.0;
inline constexpr double maximumFontScale = 3.0;
double getFontScaleSetting (const juce::PropertySet& settings);

// Reads a plain decimal number: optional blanks, an optional sign, digits
// with an optional decimal point, an optional exponent, optional blanks.
// False (value untouched) for anything else and for a number too large for
// a double.
bool readDecimalNumber (const juce::String& text, double& value);

// Each setter stores the value only when the key is absent or holds a
// different value as read back in its type ("2" is already true, "1.00" is
// already 1.0), so an unchanged value never schedules a write of the file.
// True when something was stored.
bool setSetting (juce::PropertySet& settings, const char* name, bool value);
bool setSetting (juce::PropertySet& settings, const char* name, int value);
bool setSetting (juce::PropertySet& settings, const char* name, double value);
bool setSetting (juce::PropertySet& settings, const char* name, const juce::String& value);

// Spelled out so that a string literal does not pick the bool overload.
inline bool setSetting (juce::PropertySet& settings, const char* name, const char* value)
{
    return setSetting (settings, name, juce::String (value));
}
} // namespace verbalynx
