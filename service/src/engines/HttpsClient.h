#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace vlx {

struct OutgoingRequest {
    std::string url;                   // http:// or https://
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent as a POST
};

struct IncomingAnswer {
    bool answered = false;   // false: no HTTP answer (see error)
    long status = 0;
    std::string body;
    std::string retryAfter;  // the Retry-After header, when sent
    std::string error;       // why there was no answer (time-out, refused, certificate ...)
};

// Outgoing HTTP(S) for one engine, with libcurl. At most `connections`
// requests run at once, each on a handle of its own that keeps its
// connection alive for the next request, so the engine sees at most that
// many connections. HTTPS peers are verified against the system's
// certificate store (peer and host name); redirects are not followed.
class HttpsClient {
public:
    HttpsClient(int connections, int connectTimeoutMs, int timeoutMs);
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    // Waits for a free connection for at most the whole call's time-out.
    IncomingAnswer post(const OutgoingRequest& request);

    // Where the CA certificates are read from (tests point it at their own).
    void setCaFile(const std::string& path) { caFile_ = path; }

private:
    void* acquire();
    void release(void* handle);

    int connectTimeoutMs_;
    int timeoutMs_;
    std::string caFile_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<void*> idle_;
    std::vector<void*> all_;
};

}  // namespace vlx
