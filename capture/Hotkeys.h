#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

namespace verbalynx
{
inline constexpr int firstHotkeyIndex = 1;
inline constexpr int lastHotkeyIndex = 14;

// The virtual key of a "HotkeyIndex" value: 1 Windows, 2 Menu, 3-14 F1-F12.
// Any other index selects the Windows key.
std::uint16_t hotkeyForIndex (int index);

// The label a settings page lists for an index (1 to 14). Only "Menü" is a
// text to localise; "Windows" and the F-key names are shown as they are.
juce::String hotkeyLabel (int index, bool& needsLocalising);
} // namespace verbalynx
