#include "MainWinVerbalynxComponent.h"

#include "TaskbarComponent.h"
#include "app/ResourceImage.h"
#include "engine/ReorderForDisplay.h"
#include "update/EmbeddedModules.h"

namespace
{
constexpr int resourceBidiLibrary = 191;
constexpr int resourceCurlLibrary = 192;
} // namespace

MainWinVerbalynxComponent::MainWinVerbalynxComponent()
{
    setName ("VERBALYNX");
    setSize (580, 590);
    verbalynx::ensureDataFolder();
    writeAndLoadModules();
    taskbarIcon = std::make_unique<TaskbarComponent> (*this);
}

MainWinVerbalynxComponent::~MainWinVerbalynxComponent()
{
    taskbarIcon.reset();
    verbalynx::setBidiOwner (nullptr);
    verbalynx::freeModule (fribidiModule);
}

int MainWinVerbalynxComponent::settingsTabCount() const
{
    return 4;
}

void MainWinVerbalynxComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void MainWinVerbalynxComponent::writeAndLoadModules()
{
    using namespace verbalynx;

    // The bidi library is written and loaded at every start.
    setBidiOwner (&fribidiLog2Vis);
    const juce::File bidi = dataFolder().getChildFile ("bidi.dll");
    writeResourceToFile (resourceType::dll, resourceBidiLibrary, bidi);
    fribidiModule = loadModuleFromFile (bidi);

    if (fribidiModule == nullptr)
        reportMissingModule (bidi);

    fribidiLog2Vis = moduleEntryPoint (fribidiModule, "fribidi_log2vis");

    // libcurl is only written here; the HTTP transport loads it.
    ensureDataFolder();
    writeResourceToFile (resourceType::dll, resourceCurlLibrary, dataFolder().getChildFile ("libcurl.dll"));
}
