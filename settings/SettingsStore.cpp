#include "SettingsStore.h"

#include "engine/LocalisationResources.h"
#include "engine/ReorderForDisplay.h"
#include "settings/SettingsFileText.h"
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

namespace
{
// Keeps the content of a file that the load step is about to replace: an
// earlier copy with the same content, or a new one. File() when no copy
// could be made.
juce::File keepUnreadableContent (const juce::File& file)
{
    // A file that stays unreadable (one the program cannot rewrite) is kept
    // once, not again at every start.
    if (const auto earlierCopy = existingUnreadableCopy (file); earlierCopy.existsAsFile())
        return earlierCopy;

    const juce::File copy = unreadableCopyLocation (file, juce::Time::getCurrentTime());

    if (file.copyFileTo (copy) && copy.getSize() == file.getSize())
        return copy;

    copy.deleteFile();
    return {};
}
} // namespace

SettingsStore::SettingsStore (const juce::File& file_)
    : file (file_)
{
    auto options = settingsFileOptions();
    const bool safeToRead = ! file.existsAsFile() || isSafeForXmlReader (file.loadFileAsString());

    if (safeToRead)
    {
        propertiesFile = std::make_unique<juce::PropertiesFile> (file, options);

        // Nothing has been written yet: the file changes only after a value does.
        if (propertiesFile->isValidFile() || ! file.existsAsFile() || file.getSize() == 0)
            return;
    }

    unreadableFileCopy = keepUnreadableContent (file);

    if (unreadableFileCopy.existsAsFile())
    {
        // A file the reader must not see is replaced by an empty store on
        // its path, which the first save writes; its content is in the copy.
        if (! safeToRead && file.deleteFile())
            propertiesFile = std::make_unique<juce::PropertiesFile> (file, options);

        if (propertiesFile != nullptr)
            return;
    }

    // The values stay in memory only, so the user's file is not lost.
    savingAllowed = false;
    options.doNotSave = true;
    propertiesFile = std::make_unique<juce::PropertiesFile> (safeToRead ? file : juce::File(), options);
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
