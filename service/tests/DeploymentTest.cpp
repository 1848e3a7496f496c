// The shipped deployment on loopback: two service instances behind haproxy
// with service/deploy/haproxy.cfg as it stands (addresses and certificate
// from the environment), TLS terminated at haproxy with a test certificate,
// and a bounded mixed load of detections and translations over HTTP and
// HTTPS while one instance is killed (SIGKILL) and started again, and then
// the other is restarted with SIGTERM: the clients see no failed request.
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <thread>

#include "ClientRules.h"
#include "RawHttp.h"
#include "ServiceProcess.h"
#include "config/ServiceConfig.h"
#include "engines/ApertiumPipeline.h"

using probes::eventually;
using testservice::readFile;
using testservice::ServiceProcess;

namespace {
const std::string kKey = vlx::kDefaultApiKey;

// A port nothing listens on right now (the kernel's choice for port 0).
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in addr lets the kernel choose; getsockname then reads the choice back. The socket is
    // closed before returning so that the caller's process can bind the port itself.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}

std::string address(int port) { return "127.0.0.1:" + std::to_string(port); }

// Detections and translations an instance answered, from its log.
size_t served(const ServiceProcess& instance) {
    std::string log = instance.log();
    // The 200 straight after the quoted path keeps failed answers out of the count.
    return rawhttp::count(log, "language/detect\" 200 ") + rawhttp::count(log, "language/translate\" 200 ");
}

// The text is English because the load counts any detected language other than "en" as a failure.
std::string detection() {
    return "/ajax/services/language/detect?v=1.0&key=" + kKey + "&q=" +
           clientrules::percentEncode("The weather is lovely today and we are going to the beach.");
}

class Haproxy {
public:
    // Returns true once the fork succeeds, which does not yet mean that haproxy runs; a failed
    // exec or a rejected configuration shows up later through running() and log().
    bool start(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& environment) {
        log_ = dir + "/haproxy.log";
        pid_ = fork();
        if (pid_ == 0) {
            // Set in the child only, so the test's own environment stays as it was.
            for (const auto& variable : environment) setenv(variable.first.c_str(), variable.second.c_str(), 1);
            int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            // With -db haproxy stays in the foreground, so pid_ is the process that the destructor
            // signals and waits for.
            execlp("haproxy", "haproxy", "-db", "-f", DEPLOY_DIR "/haproxy.cfg", static_cast<char*>(nullptr));
            // Reached only if the exec failed; _exit ends the child without running the test
            // program's exit handlers.
            _exit(127);
        }
        return pid_ > 0;
    }
    ~Haproxy() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string log() const { return readFile(log_); }
    // WNOHANG makes this a poll: 0 means the child is still alive, while its pid or -1 means it
    // has ended.
    bool running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
    std::string log_;
};

// Clients that keep their connections, each sending detections and
// translations in turn until told to stop.
class Load {
public:
    Load(int httpPort, int httpsPort, const std::string& caFile) {
        const std::string targets[] = {
            detection(),
            "/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" +
                clientrules::percentEncode("The house is red.") + "&langpair=en%7Ces",
            "/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" +
                clientrules::percentEncode("La casa es roja.") + "&langpair=es%7Cen",
        };
        // The lambda copies the ports, the certificate path and the targets, since the threads
        // outlive this constructor's locals. It also holds this, so the object must stay in place
        // until finish() has joined them.
        for (int client = 0; client < 4; ++client)
            threads_.emplace_back([=] {
                std::unique_ptr<httplib::ClientImpl> http;
                // Clients 0 and 2 use plain HTTP, 1 and 3 HTTPS.
                if (client % 2 == 0) {
                    http = std::make_unique<httplib::ClientImpl>("127.0.0.1", httpPort);
                } else {
                    auto tls = std::make_unique<httplib::SSLClient>("127.0.0.1", httpsPort);
                    tls->set_ca_cert_path(caFile.c_str());
                    // A wrong certificate from haproxy then counts as a failed request instead of
                    // passing unnoticed.
                    tls->enable_server_certificate_verification(true);
                    http = std::move(tls);
                }
                http->set_keep_alive(true);
                http->set_read_timeout(60, 0);
                // Starting at the client's number spreads the kinds: clients 0 and 3 begin with a
                // detection, 1 with English to Spanish, 2 with Spanish to English.
                for (size_t i = client; !stop_; ++i) {
                    size_t kind = i % 3;
                    auto res = http->Get(targets[kind].c_str());
                    // Status 200 alone is not enough; the body must also read correctly under the
                    // client's rules.
                    bool right = res && res->status == 200 &&
                                 (kind == 0 ? clientrules::parseDetectionResponse(res->body).language == "en"
                                            : clientrules::parseTranslationResponse(res->body).hasTranslation);
                    // Counts every finished request, failed ones included, so runs() still makes
                    // progress when answers go wrong.
                    ++requests_;
                    if (!right) {
                        ++failures_;
                        std::lock_guard<std::mutex> lock(mutex_);
                        // Keeps the first ten messages only; failures_ still counts them all.
                        if (failed_.size() < 10)
                            failed_.push_back(res ? std::to_string(res->status) + " " + res->body
                                                  : "transport error " + httplib::to_string(res.error()));
                    }
                }
            });
    }
    ~Load() { finish(); }
    // Each client completes its current request before it sees the flag. Calling this twice is
    // harmless because joined threads are skipped, so the destructor can call it again, also after
    // an assertion has left the test early.
    void finish() {
        stop_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }
    size_t requests() const { return requests_; }
    size_t failures() const { return failures_; }
    // Waits until the clients have made this many more requests.
    bool runs(size_t more) {
        // The target is relative to the count at the call: at 350 requests, runs(200) waits for
        // 550.
        size_t target = requests_ + more;
        return eventually([&] { return requests_ >= target; }, 300);
    }
    std::string failed() {
        // Clients may still be adding messages while this reads them.
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        for (const auto& f : failed_) out += f.substr(0, 200) + "\n";
        return out;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<size_t> requests_{0}, failures_{0};
    std::mutex mutex_;
    std::vector<std::string> failed_;
    std::vector<std::thread> threads_;
};

// A scratch folder for the certificate and haproxy's log, removed however the test ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // mkdtemp overwrites the X characters, so this has to be a writable array; path stays
        // empty if it fails.
        char name[] = "/tmp/vlx-deploy-XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~ScratchFolder() {
        // rmdir removes only an empty folder, so a new file written there must be added to this
        // list.
        for (const char* file : {"key.pem", "cert.pem", "haproxy.pem", "haproxy.log"})
            std::remove((path + "/" + file).c_str());
        rmdir(path.c_str());
    }
};
}  // namespace

TEST(Deployment, AKilledInstanceAndARollingRestartCostNoRequest) {
    // Declared first and so destroyed last, after haproxy has been stopped and the clients joined.
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    // The operator's certificate, here one made for 127.0.0.1.
    std::string output, error;
    // The clients connect by address, so the certificate needs the IP as a subject alternative
    // name. -nodes leaves the key unencrypted, so haproxy can load it without a passphrase.
    ASSERT_TRUE(vlx::captureOutput({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                    "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem"},
                                   output, error))
        << error;
    {
        // The inner block closes the stream, so the combined certificate and key are on disk
        // before haproxy starts.
        std::ofstream pem(dir + "/haproxy.pem");
        pem << readFile(dir + "/cert.pem") << readFile(dir + "/key.pem");
    }
    // Kept for the whole test: haproxy gets these addresses once, so a replacement instance must
    // listen on the port of the one it replaces.
    const int ports[] = {freePort(), freePort()};
    auto startInstance = [&](ServiceProcess& instance, int port) {
        // Preloads the two directions that the load asks for.
        return instance.start({"--port", std::to_string(port), "--apertium-preload", "eng-spa,spa-eng"});
    };
    ServiceProcess a, b;
    ASSERT_TRUE(startInstance(a, ports[0])) << a.log();
    ASSERT_TRUE(startInstance(b, ports[1])) << b.log();

    const int httpPort = freePort(), httpsPort = freePort();
    Haproxy haproxy;
    ASSERT_TRUE(haproxy.start(dir, {{"VERBALYNX_HTTP_BIND", address(httpPort)},
                                    {"VERBALYNX_HTTPS_BIND", address(httpsPort)},
                                    {"VERBALYNX_CERTIFICATE", dir + "/haproxy.pem"},
                                    {"VERBALYNX_INSTANCE_1", address(ports[0])},
                                    {"VERBALYNX_INSTANCE_2", address(ports[1])},
                                    {"VERBALYNX_HAPROXY_LOG", "stdout"}}));
    // Both instances take requests through haproxy.
    httplib::Client probe("127.0.0.1", httpPort);
    ASSERT_TRUE(eventually(
        [&] {
            if (!haproxy.running()) return true;  // reported below
            auto res = probe.Get(detection().c_str());
            return res && res->status == 200 && served(a) > 0 && served(b) > 0;
        },
        120))
        << haproxy.log();
    // The wait above also ends when haproxy has exited, so this check tells that case from
    // success.
    ASSERT_TRUE(haproxy.running()) << haproxy.log();

    auto began = std::chrono::steady_clock::now();
    // The test certificate is self-signed, so it serves as its own authority for the HTTPS
    // clients.
    Load load(httpPort, httpsPort, dir + "/cert.pem");
    ASSERT_TRUE(load.runs(200));

    // One instance dies.
    a.stop(SIGKILL);
    // These requests must be answered while only the second instance is up.
    ASSERT_TRUE(load.runs(200));
    size_t atKill = load.requests();
    // It comes back and takes its share again.
    ServiceProcess a2;
    ASSERT_TRUE(startInstance(a2, ports[0])) << a2.log();
    // Waiting for 50 answers shows that haproxy sends traffic to the new process again; stopping
    // the other instance before that could leave no server to answer.
    ASSERT_TRUE(eventually([&] { return served(a2) >= 50; }, 300)) << haproxy.log();

    // A rolling restart of the other: it stops gracefully, within its bound.
    int status = b.stop(SIGTERM);
    // A process ended by the signal itself would fail WIFEXITED; the service must handle SIGTERM
    // and exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    size_t atRestart = load.requests();
    ServiceProcess b2;
    ASSERT_TRUE(startInstance(b2, ports[1])) << b2.log();
    ASSERT_TRUE(eventually([&] { return served(b2) >= 50; }, 300)) << haproxy.log();
    ASSERT_TRUE(load.runs(200));
    // Joins the clients first, so the counts checked and printed below no longer change.
    load.finish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    EXPECT_EQ(load.failures(), 0u) << load.failed() << haproxy.log();
    std::printf("deployment: %zu requests in %.1f s (%.0f/s), %zu failed; killed at %zu, restarted at %zu; "
                "answered by the instances: %zu, %zu, %zu, %zu\n",
                load.requests(), seconds, load.requests() / seconds, load.failures(), atKill, atRestart,
                served(a), served(b), served(a2), served(b2));
}
