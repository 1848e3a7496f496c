#include "capture/ClipboardBackup.h"

namespace verbalynx
{
bool ClipboardBackup::save (ClipboardText& clipboard)
{
    if (saved)
        return false;

    text = clipboard.getClipboardText();
    saved = text.isNotEmpty();
    return true;
}

bool ClipboardBackup::restore (ClipboardText& clipboard)
{
    if (! saved)
        return false;

    clipboard.setClipboardText (text);
    text.clear();
    saved = false;
    return true;
}
} // namespace verbalynx
