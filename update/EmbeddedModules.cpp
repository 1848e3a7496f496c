/*
 * Writes modules held in the program's resources to disk, then loads them, looks up their
 * functions and frees them. Handles travel as void*, so users of the header need no Windows types.
 */
#include "EmbeddedModules.h"

#include <windows.h>

#include "app/ResourceImage.h"

namespace verbalynx
{
juce::File dataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Verbalynx");
}

bool ensureDataFolder()
{
    const juce::File folder = dataFolder();
    return folder.isDirectory() || folder.createDirectory().wasOk();
}

bool writeResourceToFile (const wchar_t* type, int id, const juce::File& file)
{
    const juce::MemoryBlock data = loadResourceData (type, id);
    return file.replaceWithData (data.getData(), data.getSize());
}

void* loadModuleFromFile (const juce::File& file)
{
    return LoadLibraryExW (file.getFullPathName().toWideCharPointer(), nullptr, LOAD_IGNORE_CODE_AUTHZ_LEVEL);
}

void freeModule (void* module)
{
    // A failed load gives nullptr, which callers may pass here unchecked.
    if (module != nullptr)
        FreeLibrary (static_cast<HMODULE> (module));
}

void* moduleEntryPoint (void* module, const char* name)
{
    if (module == nullptr)
        return nullptr;

    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (module), name));
}

void reportMissingModule (const juce::File& file)
{
    // TRANS returns the German text itself when no translation is loaded for it, so the message
    // still reads as a sentence.
    const juce::String text = file.getFullPathName() + " " + TRANS ("wurde nicht gefunden!");
    MessageBoxW (nullptr, text.toWideCharPointer(), L"Verbalynx", MB_OK | MB_SETFOREGROUND);
}
} // namespace verbalynx
