/*
 * Runs a real HttpServer on a loopback port and talks to it over raw sockets, so the exact bytes
 * and the moment a connection closes can be checked. ServerFixture starts the server around a
 * handler the test supplies: echo answers at once, HeldRequests keeps responders until told to
 * answer, and other handlers pass them to worker threads. Handlers run outside the test's own
 * thread, so what they share with it is atomic or under a mutex. Most tests wait for a known
 * server state before they act, because the order of events is what they check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Probes.h"
#include "RawHttp.h"
#include "net/HttpServer.h"

using namespace vlx;
using probes::eventually;

namespace {
using namespace rawhttp;

// Keeps every request's responder so that a test answers when it chooses.
struct HeldRequests {
    std::mutex mutex;
    std::vector<std::shared_ptr<Responder>> held;

    // The returned function holds a bare pointer to this object, so declare it before the server
    // that uses it: locals are destroyed in reverse order and the server must go first.
    HttpServer::Handler handler() {
        return [this](const HttpRequest&, std::shared_ptr<Responder> responder) {
            std::lock_guard<std::mutex> lock(mutex);
            held.push_back(std::move(responder));
        };
    }
    void answerAll(const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& responder : held) {
            HttpResponse r;
            r.body = body;
            responder->respond(r);
        }
        held.clear();
    }
};


class ServerFixture {
public:
    ServerFixture(HttpServerOptions options, HttpServer::Handler handler)
        : server(options, std::move(handler), [](int status, const std::string& message, const std::string&) {
              HttpResponse r;
              r.status = status;
              r.body = message;
              return r;
          }) {
        std::string error;
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The && means
        // start() is tried only after listen() has succeeded.
        ok = server.listen("127.0.0.1", 0, error) && server.start(error);
    }
    int port() const { return server.boundPort(); }
    HttpServer server;
    bool ok = false;
};

// Answers on the calling thread. The body shows how the target was split: GET /a?x=1 gives "GET
// /a|x=1", and without a query it ends in "|".
void echo(const HttpRequest& r, std::shared_ptr<Responder> responder) {
    HttpResponse out;
    out.body = r.method + " " + r.path + "|" + r.query;
    responder->respond(out);
}
}  // namespace

TEST(HttpServer, ServesKeepAlivePipelinedAndHeadRequests) {
    ServerFixture f({}, echo);
    ASSERT_TRUE(f.ok);
    int fd = connectTo(f.port());
    // All three requests go out in one write, so the server has to find the end of each head in
    // bytes it already holds. Only the last asks for close, which ends the stream that is read
    // below.
    std::string three = "GET /a?x=1 HTTP/1.1\r\nHost: h\r\n\r\nHEAD /b HTTP/1.1\r\nHost: h\r\n\r\n"
                        "GET /c HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
    send(fd, three.data(), three.size(), MSG_NOSIGNAL);
    std::string out = readAll(fd);
    close(fd);
    EXPECT_EQ(count(out, "HTTP/1.1 200"), 3u) << out;
    EXPECT_NE(out.find("GET /a|x=1"), std::string::npos);
    EXPECT_EQ(out.find("HEAD /b|"), std::string::npos);  // no body for HEAD
    EXPECT_NE(out.find("GET /c|"), std::string::npos);
    EXPECT_NE(out.find("Cache-Control: no-store"), std::string::npos);
}

TEST(HttpServer, RefusesWhatItCannotServe) {
    HttpServerOptions options;
    options.maxTargetBytes = 256;
    options.maxHeaderBytes = 1024;
    ServerFixture f(options, echo);
    ASSERT_TRUE(f.ok);
    struct Case {
        std::string request;
        int status;
    } cases[] = {
        {"GET /" + std::string(300, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"GET / HTTP/1.1\r\nX: " + std::string(20000, 'b') + "\r\n\r\n", 431},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 413},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 413},
        {"DELETE / HTTP/1.1\r\n\r\n", 405},
        {"GARBAGE\r\n\r\n", 0},  // not HTTP: closed without an answer
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET nopath HTTP/1.1\r\n\r\n", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(statusOf(exchange(f.port(), c.request)), c.status) << c.request.substr(0, 40);
}

TEST(HttpServer, ABodyNeverSmugglesASecondRequest) {
    std::atomic<int> served{0};
    ServerFixture f({}, [&](const HttpRequest& r, std::shared_ptr<Responder> responder) {
        ++served;
        echo(r, responder);
    });
    ASSERT_TRUE(f.ok);
    int fd = connectTo(f.port());
    // The body is itself a well-formed request. A server that refused the first head but went on
    // parsing the same stream would take these bytes for a second request, so the refusal has to
    // end the connection.
    std::string attack = "GET /a HTTP/1.1\r\nContent-Length: 36\r\n\r\nGET /smuggled HTTP/1.1\r\nHost: h\r\n\r\n";
    send(fd, attack.data(), attack.size(), MSG_NOSIGNAL);
    std::string out = readAll(fd);
    close(fd);
    EXPECT_EQ(statusOf(out), 413);
    EXPECT_EQ(count(out, "HTTP/1.1 "), 1u) << out;
    EXPECT_EQ(served, 0);
}

TEST(HttpServer, AnswersGivenLaterFromOtherThreads) {
    std::vector<std::thread> workers;
    std::mutex m;
    ServerFixture f({}, [&](const HttpRequest& r, std::shared_ptr<Responder> responder) {
        std::lock_guard<std::mutex> lock(m);
        // The request is copied into the thread because the reference may end with the handler's
        // call; sharing the responder keeps it alive until the answer.
        workers.emplace_back([r, responder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            echo(r, responder);
            echo(r, responder);  // a second answer is ignored
        });
    });
    ASSERT_TRUE(f.ok);
    std::vector<std::thread> clients;
    std::atomic<int> right{0};
    for (int i = 0; i < 16; ++i)
        clients.emplace_back([&, i] {
            std::string out = exchange(f.port(), "GET /n" + std::to_string(i) + " HTTP/1.1\r\nHost: h\r\n\r\n");
            // The number ties an answer to its request, so a swapped answer fails although its
            // status is 200. The "|" keeps /n1 from matching /n10.
            if (statusOf(out) == 200 && out.find("GET /n" + std::to_string(i) + "|") != std::string::npos) ++right;
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(right, 16);
    std::lock_guard<std::mutex> lock(m);
    // Each thread must be joined before the vector is destroyed, or the program terminates. The
    // workers do not take m, so joining under the lock cannot block them.
    for (auto& t : workers) t.join();
}

TEST(HttpServer, StopAnswersRequestsStillWaitingWith503) {
    std::shared_ptr<Responder> kept;
    std::mutex m;
    auto f = std::make_unique<ServerFixture>(HttpServerOptions{}, [&](const HttpRequest&, std::shared_ptr<Responder> r) {
        std::lock_guard<std::mutex> lock(m);
        kept = r;  // never answered by the handler
    });
    ASSERT_TRUE(f->ok);
    int fd = connectTo(f->port());
    std::string request = "GET /wait HTTP/1.1\r\nHost: h\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The request has to be waiting before stop() is called, or there is nothing to answer with
    // 503. The loop allows 1000 rounds of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && f->server.waitingRequests() == 0; ++i) usleep(10000);
    ASSERT_EQ(f->server.waitingRequests(), 1u);
    f->server.stop();
    EXPECT_EQ(statusOf(readAll(fd)), 503);
    close(fd);
    HttpResponse late;
    std::lock_guard<std::mutex> lock(m);
    kept->respond(late);  // after the stop: dropped, no crash
    f.reset();
}

TEST(HttpServer, AnswersRequestsWhoseClientsHaveFinishedSending) {
    // Answers come from other threads, as translations do, while several
    // clients send a request and shut their side: the library alone dropped
    // many of these connections unanswered.
    std::mutex m;
    std::vector<std::thread> workers;
    ServerFixture f({}, [&](const HttpRequest& request, std::shared_ptr<Responder> responder) {
        std::lock_guard<std::mutex> lock(m);
        int delayUs = static_cast<int>(workers.size() % 3) * 500;
        workers.emplace_back([responder, delayUs, path = request.path] {
            usleep(delayUs);
            HttpResponse r;
            r.body = "answer " + path;
            responder->respond(r);
        });
    });
    ASSERT_TRUE(f.ok);
    std::atomic<int> right{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([&, t] {
            for (int i = 0; i < 12; ++i) {
                // Odd rounds use HEAD, whose answer must announce the length a GET would have and
                // then send no body: for /c0r1 that is 12 bytes, "answer " plus five.
                bool head = i % 2 == 1;
                std::string path = "/c" + std::to_string(t) + "r" + std::to_string(i % 10);
                int fd = connectTo(f.port());
                std::string request = (head ? "HEAD " : "GET ") + path + " HTTP/1.1\r\nHost: h\r\n\r\n";
                send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                // Ends sending but leaves receiving open. The server sees the end of input while
                // its answer is still being prepared and must not take that for a client that has
                // left.
                shutdown(fd, SHUT_WR);
                std::string out = readAll(fd);
                close(fd);
                std::string body = "answer " + path;
                if (statusOf(out) == 200 && bodyOf(out) == (head ? "" : body) &&
                    out.find("Content-Length: " + std::to_string(body.size()) + "\r\n") != std::string::npos)
                    ++right;
            }
        });
    for (auto& c : clients) c.join();
    EXPECT_EQ(right, 8 * 12);
    std::lock_guard<std::mutex> lock(m);
    for (auto& w : workers) w.join();
}

TEST(HttpServer, StopRefusesNewClientsAtOnceAndLetsRequestsFinishWithinTheGraceTime) {
    HeldRequests held;
    HttpServerOptions options;
    // A grace time far longer than the test, so the held request ends through answerAll() and not
    // because time ran out.
    options.stopGraceMs = 60000;
    ServerFixture f(options, held.handler());
    ASSERT_TRUE(f.ok);
    int fd = connectTo(f.port(), 60);
    std::string request = "GET /running HTTP/1.1\r\nHost: h\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(eventually([&] { return f.server.waitingRequests() == 1; }));
    std::thread stopping([&] { f.server.stop(); });
    ASSERT_TRUE(eventually([&] { return f.server.stopping(); }));
    // A new client is turned away at once instead of waiting in the backlog.
    int late = connectTo(f.port(), 5);
    char c;
    // Being turned away can show as a failed connect, as an end of stream (0) or as a reset (-1),
    // depending on how far the connection got.
    EXPECT_TRUE(late < 0 || recv(late, &c, 1, 0) <= 0);
    if (late >= 0) close(late);
    held.answerAll("finished");
    std::string out = readAll(fd);
    close(fd);
    // Join only after the answer has been given; before it, stop() could sit out the whole grace
    // time.
    stopping.join();
    EXPECT_EQ(statusOf(out), 200) << out;
    EXPECT_EQ(bodyOf(out), "finished");
    EXPECT_NE(out.find("Connection: close"), std::string::npos) << out;
}

TEST(HttpServer, ConnectionsWaitingForARequestMakeRoomForNewClientsAtTheCap) {
    HttpServerOptions options;
    // Eighty connections are opened against a cap of 16, and both time-outs are two minutes, so a
    // close seen here comes from making room.
    options.maxConnections = 16;
    options.headerTimeoutMs = 120000;
    options.idleTimeoutMs = 120000;
    ServerFixture f(options, echo);
    ASSERT_TRUE(f.ok);
    std::vector<int> idle, slow;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(connectTo(f.port(), 60));
        slow.push_back(connectTo(f.port(), 60));
        send(slow.back(), "GET /sl", 7, MSG_NOSIGNAL);  // a head that never ends
    }
    // Served long before any of them times out.
    EXPECT_EQ(statusOf(exchange(f.port(), "GET /new HTTP/1.1\r\nConnection: close\r\n\r\n")), 200);
    // The oldest went first; the newest are still open.
    char c;
    EXPECT_EQ(recv(idle.front(), &c, 1, 0), 0);
    EXPECT_EQ(recv(slow.front(), &c, 1, 0), 0);
    // An open connection with nothing to read gives -1 at once with MSG_DONTWAIT; a closed one
    // would give 0.
    EXPECT_EQ(recv(slow.back(), &c, 1, MSG_DONTWAIT), -1);
    for (int fd : idle) close(fd);
    for (int fd : slow) close(fd);
}

TEST(HttpServer, SlowAndSilentClientsAreDroppedWhileOthersAreServed) {
    HttpServerOptions options;
    options.headerTimeoutMs = 500;
    options.idleTimeoutMs = 1000;
    ServerFixture f(options, echo);
    ASSERT_TRUE(f.ok);
    std::vector<int> trickling, silent;
    for (int i = 0; i < 4; ++i) {
        trickling.push_back(connectTo(f.port(), 20));
        silent.push_back(connectTo(f.port(), 20));
    }
    // The trickling clients keep sending, so only the head deadline can end them.
    bool allClosed = false;
    // A send can still succeed just after the server has closed; the reset it draws makes a later
    // one fail. The loop therefore runs until all four sends fail in the same round, for at most
    // 200 rounds of 50 ms.
    for (int round = 0; round < 200 && !allClosed; ++round) {
        allClosed = true;
        for (int fd : trickling)
            if (send(fd, "G", 1, MSG_NOSIGNAL) == 1) allClosed = false;
        usleep(50000);
    }
    EXPECT_TRUE(allClosed);
    EXPECT_EQ(statusOf(exchange(f.port(), "GET /ok HTTP/1.1\r\nConnection: close\r\n\r\n")), 200);
    for (int fd : silent) {
        char c;
        EXPECT_EQ(recv(fd, &c, 1, 0), 0);  // closed by the server, not our time-out
    }
    for (int fd : trickling) close(fd);
    for (int fd : silent) close(fd);
}

// splitTarget takes a path or an http URL with its scheme in either case, drops host and fragment,
// and gives "/" when no path is left. On a refusal, path and query are expected to be empty.
TEST(HttpServer, TargetsAndLoggedPaths) {
    struct Case {
        const char* target;
        bool ok;
        const char* path;
        const char* query;
    } cases[] = {
        {"/a/b?x=1&y=2", true, "/a/b", "x=1&y=2"},
        {"/", true, "/", ""},
        {"http://127.0.0.1:8089/update/checkVersion.php", true, "/update/checkVersion.php", ""},
        {"HTTP://host/p?q=1#frag", true, "/p", "q=1"},
        {"http://host", true, "/", ""},
        {"http://host?q=1", true, "/", "q=1"},
        {"*", false, "", ""},
        {"ftp://host/p", false, "", ""},
        {"nopath", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string path, query;
        EXPECT_EQ(HttpServer::splitTarget(c.target, path, query), c.ok) << c.target;
        EXPECT_EQ(path, c.path) << c.target;
        EXPECT_EQ(query, c.query) << c.target;
    }
    // The log form is quoted, and spaces, quotes, backslashes, control and non-ASCII bytes become
    // %XX, so a line break in a path cannot start a new log line. Of the 300-byte path the first
    // 200 bytes are kept, followed by "...".
    struct Logged {
        std::string path, logged;
    } logged[] = {
        {"/a/b.php", "\"/a/b.php\""},
        // Nothing in a path can pass for a further field of the line.
        {"/update/download.php 200 145us HTTP/1.1", "\"/update/download.php%20200%20145us%20HTTP/1.1\""},
        {"/a\" 200 \"b", "\"/a%22%20200%20%22b\""},
        {"/x\r\n2024 info forged\x1b[2J\\\x7f\xc3\xa9", "\"/x%0D%0A2024%20info%20forged%1B[2J%5C%7F%C3%A9\""},
        {std::string(300, 'a'), "\"" + std::string(200, 'a') + "...\""},
    };
    for (const auto& l : logged) EXPECT_EQ(HttpServer::loggablePath(l.path), l.logged);
}

