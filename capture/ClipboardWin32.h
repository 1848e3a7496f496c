#pragma once

#include <windows.h>

#include "capture/Clipboard.h"

namespace verbalynx
{
// The real clipboard port: user32's clipboard calls over global memory.
// Opened without an owner window, as JUCE's own clipboard calls do.
class ClipboardWin32 : public ClipboardPort
{
public:
    bool open() override;
    void close() override;
    std::vector<unsigned> availableFormats() override;
    bool read (unsigned format, juce::MemoryBlock& data) override;
    bool clear() override;
    bool write (unsigned format, const juce::MemoryBlock& data) override;
    std::uint32_t sequenceNumber() override;
    void pause (int milliseconds) override;
};
} // namespace verbalynx
