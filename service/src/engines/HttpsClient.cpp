/*
 * Sends POST requests through a fixed set of libcurl handles shared between threads. post()
 * borrows a handle, sets it up from scratch, runs the transfer while the callbacks collect the
 * body and one header, and gives the handle back. Failures are reported in the returned answer's
 * error text.
 */
#include "engines/HttpsClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <strings.h>

namespace vlx {

namespace {
const size_t kMaxAnswerBytes = 4 * 1024 * 1024;

std::once_flag curlInit;

struct Collect {
    std::string body;
    std::string retryAfter;
    bool tooLarge = false;
};

// Returning fewer bytes than were offered makes libcurl abort the transfer with an error; tooLarge
// lets post() tell this case from a network failure. A body of exactly 4 MiB is still accepted.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* collect = static_cast<Collect*>(user);
    size_t bytes = size * count;
    if (collect->body.size() + bytes > kMaxAnswerBytes) {
        collect->tooLarge = true;
        return 0;  // ends the transfer
    }
    collect->body.append(data, bytes);
    return bytes;
}

// libcurl passes one header line per call, not NUL-terminated, hence the length test before
// comparing. For "Retry-After: 120\r\n" the 12 characters of the name are cut off, b is 1 and e is
// 3, which leaves "120".
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* collect = static_cast<Collect*>(user);
    size_t bytes = size * count;
    static const char kName[] = "retry-after:";
    if (bytes > sizeof kName - 1 && strncasecmp(data, kName, sizeof kName - 1) == 0) {
        std::string value(data + sizeof kName - 1, bytes - (sizeof kName - 1));
        size_t b = value.find_first_not_of(" \t");
        size_t e = value.find_last_not_of(" \t\r\n");
        collect->retryAfter = b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
    }
    return bytes;
}
}  // namespace

HttpsClient::HttpsClient(int connections, int connectTimeoutMs, int timeoutMs)
    : connectTimeoutMs_(connectTimeoutMs), timeoutMs_(timeoutMs) {
    // Global initialisation must precede the first handle and run once per process, however many
    // clients are created.
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    for (int i = 0; i < std::max(1, connections); ++i) {
        CURL* handle = curl_easy_init();
        if (!handle) continue;
        all_.push_back(handle);
        idle_.push_back(handle);
    }
}

// Cleans up borrowed handles as well, so no post() may still be running.
HttpsClient::~HttpsClient() {
    for (void* handle : all_) curl_easy_cleanup(static_cast<CURL*>(handle));
}

// Waiting may take up to timeoutMs_ before the transfer's own limit begins, so a post() can last
// about twice that. The most recently returned handle goes out first, as its connection is the
// likeliest to be still open.
void* HttpsClient::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs_), [this] { return !idle_.empty(); }))
        return nullptr;
    void* handle = idle_.back();
    idle_.pop_back();
    return handle;
}

void HttpsClient::release(void* handle) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(handle);
    }
    cv_.notify_one();
}

IncomingAnswer HttpsClient::post(const OutgoingRequest& request) {
    IncomingAnswer answer;
    CURL* curl = static_cast<CURL*>(acquire());
    if (!curl) {
        answer.error = "every connection to the engine is busy";
        return answer;
    }
    // The handle keeps its connection cache; only the options are reset.
    curl_easy_reset(curl);
    Collect collect;
    curl_slist* headers = nullptr;
    for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back as the answer, with its 3xx status, and is not followed.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for time-outs, which multi-threaded programs need.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs_));
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so request must stay unchanged until the transfer ends. The
    // explicit size lets it contain NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collect);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collect);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        // Means that an HTTP response arrived, whatever its status: a 429 or 500 also ends up
        // here.
        answer.answered = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        answer.body = std::move(collect.body);
        answer.retryAfter = std::move(collect.retryAfter);
    } else if (collect.tooLarge) {
        answer.error = "the answer is larger than 4 MiB";
    } else {
        // libcurl's messages name the host at most, never the query or headers.
        answer.error = curl_easy_strerror(code);
        if (errorBuffer[0]) answer.error += std::string(" (") + errorBuffer + ")";
    }
    // The handle outlives this call, so it must let go of the list before the list is freed.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    release(curl);
    return answer;
}

}  // namespace vlx
