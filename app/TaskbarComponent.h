#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

class MainWinVerbalynxComponent;

// The notification-area icon: tooltip "Verbalynx!", and a click that shows
// the main window, brings it to the front when another window covers it, or
// hides it when it is on top.
class TaskbarComponent : public juce::SystemTrayIconComponent
{
public:
    explicit TaskbarComponent (MainWinVerbalynxComponent& owner);
    ~TaskbarComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;

private:
    MainWinVerbalynxComponent& owner;
    juce::Image icon;
};
