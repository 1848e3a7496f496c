#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace vlx {

struct HttpRequest {
    std::string method;
    std::string target;  // origin form: path plus query, as sent
    std::string path;
    std::string query;   // raw, still percent-encoded
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    // A large body shared with other answers (a release file) is served from
    // this buffer without a copy; it takes the place of body when set.
    std::shared_ptr<const std::string> sharedBody;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpServerOptions {
    int ioThreads = 1;              // event threads of the HTTP library
    size_t maxTargetBytes = 8192;   // request line target
    size_t maxHeaderBytes = 16384;  // request head besides the target
    int headerTimeoutMs = 10000;    // from waiting for a request to its complete head
    int idleTimeoutMs = 5000;       // no bytes moving either way (whole seconds, rounded up)
    size_t maxConnections = 1024;
    // Connections waiting for a request head (idle or slow) beyond
    // maxConnections minus this many are shut down, oldest first, so that a
    // flood of them cannot keep new clients out. 0: an eighth of the cap.
    size_t connectionReserve = 0;
    int stopGraceMs = 0;            // how long stop() lets requests being answered finish
    int stopDrainMs = 3000;         // how long stop() lets answers already given finish writing
    bool logRequests = true;        // one line per request once its answer is written or cut
};

// The answer to one request, given once, possibly later and from another
// thread. The connection waits (suspended, costing no thread) until then.
// After the server's stop() an answer is dropped; the server must outlive
// every call.
class Responder {
public:
    virtual ~Responder() = default;
    // Only the first call counts; later ones are ignored.
    virtual void respond(HttpResponse response) = 0;
};

// An HTTP/1.1 server for GET and HEAD on libmicrohttpd with its own event
// threads. Refusals the server makes itself: a target beyond maxTargetBytes
// (414), any request body (413, then the connection closes so no hidden
// request can follow), other methods (405) and targets that are neither
// origin nor absolute form (400). A connection whose next request head is not
// complete within headerTimeoutMs is shut down, and one on which nothing moves
// for idleTimeoutMs is closed, so slow senders and readers are bounded while a
// slow but steady download still completes. Near the connection cap the
// oldest connections still waiting for a request head make room for new ones.
//
// A request whose client has finished sending (half-closed its side) is
// still answered. Each request is logged once its answer is written, with
// the bytes sent, or as cut with the bytes the client received.
class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, std::shared_ptr<Responder>)>;
    // Builds the answer for a request the server refuses on its own
    // (status, message, request path; the path is empty when unknown).
    using Refusal = std::function<HttpResponse(int, const std::string&, const std::string&)>;

    HttpServer(HttpServerOptions options, Handler handler, Refusal refusal);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; port 0 picks a free port. Returns false with a reason.
    bool listen(const std::string& host, int port, std::string& error);
    int boundPort() const { return boundPort_; }

    // Starts serving on the library's threads; returns at once.
    bool start(std::string& error);
    // Stops taking connections (new ones are refused at once), lets the
    // requests being answered finish for up to stopGraceMs, answers those
    // still waiting with 503, lets the answers given finish writing (at most
    // stopDrainMs), then closes all connections. Every answer from the start
    // of the stop closes its connection. Later answers are dropped.
    void stop();
    bool stopping() const { return stopping_; }

    // Requests whose connection waits for an answer.
    size_t waitingRequests();

    // A path made safe for one field of a log line: spaces, quotes, control
    // bytes, backslashes and bytes above 0x7E are written as %XX, it is cut
    // at 200 bytes and put in double quotes.
    static std::string loggablePath(const std::string& path);
    // Splits an origin-form or absolute-form target ("http://host/p?q") into
    // path and query; false when it is neither.
    static bool splitTarget(const std::string& target, std::string& path, std::string& query);

    struct ConnectionState;
    struct RequestState;
    class PendingResponder;

private:
    friend struct HttpServerCallbacks;

    void forget(PendingResponder* responder);
    void sweepHeadDeadlines();
    void makeRoom();  // with connectionsMutex_ held

    HttpServerOptions options_;
    Handler handler_;
    Refusal refusal_;
    int listenFd_ = -1;
    int boundPort_ = 0;
    MHD_Daemon* daemon_ = nullptr;

    // Responders whose connection is suspended, so stop() can answer them.
    std::mutex pendingMutex_;
    std::map<PendingResponder*, std::weak_ptr<PendingResponder>> pending_;
    std::atomic<bool> stopping_{false};
    bool refuseWaiting_ = false;  // guarded by pendingMutex_: past the grace time
    // Requests from their first line until their answer is written (or the
    // connection is gone), so stop() can wait for them.
    std::mutex inFlightMutex_;
    std::condition_variable inFlightCv_;
    size_t inFlight_ = 0;
    // Held shared while a connection is resumed, exclusively when the
    // library is about to stop: no resume can reach a stopped library.
    std::shared_mutex resumeMutex_;
    bool libraryStopped_ = false;

    // Connections, for the head deadline sweep.
    std::mutex connectionsMutex_;
    std::set<ConnectionState*> connections_;
    size_t shutDownConnections_ = 0;  // in connections_, shut down, not yet closed
    size_t evictAt_ = 0;
    std::mutex sweepMutex_;
    std::condition_variable sweepCv_;
    bool sweepStop_ = false;
    std::thread sweeper_;
};

}  // namespace vlx
