/*
 * Holds the constant language data and two helpers that work on language names. A language's
 * English name is the key for the right-to-left test, while the ordinal comparison supplies the
 * sort order that sortedInsertionIndex relies on. Nothing here changes state or depends on the
 * user's locale, so the functions can be called in any order.
 */
#include "LanguageTable.h"

namespace verbalynx
{
// The bound is written out, so an extra row fails to compile, but a missing one would leave a row
// of null pointers at the end, where the automatic entry belongs. Neither the resource number nor
// the language id is a unique key: both Portuguese rows have 167 and 0x16, and Croatian and
// Serbian share 0x1A. A search by id therefore depends on which row it meets first.
const LanguageTableRow languageTable[54] = {
    { "Afrikaans", u8"Afrikaans", "af", "Arial", 136, 0x36 },
    { "Albanian", u8"Albanisch", "sq", "Arial", 137, 0x1C },
    { "Arabic", u8"Arabisch", "ar", "Times New Roman", 183, 0x1 },
    { "Belarusian", u8"Weißrussisch", "be", "Times New Roman", 138, 0x23 },
    { "Bulgarian", u8"Bulgarisch", "bg", "Times New Roman", 139, 0x2 },
    { "Catalan", u8"Katalanisch", "ca", "Arial", 140, 0x3 },
    { "Simplified Chinese", u8"Chinesisch vereinfacht", "zh-CN", "SimHei", 171, 0x4 },
    { "Chinese Traditional", u8"Chinesisch traditionell", "zh-TW", "MingLiU", 175, 0x7C04 },
    { "Croatian", u8"Kroatisch", "hr", "Arial", 141, 0x1A },
    { "Czech", u8"Tschechisch", "cs", "Arial", 142, 0x5 },
    { "Danish", u8"Dänisch", "da", "Arial", 143, 0x6 },
    { "Dutch", u8"Niederländisch", "nl", "Arial", 144, 0x13 },
    { "English", u8"Englisch", "en", "Arial", 182, 0x9 },
    { "Estonian", u8"Estnisch", "et", "Arial", 145, 0x25 },
    { "Filipino", u8"Filipino", "tl", "Arial", 146, 0x64 },
    { "Finnish", u8"Finnisch", "fi", "Arial", 147, 0xB },
    { "French", u8"Französisch", "fr", "Arial", 148, 0xC },
    { "Galician", u8"Galizisch", "gl", "Arial", 149, 0x56 },
    { "German", u8"Deutsch", "de", "Arial", -1, 0x7 },
    { "Greek", u8"Griechisch", "el", "Times New Roman", 150, 0x8 },
    { "Hebrew", u8"Hebräisch", "iw", "Times New Roman", 185, 0xD },
    { "Hindi", u8"Hindi", "hi", "Mangal", 151, 0x39 },
    { "Hungarian", u8"Ungarisch", "hu", "Arial", 152, 0xE },
    { "Icelandic", u8"Isländisch", "is", "Arial", 153, 0xF },
    { "Indonesian", u8"Indonesisch", "id", "Arial", 154, 0x21 },
    { "Irish", u8"Irisch", "ga", "Arial", 155, 0x3C },
    { "Italian", u8"Italienisch", "it", "Arial", 156, 0x10 },
    { "Japanese", u8"Japanisch", "ja", "MS Gothic", 157, 0x11 },
    { "Korean", u8"Koreanisch", "ko", "Batang", 159, 0x12 },
    { "Latvian", u8"Lettisch", "lv", "Arial", 160, 0x26 },
    { "Lithuanian", u8"Litauisch", "lt", "Arial", 161, 0x27 },
    { "Macedonian", u8"Mazedonisch", "mk", "Times New Roman", 162, 0x2F },
    { "Malay", u8"Malaiisch", "ms", "Arial", 163, 0x3E },
    { "Maltese", u8"Maltesisch", "mt", "Arial", 164, 0x3A },
    { "Norwegian", u8"Norwegisch", "no", "Arial", 165, 0x14 },
    { "Persian", u8"Persisch", "fa", "Times New Roman", 166, 0x29 },
    { "Polish", u8"Polnisch", "pl", "Arial", 184, 0x15 },
    { "Portuguese Portugal", u8"Portugiesisch Portugal", "pt-PT", "Arial", 167, 0x16 },
    { "Portuguese", u8"Portugiesisch", "pt", "Arial", 167, 0x16 },
    { "Romanian", u8"Rumänisch", "ro", "Arial", 168, 0x18 },
    { "Russian", u8"Russisch", "ru", "Arial", 169, 0x19 },
    { "Serbian", u8"Serbisch", "sr", "Times New Roman", 170, 0x1A },
    { "Slovak", u8"Slowakisch", "sk", "Arial", 172, 0x1B },
    { "Slovenian", u8"Slowenisch", "sl", "Arial", 181, 0x24 },
    { "Spanish", u8"Spanisch", "es", "Arial", 186, 0xA },
    { "Kiswahili", u8"Kiswahili", "sw", "Arial", 158, 0x41 },
    { "Swedish", u8"Schwedisch", "sv", "Arial", 173, 0x1D },
    { "Thai", u8"Thailändisch", "th", "Angsana New", 174, 0x1E },
    { "Turkish", u8"Türkisch", "tr", "Arial", 176, 0x1F },
    { "Ukrainian", u8"Ukrainisch", "uk", "Times New Roman", 177, 0x22 },
    { "Vietnamese", u8"Vietnamesisch", "vi", "Times New Roman", 178, 0x2A },
    { "Welsh", u8"Walisisch", "cy", "Arial", 180, 0x52 },
    { "Yiddish", u8"Jiddisch", "yi", "Times New Roman", 179, 0x78 },
    { "NO_TARGET", u8"Automatisch", "", "NO_TARGET_FONT", 0, 0x0 },
};

// Expects the English name, not the German one or the service code: "Hebrew" gives true,
// "Hebräisch" and "iw" give false. An empty or unlisted name counts as left to right.
bool isRightToLeftLanguage (const juce::String& englishName)
{
    static const char* const rightToLeft[] = { "Arabic", "Persian", "Hebrew", "Urdu", "Yiddish" };

    for (auto* name : rightToLeft)
        if (englishName == name)
            return true;

    return false;
}

int compareOrdinal (const juce::String& a, const juce::String& b)
{
    // Raw code units: the pointer's own increment would step over a whole
    // surrogate pair.
    const auto* p = a.toUTF16().getAddress();
    const auto* q = b.toUTF16().getAddress();

    for (;; ++p, ++q)
    {
        // The cast to unsigned keeps units from 0x8000 upwards above the lower ones even where the
        // character type is signed. "Z" is 0x5A and "Ä" is 0xC4, so "Z" comes first.
        const auto x = static_cast<std::uint16_t> (*p);
        const auto y = static_cast<std::uint16_t> (*q);

        // The terminator takes part in the comparison as 0, below every other unit: "ab" against
        // "abc" differs at the third unit and gives -1.
        if (x != y)
            return x < y ? -1 : 1;

        // Both units are equal here, so a zero means that both texts end together. Leaving at the
        // first difference or here keeps both pointers from running past their terminators.
        if (x == 0)
            return 0;
    }
}
} // namespace verbalynx
