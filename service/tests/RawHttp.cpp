/*
 * Speaks HTTP over a plain loopback socket and picks responses apart as strings. exchange joins
 * the steps: it connects, sends the bytes unchanged, reads one response and closes, while callers
 * of connectTo own the descriptor and close it themselves. Failures end as -1, an empty string or
 * status 0.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rawhttp {

int connectTo(int port, int timeoutSeconds) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{timeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

std::string readAll(int fd) {
    std::string out;
    char buffer[65536];
    for (;;) {
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    return out;
}

std::string readResponse(int fd) {
    std::string out;
    char buffer[65536];
    for (;;) {
        size_t headEnd = out.find("\r\n\r\n");
        size_t length = out.find("Content-Length: ");
        // The response is complete once the body has its announced length: with the blank line at
        // 40 and a length of 5, at 40 + 4 + 5 = 49 bytes. 16 skips the header's name.
        if (headEnd != std::string::npos && length != std::string::npos && length < headEnd &&
            out.size() >= headEnd + 4 + std::strtoul(out.c_str() + length + 16, nullptr, 10))
            return out;
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return out;
        out.append(buffer, static_cast<size_t>(got));
    }
}

std::string exchange(int port, const std::string& request) {
    int fd = connectTo(port);
    if (fd < 0) return "";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string out = readResponse(fd);
    close(fd);
    return out;
}

int statusOf(const std::string& response) {
    // In "HTTP/1.1 200" the code starts at offset 9.
    return response.rfind("HTTP/1.", 0) == 0 && response.size() > 12 ? std::atoi(response.c_str() + 9) : 0;
}

std::string bodyOf(const std::string& response) {
    size_t headEnd = response.find("\r\n\r\n");
    return headEnd == std::string::npos ? std::string() : response.substr(headEnd + 4);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Advancing by one counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

}  // namespace rawhttp
