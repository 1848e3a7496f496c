/*
 * Checks a client that runs a blocking transport on a worker thread while the calling thread
 * waits. Two events steer each test: the transport signals when a request has started and holds it
 * until it is released, and the wait object can run a callback on the caller before it blocks.
 * Work placed in that callback therefore happens while a request is pending.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/OffThreadHttpClient.h"

using namespace verbalynx;

namespace
{
// A transport whose request blocks until the test lets it finish, and
// which records where and with what it ran.
struct HeldTransport : HttpClient
{
    juce::String get (const juce::String& url, const juce::String& referer, int& resultCode, juce::MemoryBlock* sink) override
    {
        thread = std::this_thread::get_id();
        urls.add (url + " from " + referer);
        // Signalled only after the thread and address are recorded, so whoever waits for the start
        // can rely on both.
        started.signal();
        // The limit of 20 seconds turns a forgotten release into a failed test instead of one that
        // hangs.
        EXPECT_TRUE (release.wait (20000)) << "the request was never let go";

        if (sink != nullptr)
            sink->append ("bytes", 5);

        resultCode = code;
        return answer;
    }

    // The start event resets itself after one wait. The release event is manual-reset: once
    // signalled it lets every later request through, and testing it does not use it up.
    juce::WaitableEvent started, release { true };
    std::thread::id thread;
    juce::StringArray urls;
    int code = transportOk;
    juce::String answer = "the answer";
};

// The caller's wait: runs what would arrive meanwhile (on Windows: the hook
// calls and the heartbeat sent to the GUI thread), then blocks.
struct ServingWait : RequestWait
{
    void signalDone() override { done.signal(); }

    void waitUntilDone() override
    {
        if (meanwhile)
            meanwhile();
        EXPECT_TRUE (done.wait (20000)) << "the worker never answered";
    }

    // Resets itself, so a second request has to wait for its own signal.
    juce::WaitableEvent done;
    std::function<void()> meanwhile;
};
} // namespace

TEST (OffThreadHttpClient, RunsTheRequestOnItsWorkerAndHandsBackTheAnswer)
{
    HeldTransport transport;
    transport.release.signal();
    ServingWait wait;
    OffThreadHttpClient client (transport, wait);

    const struct { int code; const char* answer; bool sink; } table[] = {
        { transportOk, "the answer", false },
        { transportRequestFailed, "", false },
        { transportOk, "", true },
    };

    // A default id stands for no thread, which marks the first round of the loop.
    std::thread::id worker;

    for (const auto& row : table)
    {
        transport.code = row.code;
        transport.answer = row.answer;
        juce::MemoryBlock sink;
        int code = -1;

        EXPECT_EQ (client.get ("http://svc.test/a", "http://home.test/", code, row.sink ? &sink : nullptr), row.answer);
        EXPECT_EQ (code, row.code);
        EXPECT_EQ (sink.toString(), row.sink ? "bytes" : "");
        EXPECT_NE (transport.thread, std::this_thread::get_id());

        // One worker serves every request.
        if (worker == std::thread::id())
            worker = transport.thread;
        EXPECT_EQ (transport.thread, worker);
    }

    EXPECT_EQ (transport.urls.size(), 3);
    EXPECT_EQ (transport.urls[0], "http://svc.test/a from http://home.test/");
}

TEST (OffThreadHttpClient, TheCallerServesOtherWorkWhileTheRequestIsInFlight)
{
    HeldTransport transport;
    ServingWait wait;
    OffThreadHttpClient client (transport, wait);
    bool servedDuringTheRequest = false;

    // Served only if the caller is not itself stuck inside the request.
    wait.meanwhile = [&]
    {
        ASSERT_TRUE (transport.started.wait (20000));
        // A zero timeout only asks whether the release was signalled. It was not, so the request
        // is still held while this runs on the caller.
        servedDuringTheRequest = ! transport.release.wait (0);
        transport.release.signal();
    };

    int code = -1;
    EXPECT_EQ (client.get ("http://svc.test/b", "", code), "the answer");
    EXPECT_TRUE (servedDuringTheRequest);
}

TEST (OffThreadHttpClient, ARequestFromInsideTheWaitIsRefused)
{
    HeldTransport transport;
    ServingWait wait;
    OffThreadHttpClient client (transport, wait);
    int nestedCode = -1;
    juce::String nestedAnswer = "not asked";

    bool nested = false;
    wait.meanwhile = [&]
    {
        // Keeps the callback from calling itself again, should the nested request enter the wait
        // as well.
        if (nested)
            return;
        nested = true;
        nestedAnswer = client.get ("http://svc.test/nested", "", nestedCode);
        transport.release.signal();
    };

    int code = -1;
    EXPECT_EQ (client.get ("http://svc.test/first", "", code), "the answer");
    EXPECT_EQ (code, transportOk);
    EXPECT_EQ (nestedCode, transportRequestFailed);
    EXPECT_EQ (nestedAnswer, "");
    // One entry shows that the refused request never reached the transport.
    EXPECT_EQ (transport.urls, juce::StringArray ("http://svc.test/first from "));
}
