#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The clipboard's Unicode text, as the capture uses it.
class ClipboardText
{
public:
    virtual ~ClipboardText() = default;
    virtual juce::String getClipboardText() = 0;
    virtual void setClipboardText (const juce::String& text) = 0;
};

// The user's clipboard text, saved at a capture trigger and put back when the
// capture ends without writing the clipboard itself. Only text is kept.
struct ClipboardBackup
{
    bool saved = false;
    juce::String text;

    // Keeps the clipboard text unless one is already held (the earlier text
    // wins). False when a text was already held.
    bool save (ClipboardText& clipboard);

    // Writes the held text back and forgets it. False when none was held.
    bool restore (ClipboardText& clipboard);
};
} // namespace verbalynx
