/*
 * Follows the embedded modules from resource to file to loaded library with the entry points the
 * program looks up. Most file tests work in a scratch folder of their own, but the data folder
 * test creates the real folder under the user's documents. Modules are freed before their test
 * ends, because Windows does not delete the file of a loaded DLL.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "app/ResourceImage.h"
#include "update/EmbeddedModules.h"
#include "ScratchFolder.h"

using namespace verbalynx;

namespace
{
// A file that cannot be read gives an empty block, which then differs from any resource that has
// content.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

TEST (EmbeddedModules, EveryModuleIsEmbedded)
{
    const struct { const wchar_t* type; int id; } modules[] = {
        { resourceType::dll, 191 }, { resourceType::dll, 192 }, { resourceType::dll, 130 }, { resourceType::exe, 132 },
    };

    for (const auto& module : modules)
    {
        const juce::MemoryBlock data = loadResourceData (module.type, module.id);
        // Ends the test before the first two bytes are read, as a missing resource has no data to
        // look at.
        ASSERT_GT (data.getSize(), 1024u) << module.id;
        // Every module is a PE file.
        EXPECT_EQ (static_cast<const char*> (data.getData())[0], 'M') << module.id;
        EXPECT_EQ (static_cast<const char*> (data.getData())[1], 'Z') << module.id;
    }
}

TEST (EmbeddedModules, WrittenFileHoldsTheResourceBytes)
{
    ScratchFolder scratch ("verbalynx-modules");
    const juce::File target = scratch.folder.getChildFile ("libcurl.dll");
    // The target already exists, so the write has to replace a file and not merely create one.
    target.replaceWithText ("an older file");

    ASSERT_TRUE (writeResourceToFile (resourceType::dll, 192, target));
    EXPECT_EQ (fileBytes (target), loadResourceData (resourceType::dll, 192));
    // No temporary file is left beside the target.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (EmbeddedModules, MissingResourceDeletesTheTarget)
{
    ScratchFolder scratch ("verbalynx-missing");
    const juce::File target = scratch.folder.getChildFile ("bidi.dll");
    target.replaceWithText ("stale");

    // No module has this id. The result is not checked; what counts is that the stale file is
    // gone, so an outdated DLL cannot be loaded in its place.
    writeResourceToFile (resourceType::dll, 4711, target);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (loadModuleFromFile (target), nullptr);
}

TEST (EmbeddedModules, ModulesAreWrittenAndLoadedThroughNonAsciiPaths)
{
    // The literal is split after \x9c because a hex escape takes every hex digit that follows, and
    // the "be" of "bersetzung" would be read as part of it.
    ScratchFolder scratch (juce::String (juce::CharPointer_UTF8 ("verbalynx-\xc3\x9c" "bersetzung-\xe6\x97\xa5\xe6\x9c\xac")));
    const juce::File bidi = scratch.folder.getChildFile ("bidi.dll");

    ASSERT_TRUE (writeResourceToFile (resourceType::dll, 191, bidi));
    void* module = loadModuleFromFile (bidi);
    ASSERT_NE (module, nullptr);
    EXPECT_NE (moduleEntryPoint (module, "fribidi_log2vis"), nullptr);
    freeModule (module);
}

TEST (EmbeddedModules, DataFolderIsVerbalynxInTheDocumentsFolder)
{
    const juce::File folder = dataFolder();
    EXPECT_EQ (folder.getFileName(), "Verbalynx");
    EXPECT_EQ (folder.getParentDirectory(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    ASSERT_TRUE (ensureDataFolder());
    EXPECT_TRUE (folder.isDirectory());
}

TEST (EmbeddedModules, HookLibraryLoadsAndExportsItsEntryPoints)
{
    ScratchFolder scratch ("verbalynx-hook");
    const juce::File hook = scratch.folder.getChildFile ("Verbalynx_hook_x32.dll");
    ASSERT_TRUE (writeResourceToFile (resourceType::dll, 130, hook));

    void* module = loadModuleFromFile (hook);
    ASSERT_NE (module, nullptr);

    // Looked up by their plain names, so an export that is renamed or decorated fails here, with
    // its name in the message.
    for (const char* name : { "SetHwnd", "SetClipboardCopyImportant", "IsMonitorPoweredOff",
                              "IsHookAlive", "GetMessageProc", "HookCBTProc" })
        EXPECT_NE (moduleEntryPoint (module, name), nullptr) << name;

    freeModule (module);
}
