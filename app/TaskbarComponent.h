#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

class MainWinVerbalynxComponent;

// The notification-area icon. A click shows or hides the main window.
class TaskbarComponent : public juce::SystemTrayIconComponent
{
public:
    explicit TaskbarComponent (MainWinVerbalynxComponent& owner);

    void mouseDown (const juce::MouseEvent& event) override;

private:
    MainWinVerbalynxComponent& owner;
};
