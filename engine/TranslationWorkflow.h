#pragma once

#include <juce_core/juce_core.h>

#include "engine/HttpClient.h"
#include "engine/LanguageLookup.h"
#include "engine/ServiceProtocol.h"

namespace verbalynx
{
// A native window handle, opaque to the workflow (HWND on Windows).
using WindowHandle = void*;

// The workflow's fields of the main window, held there as one value.
struct TranslationState
{
    juce::String capturedText;        // input; replaced by its normalised form
    juce::String translationResult;   // output of the last run
    int sourceLanguageIndex = 0;      // indexes into the translation language list
    int targetLanguageIndex = 0;
    juce::String alternativeLanguageCode; // remembered second language
    WindowHandle foregroundWindowOfLastResult = nullptr;
};

// The cached settings the workflow reads.
struct WorkflowOptions
{
    bool copyToClipboard = true;   // "CopyTranslatedTextToClipboard"
    bool substitute = false;       // "SubstituteSelectedTextWithTranslation"
    bool useDictionary = true;     // "UseGoogleDictionary"
};

// The most one capture translates, in characters of the selection once its
// white space is normalised. A longer selection is not sent at all: the
// user is told so instead of waiting for hundreds of requests.
inline constexpr int maxCaptureCharacters = 10000;

struct ScreenPoint
{
    int x = 0, y = 0;
};

//==============================================================================
// The clipboard as the workflow uses it.
class WorkflowClipboard
{
public:
    virtual ~WorkflowClipboard() = default;
    // Puts back the user's clipboard saved at the trigger, if one is held.
    virtual void restoreBackup() = 0;
    // False when the text could not be written (another program held the
    // clipboard); the clipboard then does not hold the translation.
    virtual bool putText (const juce::String& text) = 0;
};

// The bubble and the display order of right-to-left text.
class ResultPresenter
{
public:
    virtual ~ResultPresenter() = default;
    virtual juce::String reorderForDisplay (const juce::String& text) = 0;
    virtual ScreenPoint pointerPosition() = 0;
    virtual void showResult (int x, int y, const juce::String& text, const juce::String& detectedCode, bool translated) = 0;
};

// The capture that started the run.
class CaptureSession
{
public:
    virtual ~CaptureSession() = default;
    virtual void sendPasteKeystroke() = 0;
    // Tells the window that shows the busy pointer to restore the normal one.
    virtual void restoreBusyPointer() = 0;
    // Ends the capture, so the next hotkey press starts a new one.
    virtual void clearCaptureInProgress() = 0;
};

//==============================================================================
// Turns a captured selection into a result through the services and hands
// it on. One synchronous run per call; all state between runs is in
// TranslationState.
class TranslationWorkflow
{
public:
    TranslationWorkflow (HttpClient& transport, const LanguageLookup& languages, WorkflowClipboard& clipboard,
                         ResultPresenter& presenter, CaptureSession& capture,
                         ServiceEndpoints endpoints = ServiceEndpoints::fromBuildConfiguration());

    // Translates state.capturedText (not empty) and shows or pastes the
    // result. Source and target are the same afterwards as before.
    void translateCapturedText (TranslationState& state, const WorkflowOptions& options,
                                WindowHandle foregroundWindowAtCapture);

private:
    HttpClient& transport;
    const LanguageLookup& languages;
    WorkflowClipboard& clipboard;
    ResultPresenter& presenter;
    CaptureSession& capture;
    const ServiceEndpoints endpoints;
};

//==============================================================================
// Exchanges source and target. With useAlternative, an automatic source is
// first replaced by the remembered second language when the list has it.
void swapLanguages (TranslationState& state, const LanguageLookup& languages, bool useAlternative);

// The sentence-end counts at which the text has line feeds, counted from the
// start, or from the end when fromEnd. Line feeds before any sentence end are
// not recorded.
juce::Array<int> recordLineBreaks (const juce::String& text, bool fromEnd);

// Puts a CR LF after each recorded sentence end of the translation, counted
// the same way. fromEnd works on the visual order of right-to-left text.
void restoreLineBreaks (juce::String& text, const juce::Array<int>& lineBreaks, bool fromEnd);

// Line breaks, tabs and slashes become spaces; runs of spaces become one;
// leading and trailing white space goes.
juce::String normaliseWhitespace (const juce::String& text);

// For a right-to-left text in visual order: brings its sentences into reading
// order while each sentence keeps its visual order.
juce::String restoreSentenceOrder (const juce::String& text);
} // namespace verbalynx
