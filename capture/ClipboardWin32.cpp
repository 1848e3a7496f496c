/*
 * Carries clipboard formats between user32 handles and plain byte blocks, so that a copy can
 * outlive the handles it came from. A read picks a helper by format; the helper measures the data
 * first, compares it with the caller's limit and only then allocates and copies. A write goes the
 * other way: it builds a new handle from the bytes and either passes it to the system or frees it.
 * Listing formats, reading, clearing and writing need a successful open() before them and a
 * close() after.
 */
#include "capture/ClipboardWin32.h"

#include <cstring>
#include <new>

#include "engine/SentMessageWait.h"

namespace verbalynx
{
namespace
{
// 12 bytes: mapping mode, width and height. The fourth METAFILEPICT field, a handle, is left out
// because it means nothing once the metafile is gone; its bits follow instead.
constexpr std::size_t pictureHeaderSize = 3 * sizeof (std::int32_t);

// Room for size bytes; false instead of an exception when there is none (a
// 32-bit process can be short of address space long before the budget).
bool makeRoom (juce::MemoryBlock& data, std::size_t size)
{
    try
    {
        data.setSize (size);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        data.reset();
        return false;
    }
}

ClipboardRead readMemory (HANDLE memory, juce::MemoryBlock& data, std::size_t maxBytes)
{
    // The size of the allocation, which may be a little more than the owner asked for, so the copy
    // can end in padding. A handle that is invalid or discarded gives 0.
    const SIZE_T size = GlobalSize (memory);

    if (size == 0)
        return ClipboardRead::failed;
    if (size > maxBytes)
        return ClipboardRead::tooLarge;

    const void* bytes = GlobalLock (memory);

    if (bytes == nullptr)
        return ClipboardRead::failed;

    const bool room = makeRoom (data, size);

    if (room)
        std::memcpy (data.getData(), bytes, size);

    // Unlocked whether or not there was room. The memory belongs to the clipboard, so it is never
    // freed here.
    GlobalUnlock (memory);
    return room ? ClipboardRead::read : ClipboardRead::failed;
}

ClipboardRead readEnhancedMetafile (HENHMETAFILE metafile, juce::MemoryBlock& data, std::size_t maxBytes)
{
    // Without a buffer the call only returns the size needed.
    const UINT size = GetEnhMetaFileBits (metafile, 0, nullptr);

    if (size == 0)
        return ClipboardRead::failed;
    if (size > maxBytes)
        return ClipboardRead::tooLarge;
    if (! makeRoom (data, size))
        return ClipboardRead::failed;

    return GetEnhMetaFileBits (metafile, size, static_cast<BYTE*> (data.getData())) == size ? ClipboardRead::read
                                                                                           : ClipboardRead::failed;
}

ClipboardRead readMetafilePicture (HANDLE memory, juce::MemoryBlock& data, std::size_t maxBytes)
{
    // Checked before the cast, so that every field read below lies inside the block.
    if (GlobalSize (memory) < sizeof (METAFILEPICT))
        return ClipboardRead::failed;

    const auto* picture = static_cast<const METAFILEPICT*> (GlobalLock (memory));

    if (picture == nullptr)
        return ClipboardRead::failed;

    // The fields are copied out because the pointer must not be used after the unlock. The
    // metafile itself stays the clipboard's and is not deleted.
    const std::int32_t header[3] = { picture->mm, picture->xExt, picture->yExt };
    const HMETAFILE metafile = picture->hMF;
    GlobalUnlock (memory);

    const UINT size = GetMetaFileBitsEx (metafile, 0, nullptr);

    if (size == 0)
        return ClipboardRead::failed;
    // The header counts towards the limit: 1000 bytes of bits need 1012, so a limit of 1000
    // refuses them.
    if (pictureHeaderSize + size > maxBytes)
        return ClipboardRead::tooLarge;
    if (! makeRoom (data, pictureHeaderSize + size))
        return ClipboardRead::failed;

    std::memcpy (data.getData(), header, pictureHeaderSize);
    auto* bits = static_cast<char*> (data.getData()) + pictureHeaderSize;
    return GetMetaFileBitsEx (metafile, size, bits) == size ? ClipboardRead::read : ClipboardRead::failed;
}

// Copies the bytes into movable global memory, the kind SetClipboardData requires. On failure it
// returns null and leaves nothing allocated.
HANDLE makeMemory (const void* bytes, std::size_t size)
{
    const HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, size);
    void* target = memory != nullptr ? GlobalLock (memory) : nullptr;

    if (target == nullptr)
    {
        if (memory != nullptr)
            GlobalFree (memory);
        return nullptr;
    }

    std::memcpy (target, bytes, size);
    GlobalUnlock (memory);
    return memory;
}

HANDLE makeMetafilePicture (const juce::MemoryBlock& data)
{
    // With 12 bytes or fewer there are no metafile bits, and the subtraction below would give 0 or
    // wrap round to a huge size.
    if (data.getSize() <= pictureHeaderSize)
        return nullptr;

    std::int32_t header[3];
    std::memcpy (header, data.getData(), pictureHeaderSize);
    const HMETAFILE metafile = SetMetaFileBitsEx (static_cast<UINT> (data.getSize() - pictureHeaderSize),
                                                  static_cast<const BYTE*> (data.getData()) + pictureHeaderSize);

    if (metafile == nullptr)
        return nullptr;

    const METAFILEPICT picture { header[0], header[1], header[2], metafile };

    // From here the metafile is reachable only through this memory, so whoever frees the memory
    // must delete the metafile first, as freeHandle does.
    if (const HANDLE memory = makeMemory (&picture, sizeof (picture)))
        return memory;

    DeleteMetaFile (metafile);
    return nullptr;
}

// Releases a handle that write() built but the clipboard did not take. For a metafile picture the
// inner metafile goes first, since its handle is stored in the memory freed last.
void freeHandle (unsigned format, HANDLE handle)
{
    if (format == CF_ENHMETAFILE)
    {
        DeleteEnhMetaFile (static_cast<HENHMETAFILE> (handle));
    }
    else
    {
        if (format == CF_METAFILEPICT)
            if (const auto* picture = static_cast<const METAFILEPICT*> (GlobalLock (handle)))
            {
                DeleteMetaFile (picture->hMF);
                GlobalUnlock (handle);
            }

        GlobalFree (handle);
    }
}
} // namespace

ClipboardWin32::ClipboardWin32 (HWND ownerWindow) : owner (ownerWindow) {}

bool ClipboardWin32::open()
{
    return OpenClipboard (owner) != FALSE;
}

void ClipboardWin32::close()
{
    CloseClipboard();
}

std::vector<unsigned> ClipboardWin32::availableFormats()
{
    std::vector<unsigned> formats;

    // Formats come in the order they were placed on the clipboard. 0 ends the list but also
    // reports an error, so the result is empty too when the clipboard is not open.
    for (UINT format = EnumClipboardFormats (0); format != 0; format = EnumClipboardFormats (format))
        formats.push_back (format);

    return formats;
}

bool ClipboardWin32::ownerResponding()
{
    // Windows calls a window hung when it has not taken a message for 5 s.
    const HWND clipboardOwner = GetClipboardOwner();
    // A clipboard without an owner window counts as responding, as there is no window to wait for.
    return clipboardOwner == nullptr || IsHungAppWindow (clipboardOwner) == FALSE;
}

juce::String ClipboardWin32::formatName (unsigned format)
{
    // Predefined formats such as CF_UNICODETEXT have no registered name; for them the call returns
    // 0 and the result is empty.
    wchar_t name[256] = {};
    const int length = GetClipboardFormatNameW (format, name, 255);
    return length > 0 ? juce::String (name, static_cast<size_t> (length)) : juce::String();
}

unsigned ClipboardWin32::registerFormat (const juce::String& name)
{
    // A name that is already registered yields its existing number; 0 means failure.
    return RegisterClipboardFormatW (name.toWideCharPointer());
}

ClipboardRead ClipboardWin32::read (unsigned format, juce::MemoryBlock& data, std::size_t maxBytes)
{
    // Refused before GetClipboardData, so an unsupported format never makes its owner render it.
    if (format != CF_ENHMETAFILE && format != CF_METAFILEPICT && ! isMemoryFormat (format))
        return ClipboardRead::failed;

    // For a format its owner renders on request, this waits for the owner.
    const HANDLE handle = GetClipboardData (format);

    if (handle == nullptr)
        return ClipboardRead::absent;

    if (format == CF_ENHMETAFILE)
        return readEnhancedMetafile (static_cast<HENHMETAFILE> (handle), data, maxBytes);

    if (format == CF_METAFILEPICT)
        return readMetafilePicture (handle, data, maxBytes);

    return readMemory (handle, data, maxBytes);
}

bool ClipboardWin32::clear()
{
    // Also makes the window given to open() the clipboard's owner, which the writes that follow
    // depend on.
    return EmptyClipboard() != FALSE;
}

bool ClipboardWin32::write (unsigned format, const juce::MemoryBlock& data)
{
    if (data.getSize() == 0)
        return false;

    HANDLE handle = nullptr;

    if (format == CF_ENHMETAFILE)
        handle = SetEnhMetaFileBits (static_cast<UINT> (data.getSize()), static_cast<const BYTE*> (data.getData()));
    else if (format == CF_METAFILEPICT)
        handle = makeMetafilePicture (data);
    else
        handle = makeMemory (data.getData(), data.getSize());

    if (handle == nullptr)
        return false;

    // On success the system owns the handle.
    if (SetClipboardData (format, handle) != nullptr)
        return true;

    // A refused handle still belongs to this program and would leak.
    freeHandle (format, handle);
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

std::uint32_t ClipboardWin32::milliseconds()
{
    // Wraps to 0 after about 49.7 days, so compare times by unsigned subtraction: 0x10 minus
    // 0xFFFFFFF0 is still 32 ms.
    return static_cast<std::uint32_t> (GetTickCount());
}

void ClipboardWin32::log (const juce::String& line)
{
    juce::Logger::writeToLog (line);
}
} // namespace verbalynx
