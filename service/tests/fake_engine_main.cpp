// One online engine's fake as a program of its own, for the client's
// end-to-end tests and manual runs:
//   fake_engine deepl|google|microsoft KEY [REGION]
// Prints "port N" once it listens on 127.0.0.1, then serves until SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "FakeEngines.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fake_engine deepl|google|microsoft KEY [REGION]\n");
        return 2;
    }
    fakes::Api api = std::strcmp(argv[1], "deepl") == 0    ? fakes::Api::DeepL
                     : std::strcmp(argv[1], "google") == 0 ? fakes::Api::Google
                                                           : fakes::Api::Microsoft;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the server's threads inherit this
    fakes::FakeEngine engine(api, argv[2], argc > 3 ? argv[3] : "");
    engine.start();
    std::printf("port %s\n", engine.url().substr(engine.url().rfind(':') + 1).c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    engine.stop();
    return 0;
}
