#pragma once

// A small HTTP server for transport tests: it listens on 127.0.0.1 on a free
// port, records the head of every request and answers each with a fixed
// response, or, when silent, accepts and never answers. It serves at most a
// few connections, lives at most maxLifetime, and stops in its destructor.
// POSIX sockets natively, Winsock on Windows.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined (_WIN32)
 #include <winsock2.h>
 #include <ws2tcpip.h>
#else
 #include <arpa/inet.h>
 #include <netinet/in.h>
 #include <sys/select.h>
 #include <sys/socket.h>
 #include <unistd.h>
#endif

namespace verbalynx::test
{
#if defined (_WIN32)
using Socket = SOCKET;
constexpr Socket noSocket = INVALID_SOCKET;
inline void closeSocket (Socket s) { closesocket (s); }
#else
using Socket = int;
constexpr Socket noSocket = -1;
inline void closeSocket (Socket s) { close (s); }
#endif

// Winsock must be started by every user; natively this does nothing.
struct SocketLibrary
{
#if defined (_WIN32)
    SocketLibrary() { WSADATA data; started = WSAStartup (MAKEWORD (2, 2), &data) == 0; }
    ~SocketLibrary() { if (started) WSACleanup(); }
    bool started = false;
#endif
};

inline std::string httpResponse (const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string (body.size())
         + "\r\nConnection: close\r\n\r\n" + body;
}

// Binds 127.0.0.1 on a free port; the socket is returned listening.
inline Socket listenOnLoopback (int& port)
{
    Socket s = socket (AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == noSocket)
        return noSocket;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    if (bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || listen (s, 8) != 0
        || getsockname (s, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        closeSocket (s);
        return noSocket;
    }

    port = ntohs (address.sin_port);
    return s;
}

// A loopback port on which nothing listens (bound, then released).
inline int unusedLoopbackPort()
{
    int port = 0;
    const Socket s = listenOnLoopback (port);
    if (s != noSocket)
        closeSocket (s);
    return port;
}

class LoopbackHttpServer
{
public:
    enum class Mode { respond, silent };

    static constexpr int maxConnections = 8;
    static constexpr std::chrono::seconds maxLifetime { 40 };

    explicit LoopbackHttpServer (std::string responseToSend, Mode serverMode = Mode::respond)
        : response (std::move (responseToSend)), mode (serverMode)
    {
        listener = listenOnLoopback (listeningPort);
        if (listener != noSocket)
            thread = std::thread ([this] { run(); });
    }

    ~LoopbackHttpServer() { stop(); }

    bool isListening() const { return listener != noSocket; }
    int port() const { return listeningPort; }
    std::string url (const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string (listeningPort) + path; }

    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        return heads;
    }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
        if (listener != noSocket)
            closeSocket (listener);
        listener = noSocket;
    }

private:
    // Waits up to 100 ms for the socket to become readable.
    static bool readable (Socket s)
    {
        fd_set set;
        FD_ZERO (&set);
        FD_SET (s, &set);
        timeval wait { 0, 100 * 1000 };
        return select (static_cast<int> (s) + 1, &set, nullptr, nullptr, &wait) > 0;
    }

    bool expired() const
    {
        return stopping || std::chrono::steady_clock::now() - started > maxLifetime;
    }

    void run()
    {
        for (int served = 0; served < maxConnections && ! expired();)
        {
            if (! readable (listener))
                continue;

            const Socket client = accept (listener, nullptr, nullptr);
            if (client == noSocket)
                continue;

            ++served;
            serve (client);
            closeSocket (client);
        }
    }

    void serve (Socket client)
    {
        std::string head;
        char buffer[4096];

        while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536 && ! expired())
        {
            if (! readable (client))
                continue;

            const auto received = recv (client, buffer, sizeof (buffer), 0);
            if (received <= 0)
                return;

            head.append (buffer, static_cast<size_t> (received));
        }

        {
            std::lock_guard<std::mutex> lock (mutex);
            heads.push_back (head);
        }

        if (mode == Mode::silent)
        {
            // Hold the connection open without a word until the client gives up.
            while (! expired())
                if (readable (client) && recv (client, buffer, sizeof (buffer), 0) <= 0)
                    return;
            return;
        }

        for (size_t sent = 0; sent < response.size();)
        {
            const auto n = send (client, response.data() + sent, static_cast<int> (response.size() - sent), 0);
            if (n <= 0)
                return;
            sent += static_cast<size_t> (n);
        }

#if defined (_WIN32)
        shutdown (client, SD_SEND);
#else
        shutdown (client, SHUT_WR);
#endif
        // Let the client read to the end before the socket goes.
        for (int i = 0; i < 20 && ! expired(); ++i)
            if (readable (client) && recv (client, buffer, sizeof (buffer), 0) <= 0)
                return;
    }

    SocketLibrary socketLibrary;
    const std::string response;
    const Mode mode;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::atomic<bool> stopping { false };
    Socket listener = noSocket;
    int listeningPort = 0;
    mutable std::mutex mutex;
    std::vector<std::string> heads;
    std::thread thread;
};
} // namespace verbalynx::test
