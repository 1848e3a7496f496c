#pragma once

#include <windows.h>

#include "engine/OffThreadHttpClient.h"

namespace verbalynx
{
// Waits on the calling thread while it keeps handling the messages that other
// threads send to it: the low-level hook calls, the watchdog's heartbeat,
// clipboard notifications, other programs' SendMessage. Posted messages
// (timers, paint, the keyboard hook's commands) stay queued, so nothing that
// the program starts itself runs in between. On Windows a low-level hook
// whose thread does not answer within the system's time-out is removed
// without notice; the GUI thread must therefore never wait any other way.
//
// True when the object was signalled; false after the time-out.
bool waitServingSentMessages (HANDLE object, DWORD timeoutMilliseconds);

// The same with nothing to wait for: a pause that keeps serving.
void pauseServingSentMessages (DWORD milliseconds);

// The GUI thread's wait for a request on the worker.
class SentMessageRequestWait : public RequestWait
{
public:
    SentMessageRequestWait();
    ~SentMessageRequestWait() override;

    void signalDone() override;
    void waitUntilDone() override;

private:
    HANDLE done;
    BlockingRequestWait fallback; // only when no event could be made

    JUCE_DECLARE_NON_COPYABLE (SentMessageRequestWait)
};
} // namespace verbalynx
