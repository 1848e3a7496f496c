// A Settings.txt as the program reads it at start-up: the properties file's
// own reading (binary or XML, as JUCE's PropertiesFile does it), then the load
// step, the bubble's and the transport's own reads. Two starts on the same
// file must agree, and the second must write nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/HttpTransport.h"
#include "settings/CachedSettings.h"
#include "settings/PasswordSetting.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFileText.h"
#include "tests/fuzz/FuzzCheck.h"

namespace
{
// Key names without case, like the settings file; counts the changes that
// would schedule a write.
struct Settings : juce::PropertySet
{
    Settings() : juce::PropertySet (true) {}
    void propertyChanged() override { ++changes; }
    int changes = 0;
};

// The properties file's reading (juce::PropertiesFile, which the plain units
// cannot include): a binary file after its magic number, else XML.
void readPropertiesFile (const uint8_t* data, size_t size, juce::PropertySet& settings)
{
    auto& values = settings.getAllProperties();
    juce::MemoryInputStream file (data, size, false);
    const int magic = file.readInt();

    if (magic == (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P')
        || magic == (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'))
    {
        juce::SubregionStream rest (&file, 4, -1, false);
        juce::GZIPDecompressorInputStream unzipped (rest);
        juce::InputStream& input = magic == (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P')
                                       ? static_cast<juce::InputStream&> (rest) : unzipped;
        juce::BufferedInputStream in (input, 2048);

        for (int count = in.readInt(); count > 0 && ! in.isExhausted(); --count)
        {
            const auto key = in.readString();
            const auto value = in.readString();

            if (key.isNotEmpty())
                values.set (key, value);
        }

        return;
    }

    // As the settings store does, a text that JUCE's reader would hang on
    // is not given to it: the store starts empty.
    const auto text = juce::String::createStringFromData (data, static_cast<int> (size));

    if (! verbalynx::isSafeForXmlReader (text))
        return;

    if (const auto xml = juce::parseXMLIfTagMatches (text, "PROPERTIES"))
    {
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        {
            const auto name = e->getStringAttribute ("name");

            if (name.isNotEmpty())
                values.set (name, e->getFirstChildElement() != nullptr
                                      ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                      : e->getStringAttribute ("val"));
        }
    }
}

// Protected passwords are marked with "P:" in this stand-in.
struct MarkingProtector : verbalynx::DataProtector
{
    bool protect (const juce::MemoryBlock& clear, juce::MemoryBlock& protectedData) const override
    {
        protectedData = juce::MemoryBlock ("P:", 2);
        protectedData.append (clear.getData(), clear.getSize());
        return true;
    }

    bool unprotect (const juce::MemoryBlock& protectedData, juce::MemoryBlock& clear) const override
    {
        if (protectedData.getSize() < 2 || std::memcmp (protectedData.getData(), "P:", 2) != 0)
            return false;

        clear = juce::MemoryBlock (static_cast<const char*> (protectedData.getData()) + 2, protectedData.getSize() - 2);
        return true;
    }

    bool hasProtectedForm (const juce::MemoryBlock& data) const override
    {
        return data.getSize() >= 2 && std::memcmp (data.getData(), "P:", 2) == 0;
    }
};

const char* const englishFile = "language: English\r\ncountries: us\r\n\r\n"
                                "\"Deutsch\"= \"German\"\r\n\"Englisch\"= \"English\"\r\n\"Arabisch\"= \"Arabic\"\r\n";

verbalynx::InterfaceLanguageSources sources()
{
    verbalynx::InterfaceLanguageSources s;
    s.systemLanguageId = 0x0409;
    s.readTranslationFile = [] (int) { return juce::MemoryBlock (englishFile, std::strlen (englishFile)); };
    s.reorderForDisplay = [] (const juce::String& text) { return text; };
    return s;
}

struct Start
{
    verbalynx::TranslationState languages;
    verbalynx::CachedSettings cached;
};

void checkLoaded (const Start& start)
{
    const auto& list = *start.cached.translationLanguages;
    VERBALYNX_FUZZ_CHECK (start.cached.translationFontScale >= 1.0f && start.cached.translationFontScale <= 3.0f);
    VERBALYNX_FUZZ_CHECK (start.languages.sourceLanguageIndex >= 0 && start.languages.sourceLanguageIndex < list.getCount());
    VERBALYNX_FUZZ_CHECK (start.languages.targetLanguageIndex >= 1 && start.languages.targetLanguageIndex < list.getCount());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace verbalynx;

    Settings settings;
    readPropertiesFile (data, size, settings);

    {
        Start first;
        loadSettings (settings, first.cached, first.languages, sources());
        checkLoaded (first);

        // What the bubble and the transport read of the same store.
        const double scale = getFontScaleSetting (settings);
        VERBALYNX_FUZZ_CHECK (scale >= minimumFontScale && scale <= maximumFontScale);
        getSetting (settings, settingKeys::popUpX);
        getSetting (settings, settingKeys::popUpY);
        ProxySettings proxy;
        applyProxySettings (settings, proxy, nullptr);
        proxyPortNumber (proxy.port);
        const auto password = readStoredPassword (settings, MarkingProtector());
        VERBALYNX_FUZZ_CHECK (! password.unreadable || password.password.isEmpty());

        // The next start finds what this one wrote back, and leaves it.
        settings.changes = 0;
        Start second;
        loadSettings (settings, second.cached, second.languages, sources());
        checkLoaded (second);
        VERBALYNX_FUZZ_CHECK (settings.changes == 0);
        VERBALYNX_FUZZ_CHECK (second.cached.interfaceLanguage == first.cached.interfaceLanguage);
        VERBALYNX_FUZZ_CHECK (second.cached.translationFontScale == first.cached.translationFontScale);
        VERBALYNX_FUZZ_CHECK (second.languages.sourceLanguageIndex == first.languages.sourceLanguageIndex);
        VERBALYNX_FUZZ_CHECK (second.languages.targetLanguageIndex == first.languages.targetLanguageIndex);
    }

    // No mappings stay behind for the next input.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    return 0;
}
