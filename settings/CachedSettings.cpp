#include "CachedSettings.h"

#include "SettingKeys.h"

namespace verbalynx
{
void loadSettings (juce::PropertySet& settings, CachedSettings& cached, TranslationState& languages,
                   const InterfaceLanguageSources& sources)
{
    namespace keys = settingKeys;

    // The translation catalogue takes its display names from the interface
    // language, so the interface side comes first.
    cached.translationLanguages.reset();
    cached.uiLanguages = std::make_unique<CUILanguages> (settings, cached.interfaceLanguage);
    cached.restartRequested = false;

    cached.interfaceLanguage = settings.getValue (keys::uiLanguage,
                                                  cached.uiLanguages->systemDefaultLanguage (sources.systemLanguageId));
    cached.uiLanguages->applyInterfaceLanguage (sources.readTranslationFile, sources.reorderForDisplay);

    cached.translationLanguages = std::make_unique<CTranslationLanguages> (settings, languages.targetLanguageIndex);
    const auto& list = *cached.translationLanguages;

    const double fontScale = getFontScaleSetting (settings);
    cached.translationFontScale = static_cast<float> (fontScale);
    cached.showInfoAtStart = getSetting (settings, keys::showInfoAtStart);
    cached.workflow.useDictionary = getSetting (settings, keys::useGoogleDictionary);
    cached.workflow.copyToClipboard = getSetting (settings, keys::copyTranslatedTextToClipboard);

    const juce::String languageOfInterface = list.codeAt (list.indexOfEnglishName (cached.interfaceLanguage));

    languages.sourceLanguageIndex = list.indexOfCode (settings.getValue (keys::sourceLanguage,
                                                                         list.codeAt (list.automaticIndex())));
    languages.targetLanguageIndex = list.indexOfCode (settings.getValue (keys::targetLanguage, languageOfInterface));

    if (languages.sourceLanguageIndex < 0 || languages.sourceLanguageIndex >= list.getCount())
        languages.sourceLanguageIndex = list.automaticIndex();

    // The automatic entry detects the source; it is never a target.
    if (languages.targetLanguageIndex < 1 || languages.targetLanguageIndex >= list.getCount())
        languages.targetLanguageIndex = list.indexOfCode ("en");

    languages.alternativeLanguageCode = languageOfInterface;

    cached.workflow.substitute = getSetting (settings, keys::substituteSelectedTextWithTranslation);
    cached.hotkeyIndex = getSetting (settings, keys::hotkeyIndex);
    cached.detectionTimeout = getSetting (settings, keys::timeoutDetection);

    // On a first start this creates the file with these defaults. The scale
    // goes back as a double, so a hand-written "1.1" is not rewritten as the
    // nearest float, and one out of range or not a number is repaired.
    setSetting (settings, keys::substituteSelectedTextWithTranslation.name, cached.workflow.substitute);
    setSetting (settings, keys::uiLanguage, cached.interfaceLanguage);
    setSetting (settings, keys::showInfoAtStart.name, cached.showInfoAtStart);
    setSetting (settings, keys::useGoogleDictionary.name, cached.workflow.useDictionary);
    setSetting (settings, keys::timeoutDetection.name, cached.detectionTimeout);
    setSetting (settings, keys::translationFontScaleFactor.name, fontScale);
    setSetting (settings, keys::hotkeyIndex.name, cached.hotkeyIndex);
}
} // namespace verbalynx
