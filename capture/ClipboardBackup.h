#pragma once

#include <cstdint>

#include "capture/Clipboard.h"

namespace verbalynx
{
// The user's clipboard, saved at a capture trigger and put back when the
// capture ends without writing the clipboard itself. A clipboard of text
// alone is kept as its text; any other clipboard (an image, a file list,
// formatted text) as the formats worth keeping, within the clipboard's time
// and byte budgets, in order. What it writes back is marked to be left out
// of the clipboard history: the user's own copy is there already.
//
// The backup copies bytes rather than keeping the previous owner's OLE data
// object (OleGetClipboard) to hand back with OleSetClipboard. For an owner
// that did not use OLE that object only reads the clipboard as it is now,
// which after the sentinel holds nothing of the user's. For one that did,
// the formats written back would be rendered later from the owner's current
// document, not from what was copied, only while the owner runs, and many
// owners drop their data once they lose the clipboard; and this program
// would own the clipboard through OLE, so its exit would render every format
// (the wait the budgets avoid).
struct ClipboardBackup
{
    bool saved = false;
    juce::String text;            // a clipboard of text alone
    ClipboardContents formats;    // any other clipboard; empty for text
    // The clipboard's sequence number when a capture ended with this backup
    // still held (0: held by the running capture). A later change means the
    // user has put something new there, and the backup is out of date.
    std::uint32_t keptAtSequence = 0;

    enum class Save
    {
        saved,
        nothingToSave,  // no text, or no format that can be kept
        alreadyHeld,    // an earlier backup stays (the clipboard holds what a capture left)
        busy,           // the clipboard could not be read (held open, or its owner hung): it must not be overwritten
        cannotKeep      // it holds only what cannot be kept (private data): nor this
    };

    Save save (Clipboard& clipboard);

    // Writes the backup back and forgets it once the write is confirmed.
    // False when nothing is held or the write failed (the backup stays).
    bool restore (Clipboard& clipboard);

    // The capture ended with the backup still held.
    void keepPastCapture (std::uint32_t clipboardSequence);

    // The user has changed the clipboard since the capture that kept it.
    bool isOutOfDate (Clipboard& clipboard);

    void forget();
};
} // namespace verbalynx
