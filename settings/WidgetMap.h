#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <utility>

class CTabbedComponent;

namespace verbalynx
{
// For the end-to-end tests, which click through the settings window with
// the system's pointer: the screen centre of each tab and widget, one per
// line as "name x y" (tabs as "tabN x y caption"). Widget places depend on
// the fonts, so the program tells them when VERBALYNX_TEST_WIDGET_MAP names a
// file to write them to.
// `mainWindowWidgets` adds widgets of the main window itself (its buttons),
// each line ending in "enabled" or "disabled".
using NamedWidget = std::pair<const char*, const juce::Component*>;
void writeWidgetMapIfAsked (const CTabbedComponent& window, std::initializer_list<NamedWidget> mainWindowWidgets = {});
} // namespace verbalynx
