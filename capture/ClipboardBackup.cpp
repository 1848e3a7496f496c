/*
 * Holds one copy of the user's clipboard, as text or as a list of formats, from save() until a
 * restore succeeds or the copy goes out of date. While saved is true just one of the two is
 * filled, and restore() picks its way by whether formats is empty.
 */
#include "capture/ClipboardBackup.h"

namespace verbalynx
{
ClipboardBackup::Save ClipboardBackup::save (Clipboard& clipboard)
{
    // A backup still valid is not replaced, since the clipboard may by now hold the program's own
    // content.
    if (saved)
    {
        if (! isOutOfDate (clipboard))
            return Save::alreadyHeld;

        // Written back over the user's newer clipboard, it would lose that.
        forget();
    }

    ClipboardSnapshot snapshot;

    if (! clipboard.takeSnapshot (snapshot))
        return Save::busy;

    // Its data could not be read without waiting on a hung program.
    if (snapshot.ownerHung)
        return Save::busy;

    if (snapshot.nothingKeepable)
        return Save::cannotKeep;

    if (snapshot.textOnly)
    {
        text = snapshot.text;
        saved = text.isNotEmpty();
    }
    else
    {
        formats = std::move (snapshot.formats);
        saved = ! formats.empty();
    }

    return saved ? Save::saved : Save::nothingToSave;
}

bool ClipboardBackup::restore (Clipboard& clipboard)
{
    if (! saved)
        return false;

    const ClipboardWrite written = formats.empty() ? clipboard.writeText (text, ClipboardHistory::hidden)
                                                       : clipboard.writeContents (formats, ClipboardHistory::hidden);

    // The backup stays held after a failed write, so a later restore can try again.
    if (written != ClipboardWrite::written)
        return false;

    forget();
    return true;
}

void ClipboardBackup::keepPastCapture (std::uint32_t clipboardSequence)
{
    if (saved)
        keptAtSequence = clipboardSequence;
}

bool ClipboardBackup::isOutOfDate (Clipboard& clipboard)
{
    // Zero means no sequence number was recorded, and such a backup does not go out of date.
    return saved && keptAtSequence != 0 && clipboard.sequenceNumber() != keptAtSequence;
}

void ClipboardBackup::forget()
{
    saved = false;
    text.clear();
    formats.clear();
    keptAtSequence = 0;
}
} // namespace verbalynx
