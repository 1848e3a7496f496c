// Online engines and the cache, on loopback (not a test):
//   engine_bench [ROUNDS]
// - a cache hit for a short text against a detection request (both
//   answered on the event thread), one keep-alive connection each;
// - a 1.5 KB translation through a fake DeepL that takes 50 ms, with the
//   cache off (every request reaches the engine) and on (the same text again).
// Prints p50, p90 and p99 of the time to the whole answer.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../tests/ClientRules.h"
#include "../tests/FakeEngines.h"
#include "app/ServiceApp.h"

using namespace vlx;

namespace {
const std::string kKey = kDefaultApiKey;
const std::string kDeepLKey = "bench-deepl-key";

struct Running {
    ServiceApp app;
    std::thread thread;
    explicit Running(ServiceConfig config) : app(std::move(config)) {
        std::string error;
        if (!app.start(error)) {
            std::fprintf(stderr, "engine_bench: %s\n", error.c_str());
            std::exit(1);
        }
        thread = std::thread([this] { app.run(); });
    }
    ~Running() {
        app.stop();
        thread.join();
    }
};

void report(const char* name, int rounds, const std::function<std::string(int)>& target, int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_read_timeout(60, 0);
    std::vector<double> us;
    for (int i = -rounds / 10; i < rounds; ++i) {  // the first tenth warms up
        auto start = std::chrono::steady_clock::now();
        auto res = client.Get(target(i).c_str());
        auto end = std::chrono::steady_clock::now();
        if (!res || res->status != 200) {
            std::fprintf(stderr, "engine_bench: %s failed (%d)\n", name, res ? res->status : 0);
            std::exit(1);
        }
        if (i >= 0) us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[static_cast<size_t>(q * (us.size() - 1))]; };
    std::printf("%-44s n=%-5zu p50 %9.1f us  p90 %9.1f us  p99 %9.1f us\n", name, us.size(), at(0.5), at(0.9),
                at(0.99));
}
}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    fakes::FakeEngine deepl(fakes::Api::DeepL, kDeepLKey);
    deepl.start();
    ServiceConfig config;
    config.port = 0;
    config.logRequests = false;
    config.apertiumPreload = {};
    config.deepl.key = kDeepLKey;
    config.deepl.endpoint = deepl.url();
    config.maxTextBytes = 4096;

    std::string sentence = "The quick brown fox jumps over the lazy dog near the river bank. ";
    std::string long1500;
    while (long1500.size() < 1500) long1500 += sentence;
    long1500.resize(1500);
    auto translate = [](const std::string& text, const std::string& pair) {
        return "/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" + clientrules::percentEncode(text) +
               "&langpair=" + pair;
    };
    {
        Running service(config);
        int port = service.app.port();
        std::string detect = "/ajax/services/language/detect?v=1.0&key=" + kKey + "&q=" +
                             clientrules::percentEncode("The house is red and the garden is green.");
        std::string hit = translate("The house is red.", "en%7Cde");
        report("detection (CLD2, short text)", rounds, [&](int) { return detect; }, port);
        report("cache hit, short text en|de", rounds, [&](int) { return hit; }, port);
        deepl.latency(50);
        report("1.5 KB en|de, fake DeepL 50 ms, cache hit", rounds / 10, [&](int) { return translate(long1500, "en%7Cde"); }, port);
    }
    config.cacheMib = 0;
    {
        Running service(config);
        int port = service.app.port();
        report("1.5 KB en|de, fake DeepL 50 ms, no cache", rounds / 20,
               [&](int) { return translate(long1500, "en%7Cde"); }, port);
    }
    return 0;
}
