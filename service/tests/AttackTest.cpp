// The service binary under attack on loopback, one row per way it has been
// broken or starved before. Each row names its expected outcome:
//
// | row                          | outcome                                                        |
// |------------------------------|----------------------------------------------------------------|
// | half-close                   | complete requests then shutdown(SHUT_WR), 8 clients at once,   |
// |                              | translations among them: every one answered                    |
// | mixed line ends              | a bare-LF request pipelined before a CRLF one: both answered   |
// | odd terminator               | a head ending in "\n\r\n" is answered, not left to time out    |
// | absolute form                | "GET http://host/path" is served like "/path"                  |
// | control bytes in paths       | the log holds no control byte; every line is one event         |
// | spaces in paths              | a path cannot pass for further fields (a status, a time)       |
// | a paused download            | cut by the idle time-out and logged as cut, with the bytes     |
// |                              | the client received                                            |
// | floods at the cap            | 2,000 idle or 1,100 slow connections: new clients answered     |
// |                              | long before any of them could time out                         |
// | slow readers                 | 16 clients not reading a 16 MB download: others answered; a    |
// |                              | slow but moving reader gets the whole file past the time-out   |
// | stage killed in a request    | each stage in turn: 500 envelope, then a good translation      |
// | stopped stage                | other directions, detection, dictionary, update answer; the    |
// |                              | stopped direction answers once the stage continues             |
// | overload on one direction    | beyond the direction's cap: 503 at once; detections answer     |
// | stage killed while idle      | no zombie stays; the preloaded pipeline is started again       |
// | low descriptor limit (EMFILE)| more clients than descriptors: no busy loop, serves afterwards |
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ClientRules.h"
#include "Probes.h"
#include "RawHttp.h"
#include "ServiceProcess.h"
#include "config/ServiceConfig.h"
#include "update/Md5.h"
#include "update/ReleaseSigning.h"

using namespace rawhttp;
using probes::eventually;
using probes::queuedInput;
using probes::stopProcess;
using testservice::ServiceProcess;
using testservice::readFile;
using testservice::statField;

namespace {
const std::string kKey = vlx::kDefaultApiKey;

const char* kEngSpa = "eng-spa.automorf.bin";
const char* kSpaEng = "spa-eng.automorf.bin";

std::string get(const std::string& target, const std::string& extra = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}
std::string translateTarget(const std::string& text, const std::string& pair) {
    return "/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" + clientrules::percentEncode(text) +
           "&langpair=" + pair;
}
std::string detectTarget() {
    return "/ajax/services/language/detect?v=1.0&key=" + kKey + "&q=" +
           clientrules::percentEncode("The weather is lovely today and we are going to the beach.");
}

std::string releaseDir;
std::string releaseBytes;
ServiceProcess* service = nullptr;

class AttackEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char dir[] = "/tmp/vlx-attack-release-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        releaseDir = dir;
        releaseBytes.assign(16 << 20, '\0');
        for (size_t i = 0; i < releaseBytes.size(); ++i) releaseBytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        std::ofstream(releaseDir + "/VERSION") << "1.75\n";
        std::ofstream(releaseDir + "/Verbalynx.exe", std::ios::binary) << releaseBytes;
        // Only a signed release is published.
        vlx::SigningKey releaseKey;
        std::string error;
        ASSERT_TRUE(releaseKey.create(releaseDir + "/release.key", error)) << error;
        std::ofstream(releaseDir + "/Verbalynx.exe.sig") << vlx::formatSignatureFile("1.75", releaseKey.sign(releaseBytes));
        const std::string statement = vlx::releaseStatement(vlx::kProduct, "1.75", releaseBytes);
        std::ofstream(releaseDir + "/Verbalynx.exe.statement") << vlx::formatStatementFile(statement, releaseKey.sign(statement));
        service = new ServiceProcess();
        ASSERT_TRUE(service->start({"--port", "0", "--apertium-preload", "eng-spa,spa-eng",
                                    "--release-dir", releaseDir, "--release-public-key", releaseKey.publicKey(),
                                    "--idle-timeout-ms", "2000",
                                    "--header-timeout-ms", "30000", "--direction-queue", "4",
                                    "--apertium-timeout-ms", "120000", "--freedict-preload", "eng-deu"}))
            << service->log();
    }
    void TearDown() override {
        delete service;
        std::remove((releaseDir + "/VERSION").c_str());
        std::remove((releaseDir + "/Verbalynx.exe").c_str());
        std::remove((releaseDir + "/Verbalynx.exe.sig").c_str());
        std::remove((releaseDir + "/Verbalynx.exe.statement").c_str());
        std::remove((releaseDir + "/release.key").c_str());
        rmdir(releaseDir.c_str());
    }
};
::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new AttackEnvironment);

// Sends a request on its own connection and waits for the answer.
std::future<std::string> later(const std::string& request) {
    int port = service->port();
    return std::async(std::launch::async, [port, request] {
        int fd = connectTo(port, 150);
        if (fd < 0) return std::string();
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string out = readResponse(fd);
        close(fd);
        return out;
    });
}
}  // namespace

TEST(Attack, HalfCloseAfterACompleteRequestIsAnswered) {
    const std::string targets[] = {detectTarget(), "/update/checkVersion.php",
                                   translateTarget("The house is red.", "en%7Ces"),
                                   "/dictionary?langpair=en|de&q=house&hl=en"};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i) {
                int fd = connectTo(service->port(), 60);
                std::string request = get(targets[(t + i) % 4], i % 2 ? "Connection: close\r\n" : "");
                send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                shutdown(fd, SHUT_WR);
                std::string out = readAll(fd);
                close(fd);
                // A translation beyond the direction's queue gets 503 at once: an answer too.
                if (statusOf(out) == 200 || (statusOf(out) == 503 && bodyOf(out).find("busy") != std::string::npos))
                    ++answered;
            }
        });
    for (auto& c : clients) c.join();
    EXPECT_EQ(answered, 64);
}

TEST(Attack, MixedLineEndsAndAnOddTerminatorAreAnswered) {
    struct Case {
        std::string request;
        size_t answers;
    } cases[] = {
        {"GET /update/checkVersion.php HTTP/1.1\nHost: x\n\n" + get("/update/checkVersion.php", "Connection: close\r\n"), 2},
        {"GET /update/checkVersion.php HTTP/1.1\r\nHost: x\nConnection: close\n\r\n", 1},
    };
    for (const auto& c : cases) {
        int fd = connectTo(service->port());
        send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL);
        std::string out = readAll(fd);  // the head time-out is 30 s, the read gives up after 10 s
        close(fd);
        EXPECT_EQ(count(out, "HTTP/1.1 200"), c.answers) << c.request;
        EXPECT_EQ(count(out, "v=1.75,MD5="), c.answers) << out;
    }
}

TEST(Attack, AbsoluteFormIsServedLikeAPath) {
    std::string host = "http://127.0.0.1:" + std::to_string(service->port());
    std::string out = exchange(service->port(), get(host + "/update/checkVersion.php"));
    EXPECT_EQ(statusOf(out), 200) << out;
    EXPECT_EQ(bodyOf(out).rfind("v=1.75,MD5=", 0), 0u) << out;
    out = exchange(service->port(), get(host + detectTarget().substr(0)));
    EXPECT_EQ(statusOf(out), 200) << out;
}

TEST(Attack, ControlBytesInPathsCannotForgeLogLines) {
    const std::string forged = "2030-01-01T00:00:00.000Z info GET /ajax/services/language/translate 200 1us";
    for (const std::string& path : {"/x\r" + forged, "/x\x1b[2K\r" + forged, "/x%0A" + forged,
                                     "/ajax/\x7f\x08\x08" + forged, "/x\t" + forged})
        exchange(service->port(), "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    // Spaces: the rest of the path must not read as a status and a time.
    exchange(service->port(), "GET /update/download.php 200 145us HTTP/1.1 HTTP/1.1\r\nHost: x\r\n\r\n");
    exchange(service->port(), get("/update/checkVersion.php"));  // a line after them
    ASSERT_TRUE(eventually([&] { return service->log().find("GET \"/update/checkVersion.php\" 200") != std::string::npos; }));
    std::string log = service->log();
    EXPECT_NE(log.find("GET \"/update/download.php%20200%20145us%20HTTP/1.1\" 404 "), std::string::npos) << log;
    EXPECT_EQ(log.find("GET /update/download.php 200"), std::string::npos) << log;
    for (unsigned char c : log) ASSERT_TRUE(c >= 0x20 || c == '\n') << "control byte " << int(c) << " in the log";
    std::istringstream lines(log);
    std::string line;
    std::regex event("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z (info|warn|error) .*");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, event)) << line;
        EXPECT_NE(line.rfind(forged, 0), 0u) << line;
    }
}

TEST(Attack, ReadersThatStallOrCrawlNeitherBlockOthersNorLoseBytes) {
    std::vector<int> stalled;
    for (int i = 0; i < 16; ++i) {
        int fd = connectTo(service->port(), 30);
        std::string request = get("/update/download.php");
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        stalled.push_back(fd);
    }
    // While all of them sit on full socket buffers, the rest is answered.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(statusOf(exchange(service->port(), get(detectTarget()))), 200);
    std::string check = exchange(service->port(), get("/update/checkVersion.php"));
    EXPECT_EQ(statusOf(check), 200);
    std::string translation = exchange(service->port(), get(translateTarget("The house is red.", "en%7Ces")));
    EXPECT_EQ(clientrules::parseTranslationResponse(bodyOf(translation)).text, "La casa es roja.");

    // A reader slower than the whole file allows in one idle time-out (2 s)
    // but always moving gets every byte.
    int fd = connectTo(service->port(), 30);
    std::string request = get("/update/download.php");
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string out;
    char buffer[131072];
    auto began = std::chrono::steady_clock::now();
    for (;;) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
        if (out.size() >= releaseBytes.size() && bodyOf(out).size() >= releaseBytes.size()) break;
        usleep(20000);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    close(fd);
    for (int s : stalled) close(s);
    EXPECT_EQ(bodyOf(out).size(), releaseBytes.size());
    EXPECT_EQ(vlx::md5Hex(bodyOf(out)), bodyOf(check).substr(bodyOf(check).find("MD5=") + 4, 32));
    EXPECT_GT(seconds, 2.0) << "the reader was not slower than one idle time-out";
}

TEST(Attack, APausedDownloadIsLoggedAsCutWithTheBytesReceived) {
    size_t logBefore = service->log().size();  // earlier tests cut downloads too
    int fd = connectTo(service->port(), 30);
    std::string request = get("/update/download.php");
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string out;
    char buffer[65536];
    while (out.size() < (1u << 20)) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    // The reader pauses; after the idle time-out (2 s) the service gives up.
    std::regex cut("GET \"/update/download\\.php\" 200 [0-9]+us cut after ([0-9]+)B \\(body ([0-9]+)B\\): "
                   "nothing moved within the idle time-out");
    std::smatch m;
    std::string log;
    ASSERT_TRUE(eventually([&] {
        log = service->log().substr(logBefore);
        return std::regex_search(log, m, cut);
    })) << log;
    // The logged bytes are those the client's side had taken in when the
    // transfer was cut: at least what it had read, at most all it gets.
    size_t readBeforePause = out.size();
    for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) out.append(buffer, static_cast<size_t>(got));
    close(fd);
    unsigned long long logged = std::stoull(m[1].str());
    EXPECT_EQ(std::stoull(m[2].str()), releaseBytes.size());
    EXPECT_GE(logged, readBeforePause);
    EXPECT_LE(logged, out.size());
    EXPECT_LT(out.size(), releaseBytes.size());
}

TEST(Attack, AStageKilledDuringARequestGivesAnErrorNeverACutTranslation) {
    const std::string text =
        "The old house at the end of the street was built in the last century, and its red walls "
        "still stand. The garden behind it is green and quiet.";
    size_t stages = service->pipeline(kEngSpa).size();
    ASSERT_GE(stages, 5u);
    for (size_t victim = 0; victim < stages; ++victim) {
        auto chain = service->pipeline(kEngSpa);
        ASSERT_EQ(chain.size(), stages);
        pid_t pid = chain[victim];
        ASSERT_TRUE(stopProcess(pid));
        auto answer = later(get(translateTarget(text, "en%7Ces")));
        // The text has reached the stopped stage, so it is killed mid-request.
        ASSERT_TRUE(eventually([&] { return queuedInput(pid) > 0; })) << "stage " << victim;
        kill(pid, SIGKILL);
        std::string out = answer.get();
        EXPECT_EQ(statusOf(out), 500) << "stage " << victim << ": " << out;
        EXPECT_NE(bodyOf(out).find("\"responseStatus\": 500"), std::string::npos) << out;
        EXPECT_EQ(bodyOf(out).find("translatedText"), std::string::npos) << out;
        // The pipeline was started again and translates in full.
        std::string again = exchange(service->port(), get(translateTarget("The house is red.", "en%7Ces")));
        EXPECT_EQ(clientrules::parseTranslationResponse(bodyOf(again)).text, "La casa es roja.") << again;
    }
}

TEST(Attack, AStoppedStageHoldsOnlyItsOwnDirection) {
    auto chain = service->pipeline(kEngSpa);
    ASSERT_GE(chain.size(), 5u);
    pid_t pid = chain[chain.size() / 2];
    ASSERT_TRUE(stopProcess(pid));
    auto stuck = later(get(translateTarget("The dog eats the bread.", "en%7Ces")));
    EXPECT_TRUE(eventually([&] { return queuedInput(pid) > 0; }));
    // Everything else answers while that request waits.
    EXPECT_EQ(clientrules::parseTranslationResponse(
                  bodyOf(exchange(service->port(), get(translateTarget("La casa es roja.", "es%7Cen")))))
                  .text,
              "The house is red.");
    EXPECT_EQ(statusOf(exchange(service->port(), get(detectTarget()))), 200);
    EXPECT_EQ(statusOf(exchange(service->port(), get("/dictionary?langpair=en|de&q=house&hl=en"))), 200);
    EXPECT_EQ(statusOf(exchange(service->port(), get("/update/checkVersion.php"))), 200);
    EXPECT_EQ(stuck.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    kill(pid, SIGCONT);
    std::string out = stuck.get();
    EXPECT_NE(clientrules::parseTranslationResponse(bodyOf(out)).text.find("perro"), std::string::npos) << out;
}

TEST(Attack, OverloadOnOneDirectionIsRefusedAtOnceWhileDetectionsAnswer) {
    auto chain = service->pipeline(kEngSpa);
    ASSERT_GE(chain.size(), 5u);
    pid_t pid = chain[1];
    ASSERT_TRUE(stopProcess(pid));
    // One runs (held by the stopped stage), four may wait, four are refused.
    std::vector<std::future<std::string>> answers;
    for (int i = 0; i < 9; ++i)
        answers.push_back(later(get(translateTarget("The house number " + std::to_string(i) + ".", "en%7Ces"))));
    size_t refused = 0;
    ASSERT_TRUE(eventually([&] {
        refused = 0;
        for (auto& a : answers)
            if (a.wait_for(std::chrono::seconds(0)) == std::future_status::ready) ++refused;
        return refused >= 4;
    }));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(statusOf(exchange(service->port(), get(detectTarget()))), 200);
    kill(pid, SIGCONT);
    size_t ok = 0, busy = 0;
    for (auto& a : answers) {
        std::string out = a.get();
        if (statusOf(out) == 200) ++ok;
        if (statusOf(out) == 503 && bodyOf(out).find("\"responseStatus\": 503") != std::string::npos) ++busy;
    }
    EXPECT_EQ(ok, 5u);
    EXPECT_EQ(busy, 4u);
}

TEST(Attack, AStageKilledWhileIdleIsReapedAndRestarted) {
    auto chain = service->pipeline(kSpaEng);
    ASSERT_GE(chain.size(), 5u);
    kill(chain[2], SIGKILL);
    EXPECT_TRUE(eventually([&] {
        auto now = service->pipeline(kSpaEng);
        return service->zombies() == 0 && now.size() == chain.size() && now[0] != chain[0];
    })) << service->zombies() << " zombies";
    for (pid_t pid : chain) EXPECT_NE(statField(pid, 4), std::to_string(service->pid()));
    EXPECT_EQ(clientrules::parseTranslationResponse(
                  bodyOf(exchange(service->port(), get(translateTarget("La casa es roja.", "es%7Cen")))))
                  .text,
              "The house is red.");
}

TEST(Attack, FloodsOfIdleOrSlowConnectionsDoNotKeepNewClientsOut) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    ASSERT_GE(limit.rlim_cur, 4096u) << "the flood needs more descriptors";
    // Neither time-out frees a connection while the test runs: only the
    // service's reserve can make room (the cap is 1,024 connections).
    ServiceProcess flooded;
    ASSERT_TRUE(flooded.start({"--port", "0", "--apertium-preload", "", "--idle-timeout-ms", "300000",
                               "--header-timeout-ms", "300000", "--log-requests", "false"}))
        << flooded.log();
    struct Flood {
        const char* kind;
        size_t connections;
        const char* sends;  // what each flood connection sends and then keeps at
    } floods[] = {{"idle", 2000, ""}, {"slow", 1100, "GET /update/check"}};
    for (const auto& flood : floods) {
        std::vector<int> held;
        for (size_t i = 0; i < flood.connections; ++i) {
            int fd = connectTo(flooded.port(), 60);
            if (fd < 0) break;
            send(fd, flood.sends, std::strlen(flood.sends), MSG_NOSIGNAL);
            held.push_back(fd);
        }
        EXPECT_EQ(held.size(), flood.connections) << flood.kind;
        // Each is answered well before its read gives up (10 s), and the
        // flood's connections would have waited minutes for a time-out.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(statusOf(exchange(flooded.port(), get("/health"))), 200) << flood.kind << " " << i;
        for (int fd : held) close(fd);
    }
}

TEST(Attack, MoreClientsThanDescriptorsNeitherSpinNorStopTheService) {
    ServiceProcess limited;
    ASSERT_TRUE(limited.start({"--port", "0", "--apertium-preload", "eng-spa"}, 64)) << limited.log();
    std::vector<int> held;
    for (int i = 0; i < 150; ++i) {
        int fd = connectTo(limited.port(), 5);
        if (fd >= 0) held.push_back(fd);
    }
    ASSERT_EQ(held.size(), 150u);
    usleep(500000);
    double before = limited.cpuSeconds();
    sleep(2);
    double used = limited.cpuSeconds() - before;
    EXPECT_LT(used, 0.5) << "the service busy-looped while out of descriptors";
    for (int fd : held) close(fd);
    // Once the clients are gone it serves as before.
    EXPECT_TRUE(eventually([&] {
        return statusOf(exchange(limited.port(), get(translateTarget("The house is red.", "en%7Ces")))) == 200;
    }));
}
