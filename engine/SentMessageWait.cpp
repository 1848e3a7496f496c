#include "engine/SentMessageWait.h"

namespace verbalynx
{
bool waitServingSentMessages (HANDLE object, DWORD timeoutMilliseconds)
{
    const ULONGLONG start = GetTickCount64();
    const DWORD count = object != nullptr ? 1 : 0;

    for (;;)
    {
        // Calls that arrived before or during the last wait are handled here;
        // PM_QS_SENDMESSAGE leaves every posted message where it is.
        MSG message;
        PeekMessageW (&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);

        DWORD remaining = INFINITE;

        if (timeoutMilliseconds != INFINITE)
        {
            const ULONGLONG elapsed = GetTickCount64() - start;
            remaining = elapsed >= timeoutMilliseconds ? 0 : static_cast<DWORD> (timeoutMilliseconds - elapsed);
        }

        const DWORD result = MsgWaitForMultipleObjectsEx (count, count != 0 ? &object : nullptr, remaining,
                                                          QS_SENDMESSAGE, 0);

        if (count != 0 && result == WAIT_OBJECT_0)
            return true;

        if (result != WAIT_OBJECT_0 + count)
            return false; // time-out, or the wait itself failed
    }
}

void pauseServingSentMessages (DWORD milliseconds)
{
    waitServingSentMessages (nullptr, milliseconds);
}

SentMessageRequestWait::SentMessageRequestWait()
    : done (CreateEventW (nullptr, FALSE, FALSE, nullptr))
{
}

SentMessageRequestWait::~SentMessageRequestWait()
{
    if (done != nullptr)
        CloseHandle (done);
}

void SentMessageRequestWait::signalDone()
{
    if (done != nullptr)
        SetEvent (done);
    else
        fallback.signalDone();
}

void SentMessageRequestWait::waitUntilDone()
{
    if (done == nullptr)
    {
        fallback.waitUntilDone();
        return;
    }

    // Should the serving wait ever fail, the request must still be over
    // before its answer is read.
    if (! waitServingSentMessages (done, INFINITE))
        WaitForSingleObject (done, INFINITE);
}
} // namespace verbalynx
