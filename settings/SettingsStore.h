#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

#include "settings/CachedSettings.h"

namespace verbalynx
{
// dataFolder()\Settings.txt, where all persistent state of the program lives.
juce::File settingsFileLocation();

// XML with a "PROPERTIES" root and one "VALUE" element (name, val) per key,
// key names compared without case, changes written 100 ms after the last one.
juce::PropertiesFile::Options settingsFileOptions();

// The settings file. The main window owns one for the whole run; its
// destruction writes pending changes. Everything else reaches the values
// through properties(), the PropertySet that other parts take.
class SettingsStore
{
public:
    // Opens `file` (settingsFileLocation() in the program). A missing file
    // gives an empty store that the first save creates. An existing file that
    // does not parse also gives an empty store, and since the load step then
    // rewrites it, its content is first copied beside it under a name that
    // says so (once per content: an earlier identical copy is reused); when
    // even that copy fails the store never writes, so the user's file is
    // not lost. A file that JUCE's XML reader would hang on is never given
    // to it (isSafeForXmlReader) and is handled like an unparseable one.
    explicit SettingsStore (const juce::File& file);
    ~SettingsStore();

    juce::PropertiesFile& properties() noexcept { return *propertiesFile; }
    const juce::File& getFile() const noexcept { return file; }

    // The copy of a file that could not be parsed; File() when there is none.
    const juce::File& getUnreadableFileCopy() const noexcept { return unreadableFileCopy; }
    // False when an unparseable file could not be kept and the store only
    // holds its values in memory.
    bool canSave() const noexcept { return savingAllowed; }

    // Writes pending changes now instead of after the delay.
    bool saveIfNeeded();

private:
    juce::File file;
    juce::File unreadableFileCopy;
    bool savingAllowed = true;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

// Where the copy of an unparseable settings file goes: beside it, named
// "Settings.unreadable-<date>-<time>.txt", so the user can open it as text.
juce::File unreadableCopyLocation (const juce::File& file, juce::Time when);

// An earlier copy beside the file with exactly its content; File() when
// there is none.
juce::File existingUnreadableCopy (const juce::File& file);

// The interface language sources of this system: its interface language,
// the localisation files embedded in the program and the bidi reordering.
InterfaceLanguageSources systemInterfaceLanguageSources();

// The load step over the store with this system's sources.
void loadSettings (SettingsStore& store, CachedSettings& cached, TranslationState& languages);
} // namespace verbalynx
