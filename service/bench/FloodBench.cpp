// How long new clients wait while a flood of connections that send nothing
// (idle) or a request head a byte a second (slow) sits on the service.
//
//   flood_bench PORT idle|slow CONNECTIONS [PROBES]
//
// Opens the flood and keeps it up (a flood connection the service closes is
// opened again at once), then times PROBES update checks, one after another,
// each on a new connection (connect to the whole answer), and prints the
// spread.
#include <algorithm>
#include <atomic>
#include <thread>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// A non-blocking connect that gives up after timeoutMs; -1 on failure.
int connectWithin(int port, int timeoutMs) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error) {
        close(fd);
        return -1;
    }
    return fd;
}

// Milliseconds from connect to the end of the answer; -1 when none came within timeoutMs.
double probe(int port, int timeoutMs) {
    auto began = Clock::now();
    auto left = [&] {
        return timeoutMs - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count());
    };
    int fd = connectWithin(port, timeoutMs);
    if (fd < 0) return -1;
    const char request[] = "GET /update/checkVersion.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    std::string out;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (left() <= 0 || poll(&p, 1, left()) != 1) break;
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    if (out.rfind("HTTP/1.1 200", 0) != 0) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: flood_bench PORT idle|slow CONNECTIONS [PROBES]\n");
        return 2;
    }
    int port = std::atoi(argv[1]);
    bool slow = std::strcmp(argv[2], "slow") == 0;
    size_t connections = std::strtoul(argv[3], nullptr, 10);
    int probes = argc > 4 ? std::atoi(argv[4]) : 20;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    auto open = [&] {
        int fd = connectWithin(port, 2000);
        if (fd >= 0 && slow) send(fd, "GET /update/check", 17, MSG_NOSIGNAL);
        return fd;
    };
    std::vector<int> flood;
    auto began = Clock::now();
    for (size_t i = 0; i < connections; ++i)
        if (int fd = open(); fd >= 0) flood.push_back(fd);
    double floodMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    size_t opened = flood.size();
    std::atomic<bool> done{false};
    std::atomic<size_t> reopened{0};
    std::thread keeper([&] {
        std::vector<pollfd> fds;
        auto trickled = Clock::now();
        while (!done) {
            if (slow && Clock::now() - trickled > std::chrono::seconds(1)) {
                for (int fd : flood)
                    if (fd >= 0) send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                trickled = Clock::now();
            }
            fds.clear();
            for (int fd : flood) fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 100) <= 0) continue;
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                char c;
                if (recv(flood[i], &c, 1, MSG_DONTWAIT) > 0) continue;
                close(flood[i]);
                flood[i] = open();
                ++reopened;
                if (flood[i] < 0) flood[i] = open();
            }
        }
    });
    std::vector<double> times;
    int failed = 0;
    for (int i = 0; i < probes; ++i) {
        double ms = probe(port, 30000);
        if (ms < 0)
            ++failed;
        else
            times.push_back(ms);
    }
    done = true;
    keeper.join();
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times.empty() ? -1.0 : times[static_cast<size_t>(q * (times.size() - 1))]; };
    std::printf("%s flood: %zu of %zu connected in %.0f ms, %zu closed by the service and opened again; "
                "%d probes: %zu answered, %d not within 30 s; p50 %.1f ms, p90 %.1f ms, max %.1f ms\n",
                slow ? "slow" : "idle", opened, connections, floodMs, reopened.load(), probes, times.size(), failed,
                at(0.5), at(0.9), times.empty() ? -1.0 : times.back());
    for (int fd : flood)
        if (fd >= 0) close(fd);
    return 0;
}
