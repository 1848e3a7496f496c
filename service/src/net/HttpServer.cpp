#include "net/HttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "util/Log.h"

namespace vlx {

namespace {
using Clock = std::chrono::steady_clock;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "Status";
    }
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

struct HttpServer::Connection {
    int fd = -1;
    std::string in;
    Clock::time_point deadline;
    bool headStarted = false;
};

struct HttpServer::Job {
    std::unique_ptr<Connection> conn;
    HttpRequest request;
};

HttpServer::HttpServer(HttpServerOptions options, Handler handler, Refusal refusal)
    : options_(options), handler_(std::move(handler)), refusal_(std::move(refusal)) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HttpServer::~HttpServer() {
    for (auto& entry : reading_) ::close(entry.first);
    reading_.clear();
    for (auto& job : queue_) ::close(job->conn->fd);
    queue_.clear();
    for (auto& conn : returned_) ::close(conn->fd);
    returned_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool HttpServer::listen(const std::string& host, int port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + host;
        return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = "bind " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    if (::listen(listenFd_, 512) != 0) {
        error = std::string("listen: ") + std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort_ = ntohs(addr.sin_port);

    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0 || wakeFd_ < 0) {
        error = "epoll/eventfd unavailable";
        return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listenFd_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev);
    ev.data.fd = wakeFd_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
    return true;
}

void HttpServer::stop() {
    stopping_ = true;
    uint64_t one = 1;
    ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
    (void)ignored;
    queueCv_.notify_all();
}

void HttpServer::run() {
    std::vector<std::thread> workers;
    for (int i = 0; i < options_.workerThreads; ++i) workers.emplace_back([this] { worker(); });
    loop();
    queueCv_.notify_all();
    for (auto& t : workers) t.join();
}

void HttpServer::loop() {
    epoll_event events[64];
    auto lastSweep = Clock::now();
    while (!stopping_) {
        int n = epoll_wait(epollFd_, events, 64, 100);
        if (n < 0 && errno != EINTR) {
            VLX_ERROR("epoll_wait: %s", std::strerror(errno));
            break;
        }
        for (int i = 0; i < n; ++i) {
            int fd = events[i].data.fd;
            if (fd == listenFd_) {
                acceptAll();
            } else if (fd == wakeFd_) {
                uint64_t value;
                ssize_t ignored = ::read(wakeFd_, &value, sizeof value);
                (void)ignored;
                adoptReturned();
            } else {
                auto it = reading_.find(fd);
                if (it == reading_.end()) continue;
                readFrom(it->second.get());
            }
        }
        auto now = Clock::now();
        if (now - lastSweep > std::chrono::milliseconds(100)) {
            sweepDeadlines();
            lastSweep = now;
        }
    }
    for (auto& entry : reading_) ::close(entry.first);
    openConnections_ -= reading_.size();
    reading_.clear();
}

void HttpServer::acceptAll() {
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // EAGAIN, or a transient error such as EMFILE
        }
        if (openConnections_ >= options_.maxConnections) {
            ::close(fd);
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto conn = std::make_unique<Connection>();
        conn->fd = fd;
        conn->deadline = Clock::now() + std::chrono::milliseconds(options_.idleTimeoutMs);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.fd = fd;
        if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            continue;
        }
        ++openConnections_;
        reading_.emplace(fd, std::move(conn));
    }
}

void HttpServer::readFrom(Connection* conn) {
    char buffer[8192];
    const size_t limit = options_.maxHeaderBytes + options_.maxTargetBytes;
    for (;;) {
        ssize_t got = recv(conn->fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            if (!conn->headStarted) {
                conn->headStarted = true;
                conn->deadline = Clock::now() + std::chrono::milliseconds(options_.headerTimeoutMs);
            }
            conn->in.append(buffer, static_cast<size_t>(got));
            if (conn->in.size() > limit) break;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        closeConnection(conn->fd);  // peer closed or reset
        return;
    }
    tryDispatch(conn->fd);
}

void HttpServer::tryDispatch(int fd) {
    auto it = reading_.find(fd);
    if (it == reading_.end()) return;
    Connection* conn = it->second.get();

    size_t headEnd = conn->in.find("\r\n\r\n");
    size_t sepLen = 4;
    if (headEnd == std::string::npos) {
        headEnd = conn->in.find("\n\n");
        sepLen = 2;
    }
    auto take = [&]() {
        std::unique_ptr<Connection> owned = std::move(it->second);
        reading_.erase(it);
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
        return owned;
    };
    if (headEnd == std::string::npos) {
        size_t lineEnd = conn->in.find('\n');
        if (lineEnd == std::string::npos && conn->in.size() > options_.maxTargetBytes + 32) {
            refuse(take(), 414, "the request URL is too long", "");
        } else if (conn->in.size() > options_.maxHeaderBytes + options_.maxTargetBytes) {
            refuse(take(), 431, "the request head is too large", "");
        }
        return;
    }

    std::string head = conn->in.substr(0, headEnd);
    conn->in.erase(0, headEnd + sepLen);

    HttpRequest request;
    size_t lineEnd = head.find('\n');
    std::string requestLine = trim(head.substr(0, lineEnd));
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = requestLine.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) {
        refuse(take(), 400, "malformed request line", "");
        return;
    }
    request.method = requestLine.substr(0, sp1);
    request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string version = requestLine.substr(sp2 + 1);
    size_t q = request.target.find('?');
    request.path = request.target.substr(0, q);
    request.query = q == std::string::npos ? std::string() : request.target.substr(q + 1);

    if (request.target.size() > options_.maxTargetBytes) {
        refuse(take(), 414, "the request URL is too long", request.path);
        return;
    }
    if (head.size() > options_.maxHeaderBytes + request.target.size()) {
        refuse(take(), 431, "the request head is too large", request.path);
        return;
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        refuse(take(), 400, "unsupported HTTP version", request.path);
        return;
    }
    if (request.target.empty() || request.target[0] != '/') {
        refuse(take(), 400, "the request target must be a path", request.path);
        return;
    }
    request.keepAlive = version == "HTTP/1.1";
    bool hasBody = false;
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 1;
    while (pos < head.size()) {
        size_t next = head.find('\n', pos);
        if (next == std::string::npos) next = head.size();
        std::string line = head.substr(pos, next - pos);
        pos = next + 1;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        if (strcasecmp(name.c_str(), "Connection") == 0) {
            if (strcasecmp(value.c_str(), "close") == 0) request.keepAlive = false;
            if (strcasecmp(value.c_str(), "keep-alive") == 0) request.keepAlive = true;
        } else if (strcasecmp(name.c_str(), "Content-Length") == 0) {
            if (value != "0") hasBody = true;
        } else if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0) {
            hasBody = true;
        }
    }
    if (hasBody) {
        // Every endpoint is a GET; a body could only desynchronise the stream.
        refuse(take(), 413, "request bodies are not accepted", request.path);
        return;
    }
    if (request.method != "GET" && request.method != "HEAD") {
        refuse(take(), 405, "only GET and HEAD are served", request.path);
        return;
    }

    auto job = std::make_unique<Job>();
    job->conn = take();
    job->request = std::move(request);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.size() < options_.queueCapacity) {
            queue_.push_back(std::move(job));
            queueCv_.notify_one();
            return;
        }
    }
    refuse(std::move(job->conn), 503, "the service is busy, try again shortly", job->request.path);
}

void HttpServer::refuse(std::unique_ptr<Connection> conn, int status, const std::string& message,
                        const std::string& path) {
    VLX_WARN("refused %.80s with %d: %s", path.empty() ? "-" : path.c_str(), status, message.c_str());
    HttpResponse response = refusal_(status, message, path);
    std::string data = serialise(response, false, false);
    // Best effort and never blocking the loop: a refusal fits a socket buffer.
    ssize_t ignored = send(conn->fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)ignored;
    shutdown(conn->fd, SHUT_WR);
    ::close(conn->fd);
    --openConnections_;
}

void HttpServer::closeConnection(int fd) {
    auto it = reading_.find(fd);
    if (it == reading_.end()) return;
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    reading_.erase(it);
    --openConnections_;
}

void HttpServer::sweepDeadlines() {
    auto now = Clock::now();
    std::vector<int> expired;
    for (auto& entry : reading_)
        if (entry.second->deadline < now) expired.push_back(entry.first);
    for (int fd : expired) closeConnection(fd);
}

void HttpServer::adoptReturned() {
    std::vector<std::unique_ptr<Connection>> conns;
    {
        std::lock_guard<std::mutex> lock(returnMutex_);
        conns.swap(returned_);
    }
    for (auto& conn : conns) {
        int fd = conn->fd;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.fd = fd;
        if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            --openConnections_;
            continue;
        }
        conn->headStarted = !conn->in.empty();
        conn->deadline = Clock::now() + std::chrono::milliseconds(
                                            conn->headStarted ? options_.headerTimeoutMs
                                                              : options_.idleTimeoutMs);
        bool pipelined = !conn->in.empty();
        reading_.emplace(fd, std::move(conn));
        if (pipelined) tryDispatch(fd);
    }
}

void HttpServer::worker() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response = handler_(job->request);
        bool keepAlive = job->request.keepAlive && !stopping_;
        std::string data = serialise(response, keepAlive, job->request.method == "HEAD");
        int fd = job->conn->fd;
        if (!writeAll(fd, data, options_.writeTimeoutMs) || !keepAlive) {
            ::close(fd);
            --openConnections_;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(returnMutex_);
            returned_.push_back(std::move(job->conn));
        }
        uint64_t one = 1;
        ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
        (void)ignored;
    }
}

bool HttpServer::writeAll(int fd, const std::string& data, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t sent = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

std::string HttpServer::serialise(const HttpResponse& response, bool keepAlive, bool headOnly) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "Cache-Control: no-store\r\n";
    for (const auto& header : response.headers) out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    if (!headOnly) out += response.body;
    return out;
}

}  // namespace vlx
