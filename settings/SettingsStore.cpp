#include "SettingsStore.h"

#include "engine/LocalisationResources.h"
#include "engine/ReorderForDisplay.h"
#include "update/EmbeddedModules.h"

namespace verbalynx
{
juce::File settingsFileLocation()
{
    return dataFolder().getChildFile ("Settings.txt");
}

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Verbalynx";
    options.filenameSuffix = ".txt";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.ignoreCaseOfKeyNames = true;
    options.millisecondsBeforeSaving = 100;
    return options;
}

juce::File unreadableCopyLocation (const juce::File& file, juce::Time when)
{
    const juce::String name = file.getFileNameWithoutExtension() + ".unreadable-" + when.formatted ("%Y%m%d-%H%M%S")
                              + file.getFileExtension();
    return file.getSiblingFile (name).getNonexistentSibling (false);
}

juce::File existingUnreadableCopy (const juce::File& file)
{
    const juce::String pattern = file.getFileNameWithoutExtension() + ".unreadable-*" + file.getFileExtension();

    for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, pattern,
                                                            juce::File::findFiles))
    {
        const auto& candidate = entry.getFile();

        if (candidate.getSize() == file.getSize() && candidate.hasIdenticalContentTo (file))
            return candidate;
    }

    return {};
}

SettingsStore::SettingsStore (const juce::File& file_)
    : file (file_)
{
    auto options = settingsFileOptions();
    propertiesFile = std::make_unique<juce::PropertiesFile> (file, options);

    // Nothing has been written yet: the file changes only after a value does.
    if (propertiesFile->isValidFile() || ! file.existsAsFile() || file.getSize() == 0)
        return;

    // A file that stays unparseable (one the program cannot rewrite) is
    // kept once, not again at every start.
    if (const auto earlierCopy = existingUnreadableCopy (file); earlierCopy.existsAsFile())
    {
        unreadableFileCopy = earlierCopy;
        return;
    }

    const juce::File copy = unreadableCopyLocation (file, juce::Time::getCurrentTime());

    if (file.copyFileTo (copy) && copy.getSize() == file.getSize())
    {
        unreadableFileCopy = copy;
        return;
    }

    copy.deleteFile();
    savingAllowed = false;
    options.doNotSave = true;
    propertiesFile = std::make_unique<juce::PropertiesFile> (file, options);
}

SettingsStore::~SettingsStore()
{
    propertiesFile.reset();
}

bool SettingsStore::saveIfNeeded()
{
    return propertiesFile->saveIfNeeded();
}

InterfaceLanguageSources systemInterfaceLanguageSources()
{
    InterfaceLanguageSources sources;
    sources.systemLanguageId = systemInterfaceLanguageId();
    sources.readTranslationFile = &readTranslationFileResource;
    sources.reorderForDisplay = &reorderForDisplay;
    return sources;
}

void loadSettings (SettingsStore& store, CachedSettings& cached, TranslationState& languages)
{
    loadSettings (store.properties(), cached, languages, systemInterfaceLanguageSources());
}
} // namespace verbalynx
