/*
 * Passes each request of the translation workflow on to the controller, the keyboard hook or the
 * clipboard, and holds no state beyond references to those three, which must outlive it.
 */
#include "capture/CaptureWorkflowLink.h"

namespace verbalynx
{
CaptureWorkflowLink::CaptureWorkflowLink (CaptureController& c, KeyboardHook& k, Clipboard& t)
    : controller (c), keyboard (k), clipboard (t)
{
}

void CaptureWorkflowLink::restoreBackup()
{
    controller.state.clipboardBackup.restore (clipboard);
}

// False covers a busy clipboard, still holding its old content, as well as one emptied but not
// fully written.
bool CaptureWorkflowLink::putText (const juce::String& text)
{
    // The user's result: the clipboard history may keep it.
    return clipboard.writeText (text, ClipboardHistory::shown) == ClipboardWrite::written;
}

void CaptureWorkflowLink::sendPasteKeystroke()
{
    keyboard.sendPasteKeystroke();
}

void CaptureWorkflowLink::restoreBusyPointer()
{
    controller.restoreBusyPointer();
}

void CaptureWorkflowLink::clearCaptureInProgress()
{
    controller.finishCapture();
}
} // namespace verbalynx
