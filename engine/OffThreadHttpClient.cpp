/*
 * Hands one request at a time from the calling thread to a worker and brings the answer back
 * through fields guarded by one mutex. get() fills the request fields, sets pending and waits;
 * work() copies them, runs the inner client unlocked, stores the answer and signals. The inner
 * client and the wait object are held by reference and must outlive this object.
 */
#include "engine/OffThreadHttpClient.h"

#include "engine/TimingLog.h"

namespace verbalynx
{
OffThreadHttpClient::OffThreadHttpClient (HttpClient& innerClient, RequestWait& requestWait)
    : inner (innerClient), wait (requestWait)
{
    // Started in the body, when every member that work() uses has been constructed.
    worker = std::thread ([this] { work(); });
}

OffThreadHttpClient::~OffThreadHttpClient()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    wake.notify_one();
    worker.join();
}

juce::String OffThreadHttpClient::get (const juce::String& requestUrl, const juce::String& requestReferer,
                                       int& code, juce::MemoryBlock* requestSink)
{
    // No lock is needed: a second call can only come from the same thread, nested inside the wait
    // below.
    if (inFlight)
    {
        code = transportRequestFailed;
        return {};
    }

    inFlight = true;
    timing::mark ("request-asked");

    {
        const std::lock_guard<std::mutex> guard (lock);
        url = requestUrl;
        referer = requestReferer;
        sink = requestSink;
        body.clear();
        resultCode = transportRequestFailed;
        pending = true;
    }

    wake.notify_one();
    wait.waitUntilDone();

    juce::String answer;

    {
        const std::lock_guard<std::mutex> guard (lock);
        answer = std::move (body);
        body.clear();
        code = resultCode;
    }

    timing::mark ("request-answered");
    inFlight = false;
    return answer;
}

void OffThreadHttpClient::work()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        // The predicate covers spurious wake-ups and a notify sent before the worker began to
        // wait.
        wake.wait (guard, [this] { return pending || stopping; });

        // A request that is still pending is served before a stop is obeyed.
        if (! pending)
            return;

        const juce::String requestUrl = url, requestReferer = referer;
        juce::MemoryBlock* const requestSink = sink;
        guard.unlock();

        int code = transportRequestFailed;
        juce::String answer = inner.get (requestUrl, requestReferer, code, requestSink);

        guard.lock();
        body = std::move (answer);
        resultCode = code;
        pending = false;
        guard.unlock();

        // Signalled only after the answer is stored and the lock released, so the caller can read
        // it at once.
        wait.signalDone();
        guard.lock();
    }
}
} // namespace verbalynx
