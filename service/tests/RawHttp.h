#pragma once
// Plain-socket HTTP for tests that need bytes no client library would send.
#include <string>

namespace rawhttp {

// A loopback connection whose reads give up after timeoutSeconds; -1 on failure.
int connectTo(int port, int timeoutSeconds = 10);
// Everything the server sends until it closes or the read times out.
std::string readAll(int fd);
// Reads one whole response with a Content-Length body; "" when none came.
std::string readResponse(int fd);
// Sends raw bytes on a fresh connection and reads one whole response.
std::string exchange(int port, const std::string& request);
// The status code of a response, 0 when there is none.
int statusOf(const std::string& response);
// The body of a response.
std::string bodyOf(const std::string& response);
size_t count(const std::string& text, const std::string& what);

}  // namespace rawhttp
