#pragma once
// Loopback stand-ins for the online engines' APIs, built from their
// documentation: each checks what the real endpoint checks (the key and
// where it goes, the region, the parameters, the body's format and the
// language codes) and answers as the real one does, errors included.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace fakes {

enum class Api { DeepL, Google, Microsoft };

// A refusal to give instead of translating.
struct Failure {
    int status = 0;
    std::string retryAfter;  // "" for none
};

class FakeEngine {
public:
    FakeEngine(Api api, std::string key, std::string region = "");
    ~FakeEngine();

    void start();  // on a free loopback port
    void stop();
    // HTTPS with this certificate and key (before start()).
    void useTls(const std::string& certificate, const std::string& key);
    std::string url(const std::string& host = "127.0.0.1") const {
        return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
    }

    // The next answers are these failures, in order (then translations).
    void failNext(Failure failure, int times = 1);
    // Requests wait (unanswered) until release(); latency() delays each.
    void hold();
    void release();
    void latency(int ms);
    // The language the detection endpoint names.
    void detectAs(const std::string& code);

    // What arrived.
    int translations();  // translation requests answered 200
    int detections();
    int requests();      // every request, refused ones too
    int waiting();       // requests being held
    std::string lastBody();
    std::set<int> clientPorts();  // one per connection the service opened

    // The translation the fake makes: "[api target] text".
    static std::string translated(Api api, const std::string& engineTarget, const std::string& text);

private:
    void route();
    bool refuse(httplib::Response& res);
    bool checkAuth(const httplib::Request& req, httplib::Response& res);
    void error(httplib::Response& res, int status, const std::string& reason);

    Api api_;
    std::string key_;
    std::string region_;
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    std::string certificate_, privateKey_;
    std::thread thread_;
    int port_ = 0;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Failure> failures_;
    bool held_ = false;
    int latencyMs_ = 0;
    std::string detectAs_ = "de";
    int translations_ = 0, detections_ = 0, requests_ = 0, waiting_ = 0;
    std::string lastBody_;
    std::set<int> ports_;
};

}  // namespace fakes
