/*
 * Holds the table of native language names and turns it into the texts to display. nativeNameTexts
 * walks the table once, decodes each name from UTF-8 and passes the right-to-left ones through the
 * caller's reorder function. Table order is kept throughout, because the names are matched to the
 * interface language list by position.
 */
#include "NativeLanguageNames.h"

#include "engine/LanguageTable.h"

namespace verbalynx
{
// A new language must go in at the position it has in the interface list, and the count in the
// header must grow with it: too small a count does not compile, too large a one leaves null
// pointers at the end. "Chinese Traditional" stands between Thai and Turkish, not under C; moving
// it would shift the names in between.
const NativeLanguageName nativeLanguageNames[nativeLanguageNameCount] = {
    { "Afrikaans", u8"Afrikaans" },
    { "Albanian", u8"Shqiptar" },
    { "Arabic", u8"العربية" },
    { "Belarusian", u8"Беларуская" },
    { "Bulgarian", u8"Български" },
    { "Catalan", u8"Català" },
    { "Croatian", u8"Hrvatski" },
    { "Czech", u8"Český" },
    { "Danish", u8"Danske" },
    { "Dutch", u8"Nederlands" },
    { "English", u8"English" },
    { "Estonian", u8"Eesti" },
    { "Filipino", u8"Filipino" },
    { "Finnish", u8"Suomi" },
    { "French", u8"Français" },
    { "Galician", u8"Galego" },
    { "German", u8"Deutsch" },
    { "Greek", u8"Ελληνικά" },
    { "Hebrew", u8"עברית" },
    { "Hindi", u8"हिन्दी" },
    { "Hungarian", u8"Magyar" },
    { "Icelandic", u8"Íslenska" },
    { "Indonesian", u8"Indonesia" },
    { "Irish", u8"Gaeilge" },
    { "Italian", u8"Italiano" },
    { "Japanese", u8"日本語" },
    { "Kiswahili", u8"Kiswahili" },
    { "Korean", u8"한국의" },
    { "Latvian", u8"Latvijas" },
    { "Lithuanian", u8"Lietuvos" },
    { "Macedonian", u8"Македонски" },
    { "Malay", u8"Melayu" },
    { "Maltese", u8"Malti" },
    { "Norwegian", u8"Norsk" },
    { "Persian", u8"فارسی" },
    { "Polish", u8"Polski" },
    { "Portuguese", u8"Português" },
    { "Portuguese Portugal", u8"Português Portugal" },
    { "Romanian", u8"Română" },
    { "Russian", u8"Русский" },
    { "Serbian", u8"Српски" },
    { "Simplified Chinese", u8"简体中文" },
    { "Slovak", u8"Slovenský" },
    { "Slovenian", u8"Slovenski" },
    { "Spanish", u8"Español" },
    { "Swedish", u8"Svenska" },
    { "Thai", u8"ภาษาไทย" },
    { "Chinese Traditional", u8"繁體中文" },
    { "Turkish", u8"Türk" },
    { "Ukrainian", u8"Український" },
    { "Vietnamese", u8"Việt" },
    { "Welsh", u8"Cymru" },
    { "Yiddish", u8"ייִדיש" },
};

juce::StringArray nativeNameTexts (const std::function<juce::String (const juce::String&)>& reorder)
{
    juce::StringArray texts;

    for (const auto& name : nativeLanguageNames)
    {
        auto text = juce::String::fromUTF8 (name.nativeName);

        // An empty std::function compares equal to nullptr; calling it would throw, so without one
        // the names stay in logical order.
        if (isRightToLeftLanguage (name.englishName) && reorder != nullptr)
        {
            const auto visual = reorder (text);

            if (visual.isNotEmpty())
                text = visual;
        }

        // Added whether or not reordering worked, so text i still belongs to table entry i.
        texts.add (text);
    }

    return texts;
}
} // namespace verbalynx
