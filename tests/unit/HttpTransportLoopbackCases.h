/*
 * Runs HTTP requests through the transport and compares three things: the text and result code it
 * returns, the requests the server recorded, and in some tests the time taken. Each test starts
 * its own server with one canned reply and makes a new transport, because a transport remembers
 * whether its first request is still pending and picks its time limit by that. The fixture clears
 * the proxy environment and checks the libcurl entry points before each test. The tests are
 * defined in this header, so only one source file of a test program may include it.
 */
#pragma once

// The transport with the real libcurl against servers on 127.0.0.1. Included
// by the native test (system libcurl) and the Wine test (libcurl.dll from the
// data folder); the includer defines loopbackCurlEntryPoints() and
// clearProxyEnvironment().

#include <gtest/gtest.h>

#include <chrono>

#include "engine/HttpTransport.h"
#include "engine/ServiceProtocol.h"
#include "tests/unit/LoopbackHttpServer.h"

namespace verbalynx::test
{
CurlEntryPoints loopbackCurlEntryPoints();
void clearProxyEnvironment();

// Uses the steady clock, so a change of the system time during a test cannot distort the measured
// span.
inline double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// The line ends on both sides make this match a whole header line, not part of a longer one. The
// request line has no line end before it and so is not found this way.
inline bool hasHeaderLine (const std::string& head, const std::string& line)
{
    return head.find ("\r\n" + line + "\r\n") != std::string::npos;
}

class HttpTransportLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // libcurl takes proxy settings from the environment, and one set on the test machine would
        // draw these requests away from the loopback servers.
        clearProxyEnvironment();
        ASSERT_TRUE (loopbackCurlEntryPoints().isComplete()) << "libcurl could not be loaded";
    }

    static std::unique_ptr<HttpTransport> makeTransport (const verbalynx::TransportTimeLimits& limits = {})
    {
        return std::make_unique<HttpTransport> (loopbackCurlEntryPoints(), limits);
    }

    // As a fixture member it is built before the test body and destroyed after it, so it outlives
    // the servers and transports made there.
    SocketLibrary sockets;
    const juce::String referer { "http://home.test/index.htm" };
};
} // namespace verbalynx::test

using verbalynx::test::HttpTransportLoopback;
using verbalynx::test::LoopbackHttpServer;
using verbalynx::test::secondsSince;
using verbalynx::test::hasHeaderLine;

TEST_F (HttpTransportLoopback, ErrorPageIsASuccessWithItsBody)
{
    LoopbackHttpServer server (verbalynx::test::httpResponse ("404 Not Found", "<html>no such page</html>"));
    ASSERT_TRUE (server.isListening());
    auto transport = makeTransport();

    // Starts as a value that is neither expected result, so the check also shows that get() wrote
    // it.
    int code = -1;
    EXPECT_EQ (transport->get (server.url ("/missing"), referer, code), "<html>no such page</html>");
    EXPECT_EQ (code, verbalynx::transportOk);
    // Any HTTP answer, even a 404, counts as the first completed request.
    EXPECT_FALSE (transport->isFirstRequestPending());
}

TEST_F (HttpTransportLoopback, ZeroByteEndsTheTextButNotTheSink)
{
    // The length 12 is six letters, the zero byte and five letters; without it the string would
    // stop after "before".
    const std::string body ("before\0after", 12);
    LoopbackHttpServer server (verbalynx::test::httpResponse ("200 OK", body));
    ASSERT_TRUE (server.isListening());
    auto transport = makeTransport();

    int code = -1;
    EXPECT_EQ (transport->get (server.url(), referer, code), "before");
    EXPECT_EQ (code, verbalynx::transportOk);

    juce::MemoryBlock sink;
    // With a sink the returned text is empty, and the sink receives all 12 bytes, including the
    // zero byte.
    EXPECT_EQ (transport->get (server.url(), referer, code, &sink), "");
    EXPECT_EQ (code, verbalynx::transportOk);
    EXPECT_EQ (std::string (static_cast<const char*> (sink.getData()), sink.getSize()), body);
}

TEST_F (HttpTransportLoopback, RequestCarriesRefererUserAgentAndTheUrlAsBuilt)
{
    LoopbackHttpServer server (verbalynx::test::httpResponse ("200 OK", "{}"));
    ASSERT_TRUE (server.isListening());
    auto transport = makeTransport();

    verbalynx::ServiceEndpoints endpoints { juce::String (server.url ("")), juce::String (server.url ("")), "KEY", referer };
    const auto reply = verbalynx::requestDictionary (*transport, endpoints, "das%20Haus", "de", "pt-PT");
    EXPECT_EQ (reply.errorCode, verbalynx::transportOk);
    EXPECT_EQ (reply.text, "{}");

    const auto heads = server.requests();
    ASSERT_EQ (heads.size(), 1u);
    // rfind with position 0 tests for a prefix. The expected line shows that "pt-PT" is sent as
    // "pt", and that the text, already escaped, keeps its %20 and is not escaped a second time.
    EXPECT_EQ (heads[0].rfind ("GET /dictionary?langpair=de|pt&q=das%20Haus&hl=en HTTP/1.1\r\n", 0), 0u) << heads[0];
    EXPECT_TRUE (hasHeaderLine (heads[0], "Referer: http://home.test/index.htm")) << heads[0];
    EXPECT_TRUE (hasHeaderLine (heads[0], "User-Agent: verbalynx-translator/1.1")) << heads[0];
}

TEST_F (HttpTransportLoopback, RedirectsInACircleEndAtTheLimit)
{
    // The target /again gets the same reply, so the redirects have no end of their own.
    LoopbackHttpServer server ("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE (server.isListening());
    verbalynx::TransportTimeLimits limits;
    limits.redirects = 3;
    auto transport = makeTransport (limits);

    int code = -1;
    EXPECT_EQ (transport->get (server.url ("/start"), referer, code), "");
    EXPECT_EQ (code, verbalynx::transportRequestFailed);

    // The first request and three redirects; without the limit the requests
    // would go on until the server stops answering.
    const auto heads = server.requests();
    // Fatal, because heads[3] below exists only if there were four requests.
    ASSERT_EQ (heads.size(), 4u);
    EXPECT_EQ (heads[0].rfind ("GET /start ", 0), 0u) << heads[0];
    EXPECT_EQ (heads[3].rfind ("GET /again ", 0), 0u) << heads[3];
}

TEST_F (HttpTransportLoopback, UnreachablePortFailsAtOnce)
{
    auto transport = makeTransport();
    const auto start = std::chrono::steady_clock::now();

    int code = -1;
    const auto port = verbalynx::test::unusedLoopbackPort();
    EXPECT_EQ (transport->get ("http://127.0.0.1:" + juce::String (port) + "/", referer, code), "");
    EXPECT_EQ (code, verbalynx::transportRequestFailed);
    EXPECT_LT (secondsSince (start), 3.5);
    // A failed request does not use up the first-request state, so the next one still runs under
    // the first limit.
    EXPECT_TRUE (transport->isFirstRequestPending());
}

TEST_F (HttpTransportLoopback, SilentServerIsAbandonedAfterThreeSecondsOnTheFirstRequest)
{
    LoopbackHttpServer silent ("", LoopbackHttpServer::Mode::silent);
    ASSERT_TRUE (silent.isListening());
    auto transport = makeTransport();
    const auto start = std::chrono::steady_clock::now();

    int code = -1;
    transport->get (silent.url(), referer, code);
    const double elapsed = secondsSince (start);

    EXPECT_EQ (code, verbalynx::transportRequestFailed);
    // The lower bound shows that the transport really waited and did not fail at once; the upper
    // one leaves room for a slow machine.
    EXPECT_GE (elapsed, 2.5);
    EXPECT_LT (elapsed, 10.0);
    // One request only: the transport does not try again after a time-out.
    EXPECT_EQ (silent.requests().size(), 1u);
}

TEST_F (HttpTransportLoopback, SilentServerIsAbandonedAfterTheLaterLimit)
{
    LoopbackHttpServer server (verbalynx::test::httpResponse ("200 OK", "up"));
    LoopbackHttpServer silent ("", LoopbackHttpServer::Mode::silent);
    ASSERT_TRUE (server.isListening() && silent.isListening());

    // A later limit shorter than the first one, so that the test tells them apart.
    verbalynx::TransportTimeLimits limits;
    limits.request = 1;
    auto transport = makeTransport (limits);

    int code = -1;
    // This answered request is what moves the transport from the first limit to the later one.
    EXPECT_EQ (transport->get (server.url(), referer, code), "up");
    ASSERT_FALSE (transport->isFirstRequestPending());

    const auto start = std::chrono::steady_clock::now();
    transport->get (silent.url(), referer, code);
    const double elapsed = secondsSince (start);

    EXPECT_EQ (code, verbalynx::transportRequestFailed);
    EXPECT_GE (elapsed, 0.8);
    // Below the three seconds of the first limit, so a transport still using that one would fail
    // here.
    EXPECT_LT (elapsed, 2.5);
}

TEST_F (HttpTransportLoopback, ProxyIsUsedOnlyWithHostAndPort)
{
    // The word "proxy" stands for the port of the proxy server, which is known only once that
    // server has started. An empty port makes the transport ignore the proxy and go direct.
    const struct { const char* port; bool viaProxy; } cases[] = { { "proxy", true }, { "", false } };

    for (auto& c : cases)
    {
        LoopbackHttpServer origin (verbalynx::test::httpResponse ("200 OK", "direct"));
        LoopbackHttpServer proxy (verbalynx::test::httpResponse ("200 OK", "via proxy"));
        ASSERT_TRUE (origin.isListening() && proxy.isListening());

        auto transport = makeTransport();
        const juce::String port = juce::String (c.port) == "proxy" ? juce::String (proxy.port()) : juce::String();
        transport->proxy = { true, false, "127.0.0.1", port, {}, {} };

        int code = -1;
        const auto text = transport->get (origin.url ("/q?x=1"), referer, code);
        EXPECT_EQ (code, verbalynx::transportOk);
        EXPECT_EQ (text, c.viaProxy ? "via proxy" : "direct");

        const auto proxied = proxy.requests();
        EXPECT_EQ (proxied.size(), c.viaProxy ? 1u : 0u);
        EXPECT_EQ (origin.requests().size(), c.viaProxy ? 0u : 1u);

        if (c.viaProxy && ! proxied.empty())
        {
            // A request sent to a proxy names the full URL in its first line, where a direct one
            // has only the path.
            EXPECT_EQ (proxied[0].rfind ("GET " + origin.url ("/q?x=1") + " HTTP/1.1\r\n", 0), 0u) << proxied[0];
        }
    }
}

TEST_F (HttpTransportLoopback, ProxyCredentialsOnlyWithTheirFlag)
{
    // Credentials go out as UTF-8, whatever the system's code page: a colon
    // or "@" in the password is just a character, and "€" survives.
    const juce::String unicodeUser = juce::String::fromUTF8 ("j\xc3\xbcrgen");
    const juce::String unicodePassword = juce::String::fromUTF8 ("p\xc3\xa4:ss@\xe2\x82\xac");
    // Written out as bytes, so the expected pair does not depend on the conversion under test.
    const std::string unicodePair = "j\xc3\xbcrgen:p\xc3\xa4:ss@\xe2\x82\xac";

    const struct
    {
        const char* what;
        bool requiresAuthentication;
        juce::String user, password;
        // When this is set, no credentials are sent even though the proxy asks for them: a user
        // name with an empty password would be a wrong login.
        bool passwordUnreadable;
        std::string sentPair; // empty: no Proxy-Authorization at all
    } cases[] = {
        { "with its flag", true, "anna", "s3cret", false, "anna:s3cret" },
        { "without its flag", false, "anna", "s3cret", false, "" },
        { "non-ASCII, a colon and an @", true, unicodeUser, unicodePassword, false, unicodePair },
        { "a stored password that cannot be read", true, "anna", "", true, "" },
    };

    for (const auto& c : cases)
    {
        LoopbackHttpServer proxy (verbalynx::test::httpResponse ("200 OK", "via proxy"));
        ASSERT_TRUE (proxy.isListening());

        auto transport = makeTransport();
        transport->proxy = { true, c.requiresAuthentication, "127.0.0.1", juce::String (proxy.port()), c.user, c.password,
                             c.passwordUnreadable };

        int code = -1;
        // The host name is left to the proxy, which answers by itself, so origin.test need not
        // exist.
        EXPECT_EQ (transport->get ("http://origin.test/", referer, code), "via proxy") << c.what;

        const auto heads = proxy.requests();
        ASSERT_EQ (heads.size(), 1u) << c.what;
        const bool sent = heads[0].find ("\r\nProxy-Authorization:") != std::string::npos;
        EXPECT_EQ (sent, ! c.sentPair.empty()) << c.what << "\n" << heads[0];

        if (! c.sentPair.empty())
        {
            // Basic authentication sends user and password joined by a colon, in Base64. The user
            // name ends at the first colon, so a further one in the password does no harm.
            const auto basic = juce::Base64::toBase64 (c.sentPair.data(), c.sentPair.size());
            EXPECT_TRUE (hasHeaderLine (heads[0], "Proxy-Authorization: Basic " + basic.toStdString())) << c.what << "\n" << heads[0];
        }

        // The password must not appear in plain text anywhere in the request, whether or not
        // credentials were sent.
        EXPECT_EQ (heads[0].find ("s3cret"), std::string::npos) << c.what;
    }
}
