#pragma once

#include "capture/CaptureController.h"
#include "engine/TranslationWorkflow.h"

namespace verbalynx
{
// What the translation workflow needs of the capture that started its run:
// the saved clipboard text, clipboard writes, the paste keystroke, the busy
// pointer and the end of the capture. The main window passes this object to
// the workflow as its WorkflowClipboard and its CaptureSession.
class CaptureWorkflowLink : public WorkflowClipboard,
                            public CaptureSession
{
public:
    CaptureWorkflowLink (CaptureController& controller, KeyboardHook& keyboard, Clipboard& clipboard);

    void restoreBackup() override;
    bool putText (const juce::String& text) override;
    void sendPasteKeystroke() override;
    void restoreBusyPointer() override;
    void clearCaptureInProgress() override;

private:
    CaptureController& controller;
    KeyboardHook& keyboard;
    Clipboard& clipboard;
};
} // namespace verbalynx
