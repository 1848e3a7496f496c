#pragma once

#include <juce_core/juce_core.h>

// A fresh folder of the given name in the prefix's temp folder, removed
// again when the test is done.
struct ScratchFolder
{
    explicit ScratchFolder (const juce::String& name)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name))
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder;
};
