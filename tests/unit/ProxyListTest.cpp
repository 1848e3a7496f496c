// Picking a proxy from Internet Explorer's and WinHTTP's proxy lists.

#include <gtest/gtest.h>

#include <string>

#include "CaseName.h"
#include "net/ProxyList.h"

using namespace verbalynx;

namespace
{
struct ListCase
{
    const char* name;
    std::string list;
    std::string host; // empty: nothing found
    int port;
    int rank;
};

// The longest host that keeps an https entry with a one-digit port within
// 1023 bytes.
const std::string longHost (1023 - std::string ("https=:1").size(), 'h');

const ListCase listCases[] = {
    { "the secure entry beats http and socks", "http=a:80;https=b:443;socks=c:1080", "b", 443, rankSecure },
    { "a plain entry", "a:8080", "a", 8080, rankOther },
    { "socks before a plain entry stays", "socks=c:1080 a:8080", "c", 1080, rankSocks },
    { "a plain entry before socks gives way", "a:8080\tsocks=c:1080", "c", 1080, rankSocks },
    { "schemes in any case", "SOCKS=c:1 HTTPS=B:2", "B", 2, rankSecure },
    { "any other scheme counts as plain", "ftp=f:21", "f", 21, rankOther },
    { "equal ranks keep the first", "a:1;b:2", "a", 1, rankOther },
    { "the first of the best", "a:1;https=b:2;https=c:3", "b", 2, rankSecure },
    { "hexadecimal port", "a:0x50", "a", 80, rankOther },
    { "octal port", "a:070", "a", 56, rankOther },
    { "port reduced to 16 bits", "a:65616", "a", 80, rankOther },
    { "runs of separators", " ;;\t a:1 ;\t", "a", 1, rankOther },
    { "trailing letters after the port", "a:80abc", "", 0, rankNothing },
    { "trailing letters skip only that entry", "https=a:443x;b:81", "b", 81, rankOther },
    { "no port", "a", "", 0, rankNothing },
    { "an empty port", "https=a:", "", 0, rankNothing },
    { "a bare 0x is no number", "a:0x", "", 0, rankNothing },
    { "a second colon", "a:80:90", "", 0, rankNothing },
    { "an address with scheme prefix is no entry", "http://a:80", "", 0, rankNothing },
    { "no host", ":80 https=:443", "", 0, rankNothing },
    { "empty list", "", "", 0, rankNothing },
    { "only separators", " ; \t", "", 0, rankNothing },
    { "an entry of 1023 bytes counts", "https=" + longHost + ":1", longHost, 1, rankSecure },
    { "an entry of 1024 bytes is skipped", "https=x" + longHost + ":1 b:2", "b", 2, rankOther },
    { "a zero byte ends the list", std::string ("a:1\0https=b:2", 13), "a", 1, rankOther },
};

class ProxyListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P (ProxyListCases, PicksTheMostPreferredEntry)
{
    const auto& c = GetParam();
    juce::String host;
    int port = 0, rank = rankNothing;

    const bool found = parseProxyList (std::string_view (c.list), host, port, rank);

    EXPECT_EQ (found, c.rank != rankNothing);
    EXPECT_EQ (rank, c.rank);
    EXPECT_EQ (port, c.port);
    EXPECT_EQ (host, juce::String (c.host));
}

INSTANTIATE_TEST_SUITE_P (All, ProxyListCases, ::testing::ValuesIn (listCases),
                          [] (const auto& info) { return test::caseName (info.param.name); });

TEST (ProxyList, AnEntryReplacesAnEarlierFindOnlyWhenPreferred)
{
    juce::String host = "manual";
    int port = 443, rank = rankSecure;

    EXPECT_TRUE (parseProxyList (std::string_view ("https=later:1;socks=s:2"), host, port, rank));
    EXPECT_EQ (host, "manual");
    EXPECT_EQ (port, 443);

    host = "plain";
    port = 8080;
    rank = rankOther;
    EXPECT_TRUE (parseProxyList (juce::String ("socks=s:1080"), host, port, rank));
    EXPECT_EQ (host, "s");
    EXPECT_EQ (port, 1080);
    EXPECT_EQ (rank, rankSocks);
}

TEST (ProxyList, RankPreferenceOrder)
{
    EXPECT_GT (proxyRankPreference (rankSecure), proxyRankPreference (rankSocks));
    EXPECT_GT (proxyRankPreference (rankSocks), proxyRankPreference (rankOther));
    EXPECT_GT (proxyRankPreference (rankOther), proxyRankPreference (rankNothing));
    EXPECT_EQ (proxyRankPreference (7), 0);
}
} // namespace
