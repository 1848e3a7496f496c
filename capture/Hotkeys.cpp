/*
 * Turns a hotkey index into its virtual key and its label; both functions split the range alike,
 * so an unknown index gives the Windows key and the label "Windows".
 */
#include "capture/Hotkeys.h"

#include "capture/KeyCodes.h"

namespace verbalynx
{
std::uint16_t hotkeyForIndex (int index)
{
    if (index == 2)
        return keys::apps;

    // Index 14 gives 0x70 + 11 = 0x7B, F12.
    if (index >= 3 && index <= lastHotkeyIndex)
        return static_cast<std::uint16_t> (keys::f1 + (index - 3));

    return keys::leftWin;
}

juce::String hotkeyLabel (int index, bool& needsLocalising)
{
    needsLocalising = index == 2;

    if (index == 2)
        return juce::String (juce::CharPointer_UTF8 ("Men\xc3\xbc"));

    if (index >= 3 && index <= lastHotkeyIndex)
        return "F" + juce::String (index - 2);

    return "Windows";
}
} // namespace verbalynx
