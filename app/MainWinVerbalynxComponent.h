#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class TaskbarComponent;

// The hub: owns every companion of the program for the whole run. Its fields
// are grouped by the subsystem that owns them.
class MainWinVerbalynxComponent : public juce::Component
{
public:
    MainWinVerbalynxComponent();
    ~MainWinVerbalynxComponent() override;

    void paint (juce::Graphics& g) override;

    // Tabs of the settings window: four in normal mode, one in proxy mode.
    int settingsTabCount() const;

    // --- Embedded modules and bidi reordering --------------------------------
    void* fribidiModule = nullptr;
    void* fribidiLog2Vis = nullptr;

    // --- Main window and tray icon --------------------------------------------
    std::unique_ptr<TaskbarComponent> taskbarIcon;

private:
    void writeAndLoadModules();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWinVerbalynxComponent)
};
