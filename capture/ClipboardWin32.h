#pragma once

#include <windows.h>

#include "capture/Clipboard.h"

namespace verbalynx
{
// The real clipboard port: user32's clipboard calls over global memory.
// The clipboard is opened with the program's own window: opened without one,
// SetClipboardData is documented to fail after EmptyClipboard.
//
// The metafile formats are handles; they travel as bytes: the enhanced
// metafile as its bits, the old one as the mapping mode and extents of its
// METAFILEPICT (three 32-bit numbers) followed by its bits.
class ClipboardWin32 : public ClipboardPort
{
public:
    explicit ClipboardWin32 (HWND ownerWindow);

    bool open() override;
    void close() override;
    std::vector<unsigned> availableFormats() override;
    bool ownerResponding() override;
    juce::String formatName (unsigned format) override;
    unsigned registerFormat (const juce::String& name) override;
    ClipboardRead read (unsigned format, juce::MemoryBlock& data, std::size_t maxBytes) override;
    bool clear() override;
    bool write (unsigned format, const juce::MemoryBlock& data) override;
    std::uint32_t sequenceNumber() override;
    void pause (int milliseconds) override;
    std::uint32_t milliseconds() override;
    void log (const juce::String& line) override;

private:
    HWND owner;
};
} // namespace verbalynx
