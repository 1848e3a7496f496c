#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ProgramVersion.h"

class MainWinVerbalynxComponent;

// The process-wide main window: the subclassed window procedure and the
// tear-down reach the hub through it. Set right after construction.
extern MainWinVerbalynxComponent* mainWindow;

class JUCEHelloWorldApplication : public juce::JUCEApplication
{
public:
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    const juce::String getApplicationName() override { return "Verbalynx"; }
    const juce::String getApplicationVersion() override { return verbalynx::programVersion(); }
    bool moreThanOneInstanceAllowed() override { return false; }
    void anotherInstanceStarted (const juce::String&) override {}
};
