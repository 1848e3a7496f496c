#pragma once

// The real settings window on a main window of its own: the settings file
// from a prepared Settings.txt, loaded by the program's load step with the
// embedded localisation files and the bidi library, the program's
// look-and-feel with the interface font, and the arrow.

#include <windows.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "ScratchFolder.h"
#include "app/VerbalynxLookAndFeel.h"
#include "engine/LocalisationResources.h"
#include "engine/ReorderForDisplay.h"
#include "settings/AboutPageComponent.h"
#include "settings/CSettingsPage2Comp.h"
#include "settings/CTabbedComponent.h"
#include "settings/MainPageComp.h"
#include "settings/SettingsPageComp.h"
#include "settings/SettingsStore.h"
#include "ui/FontHeight.h"
#include "ui/InfoArrow.h"
#include "update/EmbeddedModules.h"

// JUCE's own step of its message loop (the same one the program's loop runs).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace settingsrig
{
inline void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            Sleep (5);
}

// The bidi library, loaded once for the whole test program.
inline void loadBidiLibrary()
{
    static void* module = nullptr;
    static void* entry = nullptr;

    if (module != nullptr)
        return;

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("verbalynx-settings-bidi");
    folder.createDirectory();
    verbalynx::writeResourceToFile (L"DLL", 191, folder.getChildFile ("bidi.dll"));
    module = verbalynx::loadModuleFromFile (folder.getChildFile ("bidi.dll"));
    entry = verbalynx::moduleEntryPoint (module, "fribidi_log2vis");
    verbalynx::setBidiOwner (&entry);
}

// The six languages of the page checks, with what their layout must show.
struct PageLanguage
{
    const char* name;
    bool rightToLeft;
};

inline const PageLanguage pageLanguages[] = {
    { "German", false }, { "English", false }, { "French", false },
    { "Japanese", false }, { "Kiswahili", false }, { "Arabic", true },
};

class Rig : public verbalynx::SettingsWindowHost
{
public:
    // `values`: VALUE lines of the prepared Settings.txt, name and val.
    explicit Rig (const juce::String& language, const std::vector<std::pair<juce::String, juce::String>>& values = {},
                  bool withArrow = false)
        : folder ("verbalynx-settings-window")
    {
        loadBidiLibrary();
        settingsFile = folder.folder.getChildFile ("Settings.txt");
        juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"UILanguage\" val=\""
                           + language + "\"/>\n";

        for (const auto& [name, value] : values)
            xml << "  <VALUE name=\"" << name << "\" val=\"" << value << "\"/>\n";

        xml << "</PROPERTIES>\n";
        settingsFile.replaceWithText (xml);

        store = std::make_unique<verbalynx::SettingsStore> (settingsFile);
        auto sources = verbalynx::systemInterfaceLanguageSources();
        sources.systemLanguageId = 0x0409;
        verbalynx::loadSettings (store->properties(), cached, languages, sources);

        // The program's look-and-feel with the interface font.
        const auto fontName = cached.uiLanguages->interfaceFontName();
        lookAndFeel.setDefaultSansSerifTypefaceName (fontName);
        lookAndFeel.defaultFontHeight = verbalynx::computeFontHeight (cached.interfaceLanguage, fontName, false, 1.0f);
        lookAndFeel.glyphHeightFactor = fontName.equalsIgnoreCase ("mangal") ? 0.85f : 1.0f;

        if (fontName.equalsIgnoreCase ("Angsana New"))
            lookAndFeel.glyphHeightFactor = 0.65f;

        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        if (withArrow)
            arrow = std::make_unique<InfoArrow> (nullptr, arrowBusy, []
                                                 { return verbalynx::taskbarFromAreas ({ 0, 0, 1280, 984 }, { 0, 0, 1280, 1024 }); });

        const bool rtl = cached.uiLanguages->isInterfaceRightToLeft();
        window = std::make_unique<CTabbedComponent> (*this, 492, 300, rtl ? CTabbedComponent::TabsAtTopRightToLeft : 0);
        window->setBounds (0, 0, 492, 300);
    }

    ~Rig() override
    {
        window.reset();
        arrow.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        cached.uiLanguages.reset();
        cached.translationLanguages.reset();
        store.reset();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    // SettingsWindowHost
    juce::PropertySet& settingsStore() override { return store->properties(); }
    verbalynx::CachedSettings& cachedSettings() override { return cached; }
    verbalynx::TranslationState& languageState() override { return languages; }
    void setHotkeyVirtualKey (std::uint16_t key) override { hotkeyVirtualKey = key; }
    InfoArrow* notificationAreaArrow() override { return arrow.get(); }
    void minimise() override { ++minimiseCalls; }
    float interfaceFontHeight() const override { return lookAndFeel.defaultFontHeight; }
    float glyphHeightFactor() const override { return lookAndFeel.glyphHeightFactor; }
    juce::String reorderForDisplay (const juce::String& text) override { return verbalynx::reorderForDisplay (text); }

    MainPageComp& instructions() { return *window->instructionsPage(); }
    SettingsPageComp& translation() { return *window->translationPage(); }
    CSettingsPage2Comp& options() { return *window->optionsPage(); }
    AboutPageComponent& about() { return *window->aboutPage(); }

    // The settings file as written to disk.
    juce::String storedValue (const juce::String& key)
    {
        store->saveIfNeeded();
        juce::PropertiesFile reread (settingsFile, verbalynx::settingsFileOptions());
        return reread.getValue (key, "<absent>");
    }

    ScratchFolder folder;
    juce::File settingsFile;
    std::unique_ptr<verbalynx::SettingsStore> store;
    verbalynx::TranslationState languages;
    verbalynx::CachedSettings cached;
    VerbalynxLookAndFeel lookAndFeel;
    bool arrowBusy = false;
    std::unique_ptr<InfoArrow> arrow;
    std::unique_ptr<CTabbedComponent> window;
    std::uint16_t hotkeyVirtualKey = 0;
    int minimiseCalls = 0;
};

// The English names of the interface languages, in list order. Call it
// while no rig exists: the list is built without mappings.
inline juce::StringArray interfaceLanguageNames()
{
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    juce::PropertySet settings (true);
    juce::String language = "English";
    CUILanguages list (settings, language);
    list.applyInterfaceLanguage (&verbalynx::readTranslationFileResource, {});
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    juce::StringArray names;

    for (int i = 0; i < list.size(); ++i)
        names.add (list.entryAt (i)->englishName);

    return names;
}
} // namespace settingsrig
