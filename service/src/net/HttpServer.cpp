#include "net/HttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <map>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "util/Log.h"

namespace vlx {

namespace {
using Clock = std::chrono::steady_clock;

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// Bytes the peer has acknowledged, and bytes written but not yet
// acknowledged, on a TCP socket.
struct SocketBytes {
    uint64_t acked = 0;
    uint64_t unacked = 0;
};
SocketBytes socketBytes(int fd) {
    SocketBytes bytes;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (fd >= 0 && getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0) bytes.acked = info.tcpi_bytes_acked;
    int queued = 0;
    if (fd >= 0 && ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0) bytes.unacked = static_cast<uint64_t>(queued);
    return bytes;
}

// The head of an answer written by this server itself (see PendingResponder).
std::string responseHead(const HttpResponse& response, size_t length) {
    const char* reason = MHD_get_reason_phrase_for(static_cast<unsigned>(response.status));
    char date[64];
    time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + (reason ? reason : "") + "\r\n";
    head += std::string("Date: ") + date + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\nCache-Control: no-store\r\n";
    for (const auto& header : response.headers) head += header.first + ": " + header.second + "\r\n";
    head += "Connection: close\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    return head;
}
}  // namespace

// Per connection: when it began waiting for its next request head (0 while a
// request is being answered), for the head deadline sweep and the reserve.
struct HttpServer::ConnectionState {
    int fd = -1;
    std::atomic<int64_t> waitingSinceMs{0};
    std::atomic<uint64_t> waitingTurn{0};  // orders the waiting ones, oldest lowest
    bool shutDown = false;  // guarded by connectionsMutex_

    void startWaiting() {
        static std::atomic<uint64_t> turns{0};
        waitingTurn = ++turns;
        waitingSinceMs = nowMs();
    }
};

class HttpServer::PendingResponder : public Responder {
public:
    PendingResponder(HttpServer* server, MHD_Connection* connection, int fd, bool head)
        : server_(server), connection_(connection), fd_(fd), head_(head) {}

    void respond(HttpResponse response) override {
        std::shared_lock<std::shared_mutex> resuming(server_->resumeMutex_);
        bool resume = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (state_ == State::Done) return;
            response_ = std::move(response);
            resume = state_ == State::Suspended;
            state_ = State::Done;
            answeredAt_ = Clock::now();
            // While the connection is suspended the library leaves its socket
            // alone. A client that has finished sending would make the
            // library drop the connection on resuming, answer unwritten, so
            // the answer is written here.
            if (resume && !server_->libraryStopped_ && peerFinishedSending()) writeDirectly();
        }
        if (!resume) return;
        // The connection cannot go away while suspended, and once resumed
        // this object never touches it again.
        if (!server_->libraryStopped_) MHD_resume_connection(connection_);
        server_->forget(this);
    }

    // Called on the connection's own thread after the handler returned:
    // either the answer is there already, or the connection waits for it.
    // Returns true when the answer is ready to be queued.
    bool suspendUnlessDone(const std::shared_ptr<PendingResponder>& self) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == State::Done) return true;
        {
            std::lock_guard<std::mutex> pendingLock(server_->pendingMutex_);
            if (server_->refuseWaiting_) {
                response_ = server_->refusal_(503, "the service is shutting down", path);
                state_ = State::Done;
                answeredAt_ = Clock::now();
                return true;
            }
            server_->pending_.emplace(this, self);
        }
        MHD_suspend_connection(connection_);
        state_ = State::Suspended;
        return false;
    }

    bool done() {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_ == State::Done;
    }
    const HttpResponse& response() const { return response_; }
    Clock::time_point answeredAt() const { return answeredAt_; }
    // Bytes of the answer written here, or -1 when the library writes it.
    int64_t directBytes() const { return directBytes_; }
    bool directComplete() const { return directComplete_; }

    std::string path;

private:
    bool peerFinishedSending() {
        char c;
        return fd_ >= 0 && recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    void writeDirectly() {
        const std::string& body = response_.sharedBody ? *response_.sharedBody : response_.body;
        std::string head = responseHead(response_, body.size());
        std::string_view parts[2] = {head, head_ ? std::string_view() : std::string_view(body)};
        directBytes_ = 0;
        auto deadline = Clock::now() + std::chrono::milliseconds(server_->options_.idleTimeoutMs);
        for (const auto& part : parts) {
            size_t done = 0;
            while (done < part.size()) {
                ssize_t n = send(fd_, part.data() + done, part.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    done += static_cast<size_t>(n);
                    directBytes_ += n;
                    continue;
                }
                if (n < 0 && errno != EAGAIN && errno != EINTR) return;
                int left = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
                pollfd p{fd_, POLLOUT, 0};
                if (left <= 0 || poll(&p, 1, left) <= 0) return;
            }
        }
        directComplete_ = true;
    }

    enum class State { Open, Suspended, Done };
    HttpServer* server_;
    MHD_Connection* connection_;
    int fd_;
    bool head_;
    std::mutex mutex_;
    State state_ = State::Open;
    HttpResponse response_;
    Clock::time_point answeredAt_;
    int64_t directBytes_ = -1;
    bool directComplete_ = false;
};

struct HttpServer::RequestState {
    std::string rawTarget;
    bool started = false;
    bool refused = false;
    HttpRequest request;
    std::shared_ptr<PendingResponder> responder;
    Clock::time_point began;   // the head was complete
    int status = 0;            // of the answer handed to the library; 0 before
    size_t bodyBytes = 0;
    uint64_t socketBase = 0;   // bytes written to the socket before this answer
};

struct HttpServerCallbacks {
    static void* onUri(void* cls, const char* uri, MHD_Connection*) {
        auto* server = static_cast<HttpServer*>(cls);
        {
            std::lock_guard<std::mutex> lock(server->inFlightMutex_);
            ++server->inFlight_;
        }
        auto* state = new HttpServer::RequestState();
        // The library decodes the URI in place later; keep the bytes as sent.
        if (uri) state->rawTarget = uri;
        return state;
    }

    static void onConnection(void* cls, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode event) {
        auto* server = static_cast<HttpServer*>(cls);
        if (event == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* state = new HttpServer::ConnectionState();
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            state->fd = info ? info->connect_fd : -1;
            state->startWaiting();
            *socketContext = state;
            std::lock_guard<std::mutex> lock(server->connectionsMutex_);
            server->connections_.insert(state);
            server->makeRoom();
        } else if (event == MHD_CONNECTION_NOTIFY_CLOSED) {
            auto* state = static_cast<HttpServer::ConnectionState*>(*socketContext);
            if (!state) return;
            {
                // The library closes the socket only after this returns, so
                // the sweep never shuts down a reused descriptor.
                std::lock_guard<std::mutex> lock(server->connectionsMutex_);
                server->connections_.erase(state);
                if (state->shutDown) --server->shutDownConnections_;
            }
            delete state;
            *socketContext = nullptr;
        }
    }

    static HttpServer::ConnectionState* connectionState(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<HttpServer::ConnectionState*>(info->socket_context) : nullptr;
    }

    static const char* why(MHD_RequestTerminationCode code) {
        switch (code) {
            case MHD_REQUEST_TERMINATED_TIMEOUT_REACHED:
                return "nothing moved within the idle time-out";
            case MHD_REQUEST_TERMINATED_DAEMON_SHUTDOWN:
                return "the service stopped";
            default:
                return "the connection was lost";
        }
    }

    // One line per request: method, quoted path, status, the time until the
    // answer was ready and the bytes sent; a transfer that did not finish
    // says so, with the bytes the client acknowledged.
    static void logRequest(MHD_Connection* connection, const HttpServer::RequestState& request,
                           MHD_RequestTerminationCode code) {
        const std::string method = request.request.method.empty() ? "-" : request.request.method;
        const std::string path = HttpServer::loggablePath(request.request.path);
        auto* responder = request.responder.get();
        bool direct = responder && responder->directBytes() >= 0;
        int status = direct ? responder->response().status : request.status;
        if (status == 0) {
            long long waited = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request.began).count();
            VLX_INFO("%s %s - %lldus no answer: %s", method.c_str(), path.c_str(), waited, why(code));
            return;
        }
        long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                           (responder ? responder->answeredAt() : Clock::now()) - request.began)
                           .count();
        if (direct) {
            if (responder->directComplete())
                VLX_INFO("%s %s %d %lldus %lldB", method.c_str(), path.c_str(), status, us,
                         static_cast<long long>(responder->directBytes()));
            else
                VLX_INFO("%s %s %d %lldus cut after %lldB (body %zuB): the client stopped reading",
                         method.c_str(), path.c_str(), status, us,
                         static_cast<long long>(responder->directBytes()), request.bodyBytes);
            return;
        }
        auto* state = connectionState(connection);
        SocketBytes bytes = socketBytes(state ? state->fd : -1);
        uint64_t end = bytes.acked + bytes.unacked;
        uint64_t written = end > request.socketBase ? end - request.socketBase : 0;
        if (code == MHD_REQUEST_TERMINATED_COMPLETED_OK) {
            VLX_INFO("%s %s %d %lldus %lluB", method.c_str(), path.c_str(), status, us,
                     static_cast<unsigned long long>(written));
            return;
        }
        uint64_t received = bytes.acked > request.socketBase ? bytes.acked - request.socketBase : 0;
        VLX_INFO("%s %s %d %lldus cut after %lluB (body %zuB): %s", method.c_str(), path.c_str(), status, us,
                 static_cast<unsigned long long>(received), request.bodyBytes, why(code));
    }

    static void onCompleted(void* cls, MHD_Connection* connection, void** requestContext,
                            MHD_RequestTerminationCode code) {
        auto* server = static_cast<HttpServer*>(cls);
        if (*requestContext) {
            auto* request = static_cast<HttpServer::RequestState*>(*requestContext);
            if (server->options_.logRequests && request->started && !request->refused)
                logRequest(connection, *request, code);
            delete request;
            *requestContext = nullptr;
            std::lock_guard<std::mutex> lock(server->inFlightMutex_);
            if (server->inFlight_ > 0 && --server->inFlight_ == 0) server->inFlightCv_.notify_all();
        }
        // A kept-alive connection now waits for its next request head.
        if (auto* state = connectionState(connection)) state->startWaiting();
    }

    static void onLibraryMessage(void*, const char* format, va_list args) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        size_t n = std::strlen(text);
        while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = '\0';
        VLX_WARN("http: %s", text);
    }

    static MHD_Result send(HttpServer* server, MHD_Connection* connection, HttpServer::RequestState& request,
                           const HttpResponse& response, bool close) {
        MHD_Response* r;
        if (response.sharedBody) {
            auto* keep = new std::shared_ptr<const std::string>(response.sharedBody);
            r = MHD_create_response_from_buffer_with_free_callback_cls(
                (*keep)->size(), const_cast<char*>((*keep)->data()),
                [](void* cls) { delete static_cast<std::shared_ptr<const std::string>*>(cls); },
                keep);
        } else {
            r = MHD_create_response_from_buffer(response.body.size(),
                                                const_cast<char*>(response.body.data()),
                                                MHD_RESPMEM_MUST_COPY);
        }
        if (!r) return MHD_NO;
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.c_str());
        MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
        for (const auto& header : response.headers)
            MHD_add_response_header(r, header.first.c_str(), header.second.c_str());
        if (close) MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
        request.status = response.status;
        request.bodyBytes = response.sharedBody ? response.sharedBody->size() : response.body.size();
        if (server->options_.logRequests) {
            // Everything written on this connection so far belongs to earlier answers.
            auto* state = connectionState(connection);
            SocketBytes bytes = socketBytes(state ? state->fd : -1);
            request.socketBase = bytes.acked + bytes.unacked;
        }
        MHD_Result result = MHD_queue_response(connection, static_cast<unsigned>(response.status), r);
        MHD_destroy_response(r);
        return result;
    }

    static MHD_Result refuse(HttpServer* server, MHD_Connection* connection, HttpServer::RequestState& request,
                             int status, const std::string& message, const std::string& path) {
        VLX_WARN("refused %s with %d: %s", path.empty() ? "-" : HttpServer::loggablePath(path).c_str(), status,
                 message.c_str());
        request.refused = true;
        // The connection closes after a refusal: what follows on it cannot be trusted.
        return send(server, connection, request, server->refusal_(status, message, path), true);
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char*, const char* method,
                                const char*, const char*, size_t* uploadDataSize,
                                void** requestContext) {
        auto* server = static_cast<HttpServer*>(cls);
        auto* request = static_cast<HttpServer::RequestState*>(*requestContext);
        if (!request) {
            request = new HttpServer::RequestState();
            *requestContext = request;
        }
        // The library calls once when the head is complete and again when the
        // whole request is in. An answer queued in the first call would close
        // the connection, so only refusals (which close it anyway) go there.
        if (!request->started) {
            request->started = true;
            request->began = Clock::now();
            if (auto* state = connectionState(connection)) state->waitingSinceMs = 0;
            return check(server, connection, *request, method ? method : "");
        }
        if (*uploadDataSize != 0) {
            // A body after a refusal that was already queued: discard it.
            *uploadDataSize = 0;
            return MHD_YES;
        }
        if (!request->responder) {
            auto* state = connectionState(connection);
            auto responder = std::make_shared<HttpServer::PendingResponder>(
                server, connection, state ? state->fd : -1, request->request.method == "HEAD");
            responder->path = request->request.path;
            request->responder = responder;
            server->handler_(request->request, responder);
            if (!responder->suspendUnlessDone(responder)) return MHD_YES;
        }
        if (!request->responder->done()) return MHD_YES;
        // Written already (the client had finished sending): only the
        // connection is left to close.
        if (request->responder->directBytes() >= 0) return MHD_NO;
        // While stopping, every answer closes its connection: no further
        // request may start on it.
        return send(server, connection, *request, request->responder->response(), server->stopping_);
    }

    static MHD_Result check(HttpServer* server, MHD_Connection* connection,
                            HttpServer::RequestState& state, const std::string& method) {
        HttpRequest& request = state.request;
        request.method = method;
        request.target = state.rawTarget;
        bool formOk = HttpServer::splitTarget(request.target, request.path, request.query);
        const std::string& path = request.path;

        if (request.target.size() > server->options_.maxTargetBytes)
            return refuse(server, connection, state, 414, "the request URL is too long", path);
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                         MHD_HTTP_HEADER_CONTENT_LENGTH);
        const char* coding = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                         MHD_HTTP_HEADER_TRANSFER_ENCODING);
        if ((length && std::strcmp(length, "0") != 0) || coding) {
            // Every endpoint is a GET; a body could only desynchronise the stream.
            return refuse(server, connection, state, 413, "request bodies are not accepted", path);
        }
        if (method != "GET" && method != "HEAD")
            return refuse(server, connection, state, 405, "only GET and HEAD are served", path);
        if (!formOk)
            return refuse(server, connection, state, 400, "the request target must be a path", "");
        return MHD_YES;
    }
};

HttpServer::HttpServer(HttpServerOptions options, Handler handler, Refusal refusal)
    : options_(options), handler_(std::move(handler)), refusal_(std::move(refusal)) {}

HttpServer::~HttpServer() {
    stop();
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool HttpServer::splitTarget(const std::string& target, std::string& path, std::string& query) {
    std::string rest;
    if (!target.empty() && target[0] == '/') {
        rest = target;
    } else if (startsWithNoCase(target, "http://") || startsWithNoCase(target, "https://")) {
        // Absolute form, as proxies send it: the authority is not ours to check.
        size_t authority = target.find("//") + 2;
        size_t end = target.find_first_of("/?", authority);
        if (end == std::string::npos)
            rest = "/";
        else
            rest = target[end] == '/' ? target.substr(end) : "/" + target.substr(end);
    } else {
        path.clear();
        query.clear();
        return false;
    }
    size_t q = rest.find('?');
    path = rest.substr(0, q);
    query = q == std::string::npos ? std::string() : rest.substr(q + 1);
    size_t hash = query.find('#');
    if (hash != std::string::npos) query.resize(hash);
    return true;
}

std::string HttpServer::loggablePath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : path) {
        if (out.size() > 200) {
            out += "...";
            break;
        }
        // A space or a quote could make the rest of the path look like
        // further fields of the line (a status, a time).
        if (c <= 0x20 || c > 0x7E || c == '\\' || c == '"') {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
    return out;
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
    if (::listen(listenFd_, 1024) != 0) {
        error = std::string("listen: ") + std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort_ = ntohs(addr.sin_port);
    return true;
}

bool HttpServer::start(std::string& error) {
    if (listenFd_ < 0) {
        error = "not listening";
        return false;
    }
    // The inter-thread channel lets stop() quiesce the library (stop accepting)
    // while the connections it has go on.
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
                     MHD_USE_ERROR_LOG | MHD_USE_TURBO | MHD_USE_ITC;
    unsigned idleSeconds = static_cast<unsigned>((options_.idleTimeoutMs + 999) / 1000);
    // The library keeps the whole request head in one buffer per connection.
    size_t memory = options_.maxTargetBytes + options_.maxHeaderBytes + 8192;
    size_t reserve = options_.connectionReserve ? options_.connectionReserve
                                                : std::max<size_t>(4, options_.maxConnections / 8);
    evictAt_ = options_.maxConnections > reserve ? options_.maxConnections - reserve : 1;
    std::vector<MHD_OptionItem> items = {
        // First, so the library's own messages go to our log from the start.
        {MHD_OPTION_EXTERNAL_LOGGER,
         reinterpret_cast<intptr_t>(&HttpServerCallbacks::onLibraryMessage), this},
        {MHD_OPTION_LISTEN_SOCKET, listenFd_, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(options_.maxConnections), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(idleSeconds), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(memory), nullptr},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&HttpServerCallbacks::onUri), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&HttpServerCallbacks::onCompleted),
         this},
        {MHD_OPTION_NOTIFY_CONNECTION,
         reinterpret_cast<intptr_t>(&HttpServerCallbacks::onConnection), this},
    };
    if (options_.ioThreads > 1)
        items.push_back({MHD_OPTION_THREAD_POOL_SIZE, options_.ioThreads, nullptr});
    items.push_back({MHD_OPTION_END, 0, nullptr});
    daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &HttpServerCallbacks::onRequest, this,
                               MHD_OPTION_ARRAY, items.data(), MHD_OPTION_END);
    if (!daemon_) {
        error = "the HTTP library could not start";
        return false;
    }
    // The library owns the listening socket from now on.
    listenFd_ = -1;
    {
        std::lock_guard<std::mutex> lock(sweepMutex_);
        sweepStop_ = false;
    }
    sweeper_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(sweepMutex_);
        while (!sweepStop_) {
            sweepCv_.wait_for(lock, std::chrono::milliseconds(100));
            if (sweepStop_) break;
            lock.unlock();
            sweepHeadDeadlines();
            lock.lock();
        }
    });
    return true;
}

void HttpServer::sweepHeadDeadlines() {
    int64_t now = nowMs();
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    for (ConnectionState* state : connections_) {
        int64_t since = state->waitingSinceMs;
        if (since == 0 || state->shutDown || now - since <= options_.headerTimeoutMs) continue;
        // The library sees the end of the stream and closes the connection
        // on its own thread; closing here would race with it.
        state->shutDown = true;
        ++shutDownConnections_;
        if (state->fd >= 0) shutdown(state->fd, SHUT_RDWR);
    }
}

void HttpServer::makeRoom() {
    // At the cap the library stops accepting, and new clients would wait
    // behind connections that may never send a request. Those waiting
    // longest for a request head go first; requests being answered stay.
    while (connections_.size() - shutDownConnections_ >= evictAt_) {
        ConnectionState* oldest = nullptr;
        for (ConnectionState* state : connections_)
            if (state->waitingSinceMs != 0 && !state->shutDown && (!oldest || state->waitingTurn < oldest->waitingTurn))
                oldest = state;
        if (!oldest) return;
        oldest->shutDown = true;
        ++shutDownConnections_;
        if (oldest->fd >= 0) shutdown(oldest->fd, SHUT_RDWR);
    }
}

size_t HttpServer::waitingRequests() {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    return pending_.size();
}

void HttpServer::forget(PendingResponder* responder) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.erase(responder);
}

void HttpServer::stop() {
    if (!daemon_) return;
    // No new connections from here on; the ones the library has go on, so
    // the answers below can still be written. Shutting the listening socket
    // down makes new clients (and a balancer's checks) fail at once instead
    // of waiting in its backlog; it stays open until the library has stopped.
    MHD_socket quiesced = MHD_quiesce_daemon(daemon_);
    if (quiesced != MHD_INVALID_SOCKET) shutdown(quiesced, SHUT_RDWR);
    stopping_ = true;
    {
        // Requests being answered may finish within the grace time.
        std::unique_lock<std::mutex> lock(inFlightMutex_);
        inFlightCv_.wait_for(lock, std::chrono::milliseconds(options_.stopGraceMs),
                             [this] { return inFlight_ == 0; });
    }
    std::map<PendingResponder*, std::weak_ptr<PendingResponder>> waiting;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        refuseWaiting_ = true;
        waiting.swap(pending_);
    }
    // A suspended connection must be resumed before the library stops.
    for (auto& entry : waiting)
        if (auto responder = entry.second.lock())
            responder->respond(refusal_(503, "the service is shutting down", responder->path));
    {
        // Stopping the library closes every connection at once, written or
        // not: wait until each answer given is out, or the deadline passed.
        std::unique_lock<std::mutex> lock(inFlightMutex_);
        inFlightCv_.wait_for(lock, std::chrono::milliseconds(options_.stopDrainMs),
                             [this] { return inFlight_ == 0; });
    }
    {
        std::unique_lock<std::shared_mutex> lock(resumeMutex_);
        libraryStopped_ = true;
    }
    {
        std::lock_guard<std::mutex> lock(sweepMutex_);
        sweepStop_ = true;
    }
    sweepCv_.notify_all();
    if (sweeper_.joinable()) sweeper_.join();
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    // A quiesced socket is ours to close, and only after the library stopped.
    if (quiesced != MHD_INVALID_SOCKET) ::close(quiesced);
}

}  // namespace vlx
