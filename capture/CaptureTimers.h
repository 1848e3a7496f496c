#pragma once

#include <juce_events/juce_events.h>

#include "capture/CaptureController.h"

// The capture timeout: nothing was copied within the detection time.
class CTimerOneShot : public juce::Timer
{
public:
    ~CTimerOneShot() override = default;
    void timerCallback() override;

    verbalynx::CaptureController* controller = nullptr;
};

// The cursor timeout: the copy was announced but no selection followed.
class CTimerOneShotSecond : public juce::Timer
{
public:
    ~CTimerOneShotSecond() override = default;
    void timerCallback() override;

    verbalynx::CaptureController* controller = nullptr;
};

namespace verbalynx
{
// The two one-shot timers of a capture, as JUCE timers on the message thread.
// Create them before the controller and attach it afterwards.
class CaptureTimersJuce : public CaptureTimers
{
public:
    void attach (CaptureController* controller);

    void startCaptureTimeout (int milliseconds) override;
    void stopCaptureTimeout() override;
    bool captureTimeoutRunning() override;
    void startCursorTimeout (int milliseconds) override;
    void stopCursorTimeout() override;

    CTimerOneShot captureTimeout;
    CTimerOneShotSecond cursorTimeout;
};
} // namespace verbalynx
