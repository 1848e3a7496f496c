#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CTabbedComponent;

namespace verbalynx
{
// For the end-to-end tests, which click through the settings window with
// the system's pointer: the screen centre of each tab and widget, one per
// line as "name x y" (tabs as "tabN x y caption"). Widget places depend on
// the fonts, so the program tells them when VERBALYNX_TEST_WIDGET_MAP names a
// file to write them to.
void writeWidgetMapIfAsked (const CTabbedComponent& window);
} // namespace verbalynx
