#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "net/HttpServer.h"

using namespace vlx;

namespace {
int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// Sends raw bytes and reads until the server closes or a full response with
// Content-Length arrived.
std::string exchange(int port, const std::string& request) {
    int fd = connectTo(port);
    if (fd < 0) return "connect failed";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string out;
    char buffer[4096];
    for (;;) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
        size_t headEnd = out.find("\r\n\r\n");
        size_t cl = out.find("Content-Length: ");
        if (headEnd != std::string::npos && cl != std::string::npos &&
            out.size() >= headEnd + 4 + std::stoul(out.substr(cl + 16)))
            break;
    }
    close(fd);
    return out;
}

int statusOf(const std::string& response) {
    return response.size() > 12 ? std::atoi(response.c_str() + 9) : 0;
}

struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void wait() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(10), [this] { return open; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

class ServerFixture {
public:
    ServerFixture(HttpServerOptions options, HttpServer::Handler handler)
        : server(options, std::move(handler),
                 [](int status, const std::string& message, const std::string&) {
                     HttpResponse r;
                     r.status = status;
                     r.body = message;
                     return r;
                 }) {
        std::string error;
        ok = server.listen("127.0.0.1", 0, error);
        thread = std::thread([this] { server.run(); });
    }
    ~ServerFixture() {
        server.stop();
        thread.join();
    }
    int port() const { return server.boundPort(); }
    HttpServer server;
    bool ok = false;
    std::thread thread;
};

HttpResponse echoPath(const HttpRequest& r) {
    HttpResponse out;
    out.body = r.path + "|" + r.query;
    return out;
}
}  // namespace

TEST(HttpServer, ServesKeepAliveAndPipelinedRequests) {
    ServerFixture f({}, echoPath);
    ASSERT_TRUE(f.ok);
    int fd = connectTo(f.port());
    std::string two = "GET /a?x=1 HTTP/1.1\r\nHost: h\r\n\r\nGET /b HTTP/1.1\r\nHost: h\r\n\r\n";
    send(fd, two.data(), two.size(), MSG_NOSIGNAL);
    std::string out;
    char buffer[4096];
    while (out.find("/b|") == std::string::npos) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    EXPECT_NE(out.find("/a|x=1"), std::string::npos);
    EXPECT_NE(out.find("/b|"), std::string::npos);
    EXPECT_NE(out.find("Connection: keep-alive"), std::string::npos);
}

TEST(HttpServer, RefusesMalformedAndOversizedRequests) {
    HttpServerOptions options;
    options.maxTargetBytes = 256;
    options.maxHeaderBytes = 1024;
    ServerFixture f(options, echoPath);
    ASSERT_TRUE(f.ok);
    struct Case {
        std::string request;
        int status;
    } cases[] = {
        {"GET /" + std::string(300, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"GET /" + std::string(2000, 'a'), 414},  // no line end yet, already too long
        {"GET / HTTP/1.1\r\nX: " + std::string(2000, 'b') + "\r\n\r\n", 431},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 413},
        {"DELETE / HTTP/1.1\r\n\r\n", 405},
        {"GARBAGE\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 400},
        {"GET nopath HTTP/1.1\r\n\r\n", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(statusOf(exchange(f.port(), c.request)), c.status) << c.request.substr(0, 40);
}

TEST(HttpServer, FullQueueAnswers503AndRecovers) {
    Gate gate;
    std::atomic<int> entered{0};
    HttpServerOptions options;
    options.workerThreads = 1;
    options.queueCapacity = 1;
    ServerFixture f(options, [&](const HttpRequest& r) {
        if (r.path == "/block") {
            ++entered;
            gate.wait();
        }
        return echoPath(r);
    });
    ASSERT_TRUE(f.ok);
    std::string req = "GET /block HTTP/1.1\r\nConnection: close\r\n\r\n";
    std::thread busy([&] { exchange(f.port(), req); });  // occupies the only worker
    for (int i = 0; i < 200 && entered == 0; ++i) usleep(5000);
    ASSERT_EQ(entered, 1);
    std::thread queued([&] { exchange(f.port(), req); });  // fills the queue
    usleep(100000);
    EXPECT_EQ(statusOf(exchange(f.port(), "GET /x HTTP/1.1\r\n\r\n")), 503);
    gate.release();
    busy.join();
    queued.join();
    EXPECT_EQ(statusOf(exchange(f.port(), "GET /x HTTP/1.1\r\n\r\n")), 200);
}

TEST(HttpServer, SlowAndSilentClientsDoNotHoldWorkers) {
    HttpServerOptions options;
    options.workerThreads = 1;
    options.headerTimeoutMs = 300;
    options.idleTimeoutMs = 300;
    ServerFixture f(options, echoPath);
    ASSERT_TRUE(f.ok);
    // More silent and trickling connections than workers.
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        int fd = connectTo(f.port());
        if (i % 2) send(fd, "GET /par", 8, MSG_NOSIGNAL);  // a head that never ends
        idle.push_back(fd);
    }
    EXPECT_EQ(statusOf(exchange(f.port(), "GET /ok HTTP/1.1\r\nConnection: close\r\n\r\n")), 200);
    // After the head timeout the server has dropped every one of them.
    usleep(700000);
    for (int fd : idle) {
        char c;
        EXPECT_EQ(recv(fd, &c, 1, 0), 0);
        close(fd);
    }
}
