// The transport's decisions (options, order, proxy rules, time limits, result
// codes) against a recording stand-in for libcurl. The real library is
// exercised against loopback servers in HttpTransportLoopbackTest.

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "engine/HttpTransport.h"
#include "engine/Utf8Text.h"

#if ! defined (_WIN32) && __has_include(<curl/curl.h>)
 #include <curl/curl.h>
 // The option numbers the transport passes must be libcurl's.
 static_assert (int (verbalynx::curl::optWriteData) == int (CURLOPT_WRITEDATA));
 // Each constant is checked at compile time, because setopt receives a bare number and a wrong one
 // would silently set a different option. The checks run only where curl's header is found outside
 // Windows; elsewhere the test builds without them.
 static_assert (int (verbalynx::curl::optUrl) == int (CURLOPT_URL));
 static_assert (int (verbalynx::curl::optProxy) == int (CURLOPT_PROXY));
 static_assert (int (verbalynx::curl::optWriteFunction) == int (CURLOPT_WRITEFUNCTION));
 static_assert (int (verbalynx::curl::optTimeout) == int (CURLOPT_TIMEOUT));
 static_assert (int (verbalynx::curl::optReferer) == int (CURLOPT_REFERER));
 static_assert (int (verbalynx::curl::optUserAgent) == int (CURLOPT_USERAGENT));
 static_assert (int (verbalynx::curl::optLowSpeedLimit) == int (CURLOPT_LOW_SPEED_LIMIT));
 static_assert (int (verbalynx::curl::optLowSpeedTime) == int (CURLOPT_LOW_SPEED_TIME));
 static_assert (int (verbalynx::curl::optHeader) == int (CURLOPT_HEADER));
 static_assert (int (verbalynx::curl::optFollowLocation) == int (CURLOPT_FOLLOWLOCATION));
 static_assert (int (verbalynx::curl::optProxyPort) == int (CURLOPT_PROXYPORT));
 static_assert (int (verbalynx::curl::optMaxRedirs) == int (CURLOPT_MAXREDIRS));
 static_assert (int (verbalynx::curl::optConnectTimeout) == int (CURLOPT_CONNECTTIMEOUT));
 static_assert (int (verbalynx::curl::optProxyAuth) == int (CURLOPT_PROXYAUTH));
 static_assert (int (verbalynx::curl::optProxyUsername) == int (CURLOPT_PROXYUSERNAME));
 static_assert (int (verbalynx::curl::optProxyPassword) == int (CURLOPT_PROXYPASSWORD));
 static_assert (int (verbalynx::curl::optSslVerifyPeer) == int (CURLOPT_SSL_VERIFYPEER));
 static_assert (int (verbalynx::curl::optSslVerifyHost) == int (CURLOPT_SSL_VERIFYHOST));
 static_assert (int (verbalynx::curl::optSslOptions) == int (CURLOPT_SSL_OPTIONS));
 // The _STR options take a comma-separated text such as "http,https". The older options without
 // that suffix have other numbers and take a bit mask, so the two kinds must not be mixed.
 static_assert (int (verbalynx::curl::optProtocols) == int (CURLOPT_PROTOCOLS_STR));
 static_assert (int (verbalynx::curl::optRedirProtocols) == int (CURLOPT_REDIR_PROTOCOLS_STR));
 // The casts bring both sides to long, the type libcurl reads for numeric options. The two values
 // show up below as PROXYAUTH=1 and SSL_OPTIONS=8.
 static_assert (verbalynx::curl::authBasic == (long) CURLAUTH_BASIC);
 static_assert (verbalynx::curl::sslRevokeBestEffort == (long) CURLSSLOPT_REVOKE_BEST_EFFORT);
 // The _TIME_T values are whole microseconds in a 64-bit integer, while the names without _T give
 // seconds as a double. The number therefore also fixes the type of the variable that receives the
 // result.
 static_assert (int (verbalynx::curl::infoConnectTime) == int (CURLINFO_CONNECT_TIME_T));
 static_assert (int (verbalynx::curl::infoStartTransferTime) == int (CURLINFO_STARTTRANSFER_TIME_T));
 static_assert (int (verbalynx::curl::infoNewConnections) == int (CURLINFO_NUM_CONNECTS));
#endif

using namespace verbalynx;

namespace
{
using WriteFunction = size_t (*) (char*, size_t, size_t, void*);

// One option call as the stand-in saw it, printed as "name=value".
struct FakeCurl
{
    std::vector<std::string> options;
    // Each entry becomes one call of the write callback, so a test decides where the response body
    // is split.
    std::vector<std::string> bodyChunks;
    // The value fakePerform returns. It stays in force for later requests until a test changes it.
    int performResult = 0;
    bool initFails = false;
    int performs = 0, cleanups = 0;
    WriteFunction write = nullptr;
    void* writeData = nullptr;
};

// fakeInit takes no argument, so this pointer is its only way to the running test's FakeCurl. It
// must be set before a transport is constructed; the fixture does that in SetUp.
FakeCurl* currentFake = nullptr;

std::string optionName (int option)
{
    switch (option)
    {
        case curl::optUrl:            return "URL";
        case curl::optHeader:         return "HEADER";
        case curl::optFollowLocation: return "FOLLOWLOCATION";
        case curl::optMaxRedirs:      return "MAXREDIRS";
        case curl::optWriteFunction:  return "WRITEFUNCTION";
        case curl::optWriteData:      return "WRITEDATA";
        case curl::optProxy:          return "PROXY";
        case curl::optProxyPort:      return "PROXYPORT";
        case curl::optProxyAuth:      return "PROXYAUTH";
        case curl::optProxyUsername:  return "PROXYUSERNAME";
        case curl::optProxyPassword:  return "PROXYPASSWORD";
        case curl::optReferer:        return "REFERER";
        case curl::optUserAgent:      return "USERAGENT";
        case curl::optTimeout:        return "TIMEOUT";
        case curl::optConnectTimeout: return "CONNECTTIMEOUT";
        case curl::optLowSpeedLimit:  return "LOW_SPEED_LIMIT";
        case curl::optLowSpeedTime:   return "LOW_SPEED_TIME";
        case curl::optProtocols:      return "PROTOCOLS_STR";
        case curl::optRedirProtocols: return "REDIR_PROTOCOLS_STR";
        case curl::optSslVerifyPeer:  return "SSL_VERIFYPEER";
        case curl::optSslVerifyHost:  return "SSL_VERIFYHOST";
        case curl::optSslOptions:     return "SSL_OPTIONS";
        // An option missing from the list still gets recorded, under its number, so an unexpected
        // setopt call makes the comparison of the lists fail instead of passing unseen.
        default:                      return "option " + std::to_string (option);
    }
}

void* fakeInit()
{
    // The fake itself serves as the handle, so the other three functions find their state through
    // the handle argument and need no global.
    return currentFake->initFails ? nullptr : currentFake;
}

// The argument must be read with exactly the type the caller passed; a mismatch in va_arg is
// undefined behaviour. Writing the value as text lets one vector of strings hold options of all
// types in call order.
int fakeSetopt (void* handle, int option, ...)
{
    auto& fake = *static_cast<FakeCurl*> (handle);
    va_list args;
    va_start (args, option);
    std::string value;

    // libcurl's own rule: the option number tells the argument's type.
    if (option >= 20000)
    {
        fake.write = va_arg (args, WriteFunction);
        value = fake.write != nullptr ? "function" : "null";
    }
    else if (option == curl::optWriteData)
    {
        // The write data has a number above 10000 like the text options, but points to an object.
        // It has to be picked out before the next branch, which would read its bytes as a string.
        fake.writeData = va_arg (args, void*);
        value = "buffer";
    }
    else if (option >= 10000)
    {
        // The pointer must be non-null and end in a zero byte, since a std::string is built from
        // it.
        value = va_arg (args, const char*);
    }
    else
    {
        // Numeric options must arrive as long, as libcurl requires; an int passed through the
        // ellipsis would not match this read.
        value = std::to_string (va_arg (args, long));
    }

    va_end (args);
    fake.options.push_back (optionName (option) + "=" + value);
    return 0;
}

int fakePerform (void* handle)
{
    auto& fake = *static_cast<FakeCurl*> (handle);
    ++fake.performs;

    // As in libcurl, the element size is 1 and the count is the length in bytes. The callback has
    // to report the full count, because libcurl treats any other number as a write error and
    // aborts the transfer. The chunks are delivered even when performResult then reports a
    // failure.
    for (auto& chunk : fake.bodyChunks)
        EXPECT_EQ (fake.write (chunk.data(), 1, chunk.size(), fake.writeData), chunk.size());

    return fake.performResult;
}

void fakeCleanup (void* handle)
{
    // Only counted, not freed: the handle is the fixture's own member.
    ++static_cast<FakeCurl*> (handle)->cleanups;
}

const CurlEntryPoints fakeEntryPoints { fakeInit, fakeSetopt, fakePerform, fakeCleanup };

// Every request ends with these: http and https only, certificates always verified.
std::vector<std::string> protocolOptions (bool secure)
{
    // The scheme of the first address changes only the redirect list. The certificate options are
    // set for plain http too, where a redirect may still lead to https.
    return { "PROTOCOLS_STR=http,https", secure ? "REDIR_PROTOCOLS_STR=https" : "REDIR_PROTOCOLS_STR=http,https",
             "SSL_VERIFYPEER=1", "SSL_VERIFYHOST=2", "SSL_OPTIONS=8" };
}

// The complete list for a request without a proxy. Tests rely on the positions: REFERER is at
// index 6, TIMEOUT at 8, and CONNECTTIMEOUT and the two low-speed options follow at 9 to 11. A new
// option placed before them shifts those indexes.
std::vector<std::string> baseOptions (const std::string& timeout, const std::string& url = "http://svc.test/q?x=1")
{
    std::vector<std::string> options { "URL=" + url, "HEADER=0", "FOLLOWLOCATION=1", "MAXREDIRS=20", "WRITEFUNCTION=function",
                                       "WRITEDATA=buffer", "REFERER=http://home.test/index.htm",
                                       "USERAGENT=verbalynx-translator/1.1", "TIMEOUT=" + timeout, "CONNECTTIMEOUT=10",
                                       "LOW_SPEED_LIMIT=1", "LOW_SPEED_TIME=20" };
    const auto tail = protocolOptions (juce::String (url).startsWithIgnoreCase ("https:"));
    options.insert (options.end(), tail.begin(), tail.end());
    return options;
}

class HttpTransportOptions : public ::testing::Test
{
protected:
    void SetUp() override { currentFake = &fake; }
    // Googletest builds a new fixture for each test, so the old address must not outlive this one.
    void TearDown() override { currentFake = nullptr; }

    juce::String get (HttpTransport& transport, int& code, juce::MemoryBlock* sink = nullptr,
                      const juce::String& url = "http://svc.test/q?x=1")
    {
        // Leaves only the options of the request that follows. The counters performs and cleanups
        // keep adding up over the whole test.
        fake.options.clear();
        return transport.get (url, "http://home.test/index.htm", code, sink);
    }

    FakeCurl fake;
};
} // namespace

TEST_F (HttpTransportOptions, FirstRequestSetsTheOptionsInOrder)
{
    HttpTransport transport (fakeEntryPoints);
    ASSERT_TRUE (transport.isUsable());

    int code = -1;
    get (transport, code);
    EXPECT_EQ (code, transportOk);
    EXPECT_EQ (fake.options, baseOptions ("3"));

    // An https address follows redirects to https only.
    get (transport, code, nullptr, "https://svc.test/q?x=1");
    // The success above has ended the first-request phase, so the same transport now uses 20
    // seconds instead of 3. Swapping the requests would change the expected lists.
    EXPECT_EQ (fake.options, baseOptions ("20", "https://svc.test/q?x=1"));
    get (transport, code, nullptr, "HTTPS://svc.test/q?x=1");
    EXPECT_EQ (fake.options, baseOptions ("20", "HTTPS://svc.test/q?x=1"));
}

TEST_F (HttpTransportOptions, ProxyOptionsNeedHostPortAndTheFlags)
{
    const std::vector<std::string> proxyOnly { "PROXY=proxy.lan", "PROXYPORT=3128" };
    const std::vector<std::string> withAuth { "PROXY=proxy.lan", "PROXYPORT=3128", "PROXYAUTH=1",
                                              "PROXYUSERNAME=anna", "PROXYPASSWORD=s3cret" };
    const struct
    {
        bool useProxy, auth;
        const char* host;
        const char* port;
        std::vector<std::string> expected;
        // The default lets the rows above the last one leave the value out.
        bool passwordUnreadable = false;
    } cases[] = {
        { true, false, "proxy.lan", "3128", proxyOnly },
        { true, true, "proxy.lan", "3128", withAuth },
        { false, true, "proxy.lan", "3128", {} },
        { true, true, "proxy.lan", "", {} },
        { true, true, "", "3128", {} },
        // A stored password that cannot be read sends no credentials at all.
        { true, true, "proxy.lan", "3128", proxyOnly, true },
    };

    for (auto& c : cases)
    {
        // A new transport for each row keeps every request a first one, which is why the expected
        // timeout is 3 throughout.
        HttpTransport transport (fakeEntryPoints);
        // In the unreadable case the user name "anna" is still present, yet neither it nor
        // PROXYAUTH may be sent; the proxy host and port are.
        transport.proxy = { c.useProxy, c.auth, c.host, c.port, "anna", c.passwordUnreadable ? "" : "s3cret",
                            c.passwordUnreadable };

        int code = -1;
        get (transport, code);

        // The proxy options sit between the write buffer and the referer.
        auto expected = baseOptions ("3");
        // Six options, URL to WRITEDATA, come first, so begin() + 6 points at REFERER. An empty
        // list of proxy options leaves the base list unchanged.
        expected.insert (expected.begin() + 6, c.expected.begin(), c.expected.end());
        EXPECT_EQ (fake.options, expected) << c.useProxy << c.auth << c.host << ":" << c.port;
    }
}

TEST_F (HttpTransportOptions, ShortLimitHoldsUntilTheFirstSuccessThenRequestsStayBounded)
{
    HttpTransport transport (fakeEntryPoints);
    int code = -1;

    fake.performResult = 7; // couldn't connect
    EXPECT_EQ (get (transport, code), "");
    EXPECT_EQ (code, transportRequestFailed);
    EXPECT_TRUE (transport.isFirstRequestPending());

    // The fake still returns 7 here, so a second failure in a row also keeps the short limit.
    get (transport, code);
    EXPECT_EQ (fake.options[8], "TIMEOUT=3");

    fake.performResult = 0;
    get (transport, code);
    // The limit is chosen before the outcome is known: the first request to succeed still ran with
    // 3 seconds, and only the one after it gets 20.
    EXPECT_EQ (fake.options[8], "TIMEOUT=3");
    EXPECT_FALSE (transport.isFirstRequestPending());

    get (transport, code);
    EXPECT_EQ (fake.options, baseOptions ("20"));

    juce::MemoryBlock sink;
    get (transport, code, &sink);
    EXPECT_EQ (fake.options[8], "TIMEOUT=600"); // downloads: long, but stalls still end them

    fake.performResult = 28; // timed out
    get (transport, code);
    EXPECT_EQ (code, transportRequestFailed);
    // A failure after the first success does not bring the short limit back, so the next text
    // request has 20 seconds, not 3.
    EXPECT_FALSE (transport.isFirstRequestPending());
    get (transport, code);
    EXPECT_EQ (fake.options[8], "TIMEOUT=20");
}

TEST_F (HttpTransportOptions, TimeLimitsAreConfigurable)
{
    // The values reach the options as follows: 5 is the limit until the first success, 4 the
    // connect limit, 9 the limit for later text requests and 7 the low-speed time. No request here
    // passes a sink, so 99 does not appear.
    HttpTransport transport (fakeEntryPoints, { 5, 4, 9, 99, 7 });
    int code = -1;
    get (transport, code);
    EXPECT_EQ (fake.options[8], "TIMEOUT=5");
    get (transport, code);
    EXPECT_EQ (std::vector<std::string> (fake.options.begin() + 8, fake.options.begin() + 12),
               (std::vector<std::string> { "TIMEOUT=9", "CONNECTTIMEOUT=4", "LOW_SPEED_LIMIT=1", "LOW_SPEED_TIME=7" }));
}

TEST_F (HttpTransportOptions, TextStopsAtAZeroByteButTheSinkGetsEverything)
{
    HttpTransport transport (fakeEntryPoints);
    // The explicit length of 8 keeps the zero byte and the "tent" after it; without it the string
    // would end at "con".
    fake.bodyChunks = { "caf\xc3\xa9 ", std::string ("con\0tent", 8), "tail" };
    int code = -1;

    EXPECT_EQ (get (transport, code), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 con")));

    // The sink starts with content to show that the body is appended: 3 bytes of "old" plus chunks
    // of 6, 8 and 4 bytes make 21. With a sink the returned text stays empty.
    juce::MemoryBlock sink ("old", 3);
    EXPECT_EQ (get (transport, code, &sink), "");
    EXPECT_EQ (code, transportOk);
    EXPECT_EQ (std::string (static_cast<const char*> (sink.getData()), sink.getSize()),
               std::string ("oldcaf\xc3\xa9 con\0tenttail", 21));

    // Each request starts with an empty buffer.
    fake.bodyChunks = { "new" };
    EXPECT_EQ (get (transport, code), "new");
}

TEST_F (HttpTransportOptions, WithoutLibraryOrHandleEveryRequestFailsWithCode2)
{
    {
        // A single missing entry point, here perform, is enough to make the transport unusable.
        HttpTransport transport (CurlEntryPoints { fakeInit, fakeSetopt, nullptr, fakeCleanup });
        EXPECT_FALSE (transport.isUsable());
        int code = -1;
        EXPECT_EQ (get (transport, code), "");
        EXPECT_EQ (code, transportNoLibrary);
    }
    {
        fake.initFails = true;
        HttpTransport transport (fakeEntryPoints);
        EXPECT_FALSE (transport.isUsable());
        int code = -1;
        get (transport, code);
        EXPECT_EQ (code, transportNoLibrary);
    }
    // Neither transport set an option or ran a request, and with no handle obtained there is
    // nothing to clean up.
    EXPECT_TRUE (fake.options.empty());
    EXPECT_EQ (fake.performs, 0);
    EXPECT_EQ (fake.cleanups, 0);

    fake.initFails = false;
    {
        // No request is made, yet one cleanup follows at the end of the scope: the handle is
        // obtained by the constructor and released once by the destructor.
        HttpTransport transport (fakeEntryPoints);
    }
    EXPECT_EQ (fake.cleanups, 1);
}

//==============================================================================
TEST (ProxySettings, AppliedFromTheSettingsWithDefaults)
{
    // The argument true makes JUCE ignore the letter case of the keys.
    juce::PropertySet settings (true);
    // Filled with old values so that applying empty settings has to reset each field rather than
    // leave missing ones as they were.
    ProxySettings proxy { true, true, "stale", "1", "stale", "stale" };
    applyProxySettings (settings, proxy);
    EXPECT_FALSE (proxy.useProxy);
    EXPECT_FALSE (proxy.requiresAuthentication);
    EXPECT_EQ (proxy.host + proxy.port + proxy.user + proxy.password, "");

    // Keys match in any letter case, as in the settings file.
    settings.setValue ("useproxyserver", true);
    settings.setValue ("PROXYSERVERREQUIRESAUTHENTICATION", "1");
    settings.setValue ("proxyserver", "proxy.lan");
    settings.setValue ("Port", "8080");
    settings.setValue ("username", "anna");
    settings.setValue ("Password", "stored");
    applyProxySettings (settings, proxy);
    EXPECT_TRUE (proxy.useProxy);
    EXPECT_TRUE (proxy.requiresAuthentication);
    EXPECT_EQ (proxy.host, "proxy.lan");
    EXPECT_EQ (proxy.port, "8080");
    EXPECT_EQ (proxy.user, "anna");
    EXPECT_EQ (proxy.password, "stored");

    // The optional third argument reads the password in place of the plain lookup. It writes to
    // its second parameter and returns whether that worked.
    applyProxySettings (settings, proxy, [] (const juce::PropertySet& s, juce::String& password)
    {
        password = "clear:" + s.getValue ("Password");
        return true;
    });
    EXPECT_EQ (proxy.password, "clear:stored");
    EXPECT_FALSE (proxy.storedPasswordUnreadable);

    // A password that cannot be read is none at all.
    applyProxySettings (settings, proxy, [] (const juce::PropertySet&, juce::String& password)
    {
        password = {};
        return false;
    });
    // The flag set here is the one that makes the transport leave out the credentials in the proxy
    // cases above.
    EXPECT_EQ (proxy.password, "");
    EXPECT_TRUE (proxy.storedPasswordUnreadable);
}

TEST (ProxySettings, PortNumberIsTheLeadingDecimalNumber)
{
    // Leading spaces and a sign are accepted and reading stops at the first other character, so
    // "80abc" gives 80 and text without leading digits gives 0. A number too long for the type
    // ends at 1000000, which is above the highest port, 65535.
    const struct { const char* text; long port; } cases[] = {
        { "8080", 8080 }, { " 3128", 3128 }, { "80abc", 80 }, { "abc", 0 }, { "", 0 },
        { "+21", 21 }, { "-1", -1 }, { "99999999999999999999", 1000000 },
    };

    for (auto& c : cases)
        EXPECT_EQ (proxyPortNumber (c.text), c.port) << c.text;
}

TEST (Utf8Text, MalformedBytesBecomeReplacementCharacters)
{
    // Each byte that cannot be decoded yields its own U+FFFD, so the three bytes of a surrogate
    // give three. A zero byte ends the text. The literal "\xff" "a" is split because the hex
    // escape would otherwise take in the a.
    const struct { std::string bytes; const char* text; } cases[] = {
        { "plain", "plain" },
        { "\xc3\xa9\xe3\x80\x82\xf0\x9f\x98\x80", u8"é\u3002\U0001F600" },
        { std::string ("cut\0here", 8), "cut" },
        { "\xff" "a", u8"\uFFFDa" },
        { "\xc0\xaf", u8"\uFFFD\uFFFD" },          // overlong "/"
        { "\xed\xa0\x80", u8"\uFFFD\uFFFD\uFFFD" }, // a surrogate
        { "\xf4\x90\x80\x80", u8"\uFFFD\uFFFD\uFFFD\uFFFD" }, // above U+10FFFF
        { "ab\xe3\x80", u8"ab\uFFFD\uFFFD" },       // truncated at the end
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (textFromUtf8Bytes (c.bytes.data(), c.bytes.size()), juce::String (juce::CharPointer_UTF8 (c.text)))
            << c.bytes;
}
