#include "capture/CaptureWorkflowLink.h"

namespace verbalynx
{
CaptureWorkflowLink::CaptureWorkflowLink (CaptureController& c, KeyboardHook& k, ClipboardText& t)
    : controller (c), keyboard (k), clipboard (t)
{
}

void CaptureWorkflowLink::restoreBackup()
{
    controller.state.clipboardBackup.restore (clipboard);
}

void CaptureWorkflowLink::putText (const juce::String& text)
{
    clipboard.setClipboardText (text);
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
    controller.state.captureInProgress = false;
}
} // namespace verbalynx
