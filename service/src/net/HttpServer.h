#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vlx {

struct HttpRequest {
    std::string method;
    std::string target;  // as sent, path plus query
    std::string path;
    std::string query;   // raw, still percent-encoded
    bool keepAlive = true;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpServerOptions {
    int workerThreads = 8;
    size_t queueCapacity = 64;      // parsed requests waiting for a worker
    size_t maxTargetBytes = 8192;   // request line target
    size_t maxHeaderBytes = 16384;  // whole request head
    int headerTimeoutMs = 10000;    // first byte to end of head, in total
    int idleTimeoutMs = 5000;       // keep-alive connection with nothing sent
    int writeTimeoutMs = 10000;
    size_t maxConnections = 1024;
};

// A small HTTP/1.1 server for GET requests. One event loop reads request heads
// from all connections without blocking, so a slow or silent client costs a
// file descriptor but never a thread, and a head that is not complete within
// headerTimeoutMs is dropped. Complete requests go to a bounded queue served
// by a fixed pool of workers; when the queue is full the loop answers 503 at
// once instead of letting work pile up.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Builds the answer for a request the server refuses on its own
    // (status, message, request path — empty when the head was unreadable).
    using Refusal = std::function<HttpResponse(int, const std::string&, const std::string&)>;

    HttpServer(HttpServerOptions options, Handler handler, Refusal refusal);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; port 0 picks a free port. Returns false with a reason.
    bool listen(const std::string& host, int port, std::string& error);
    int boundPort() const { return boundPort_; }

    // Serves until stop(); returns after the workers have finished.
    void run();
    // Safe to call from any thread, also before run().
    void stop();

private:
    struct Connection;
    struct Job;

    void loop();
    void worker();
    void acceptAll();
    void readFrom(Connection* conn);
    void tryDispatch(int fd);
    void refuse(std::unique_ptr<Connection> conn, int status, const std::string& message,
                const std::string& path);
    void closeConnection(int fd);
    void sweepDeadlines();
    void adoptReturned();
    bool writeAll(int fd, const std::string& data, int timeoutMs);
    static std::string serialise(const HttpResponse& response, bool keepAlive, bool headOnly);

    HttpServerOptions options_;
    Handler handler_;
    Refusal refusal_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    int boundPort_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> openConnections_{0};

    std::unordered_map<int, std::unique_ptr<Connection>> reading_;  // loop thread only

    std::mutex queueMutex_;
    std::condition_variable queueCv_;
    std::deque<std::unique_ptr<Job>> queue_;

    std::mutex returnMutex_;
    std::vector<std::unique_ptr<Connection>> returned_;
};

}  // namespace vlx
