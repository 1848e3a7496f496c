// A bare JUCE program with nothing but a tray icon: the yardstick for the
// program's own start-up time (scripts/measure-startup.sh).
#include <juce_gui_extra/juce_gui_extra.h>

class BareTrayApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "BareTray"; }
    const juce::String getApplicationVersion() override { return "1.0"; }

    void initialise (const juce::String&) override
    {
        juce::Image icon (juce::Image::ARGB, 16, 16, true);
        juce::Graphics (icon).fillAll (juce::Colours::purple);
        tray = std::make_unique<Tray>();
        tray->setIconImage (icon, icon);
        tray->setIconTooltip ("bare");
    }

    void shutdown() override { tray.reset(); }

private:
    struct Tray : juce::SystemTrayIconComponent {};
    std::unique_ptr<Tray> tray;
};

START_JUCE_APPLICATION (BareTrayApplication)
