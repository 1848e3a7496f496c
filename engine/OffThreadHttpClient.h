#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include <juce_core/juce_core.h>

#include "engine/HttpClient.h"

namespace verbalynx
{
// How the calling thread waits while its request runs on the worker. On
// Windows the GUI thread keeps handling the messages that other threads send
// it (the low-level hooks among them), so desktop input never waits for the
// network; BlockingRequestWait simply blocks.
class RequestWait
{
public:
    virtual ~RequestWait() = default;
    virtual void signalDone() = 0;     // on the worker, when the request is done
    virtual void waitUntilDone() = 0;  // on the caller; returns after signalDone
};

class BlockingRequestWait : public RequestWait
{
public:
    void signalDone() override { done.signal(); }
    void waitUntilDone() override { done.wait(); }

private:
    juce::WaitableEvent done;
};

// An HttpClient that runs each request of another one on a worker thread of
// its own and returns its answer to the caller, which waits through a
// RequestWait. To the caller it is as blocking as before: one request at a
// time, in order, so the workflow's sequence and state rules are unchanged.
// A request made from inside that wait (by a message handled meanwhile) is
// refused with transportRequestFailed rather than queued behind the first.
class OffThreadHttpClient : public HttpClient
{
public:
    OffThreadHttpClient (HttpClient& inner, RequestWait& wait);
    ~OffThreadHttpClient() override;

    juce::String get (const juce::String& url, const juce::String& referer,
                      int& resultCode, juce::MemoryBlock* sink = nullptr) override;

private:
    void work();

    HttpClient& inner;
    RequestWait& wait;
    bool inFlight = false; // touched by the calling thread only

    std::mutex lock;
    std::condition_variable wake;
    bool pending = false, stopping = false;
    juce::String url, referer, body;
    juce::MemoryBlock* sink = nullptr;
    int resultCode = transportRequestFailed;

    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (OffThreadHttpClient)
};
} // namespace verbalynx
