/*
 * Runs the capture's two timeouts on JUCE timers, which repeat until stopped, so each callback
 * stops its own timer and then calls the controller. Before attach supplies one, an expiry does
 * nothing.
 */
#include "capture/CaptureTimers.h"

void CTimerOneShot::timerCallback()
{
    // One shot: stop first, so it fires once per start.
    stopTimer();

    if (controller != nullptr)
        controller->onCaptureTimeout();
}

void CTimerOneShotSecond::timerCallback()
{
    // Stopping after the call instead would cancel a new run the controller had started from
    // inside it.
    stopTimer();

    if (controller != nullptr)
        controller->onCursorTimeout();
}

namespace verbalynx
{
void CaptureTimersJuce::attach (CaptureController* controller)
{
    captureTimeout.controller = controller;
    cursorTimeout.controller = controller;
}

void CaptureTimersJuce::startCaptureTimeout (int milliseconds) { captureTimeout.startTimer (milliseconds); }
void CaptureTimersJuce::stopCaptureTimeout() { captureTimeout.stopTimer(); }
bool CaptureTimersJuce::captureTimeoutRunning() { return captureTimeout.isTimerRunning(); }
void CaptureTimersJuce::startCursorTimeout (int milliseconds) { cursorTimeout.startTimer (milliseconds); }
void CaptureTimersJuce::stopCursorTimeout() { cursorTimeout.stopTimer(); }
} // namespace verbalynx
