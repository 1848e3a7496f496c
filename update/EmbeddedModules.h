#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The per-user folder "Verbalynx" in the documents folder. It holds the
// settings file and every module the program writes.
juce::File dataFolder();

// Creates the data folder when it is missing; true when it exists afterwards.
bool ensureDataFolder();

// Writes a resource of the program file to a file. The bytes go to a
// temporary file beside it that is then moved over the target, so a module
// is never left half-written; a target that is in use keeps its contents.
// A missing resource writes zero bytes, which deletes the target.
bool writeResourceToFile (const wchar_t* type, int id, const juce::File& file);

// Loads a library that we wrote ourselves, by its full path only (never
// through the search path). Returns the module handle or nullptr.
void* loadModuleFromFile (const juce::File& file);
void freeModule (void* module);
void* moduleEntryPoint (void* module, const char* name);

// The native message box for a module that could not be loaded: its full
// path, a space and the localised "wurde nicht gefunden!".
void reportMissingModule (const juce::File& file);
} // namespace verbalynx
