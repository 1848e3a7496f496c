#include "capture/ClipboardWin32.h"

#include <cstring>

#include "engine/SentMessageWait.h"

namespace verbalynx
{
bool ClipboardWin32::open()
{
    return OpenClipboard (nullptr) != FALSE;
}

void ClipboardWin32::close()
{
    CloseClipboard();
}

std::vector<unsigned> ClipboardWin32::availableFormats()
{
    std::vector<unsigned> formats;

    for (UINT format = EnumClipboardFormats (0); format != 0; format = EnumClipboardFormats (format))
        formats.push_back (format);

    return formats;
}

bool ClipboardWin32::read (unsigned format, juce::MemoryBlock& data)
{
    const HANDLE memory = GetClipboardData (format);

    if (memory == nullptr)
        return false;

    const SIZE_T size = GlobalSize (memory);
    const void* bytes = size > 0 ? GlobalLock (memory) : nullptr;

    if (bytes == nullptr)
        return false;

    data.replaceAll (bytes, size);
    GlobalUnlock (memory);
    return true;
}

bool ClipboardWin32::clear()
{
    return EmptyClipboard() != FALSE;
}

bool ClipboardWin32::write (unsigned format, const juce::MemoryBlock& data)
{
    if (data.getSize() == 0)
        return false;

    const HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, data.getSize());
    void* bytes = memory != nullptr ? GlobalLock (memory) : nullptr;

    if (bytes == nullptr)
    {
        if (memory != nullptr)
            GlobalFree (memory);
        return false;
    }

    std::memcpy (bytes, data.getData(), data.getSize());
    GlobalUnlock (memory);

    // On success the system owns the memory.
    if (SetClipboardData (format, memory) != nullptr)
        return true;

    GlobalFree (memory);
    return false;
}

std::uint32_t ClipboardWin32::sequenceNumber()
{
    return static_cast<std::uint32_t> (GetClipboardSequenceNumber());
}

void ClipboardWin32::pause (int milliseconds)
{
    pauseServingSentMessages (static_cast<DWORD> (milliseconds));
}
} // namespace verbalynx
