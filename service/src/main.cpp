#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>
#include <thread>

#include "app/ServiceApp.h"
#include "update/ReleaseSigning.h"
#include "util/Log.h"
#include "util/MemoryTuning.h"

int main(int argc, char** argv) {
    if (vlx::isReleaseCommand(argc, argv)) return vlx::runReleaseCommand(argc - 1, argv + 1);

    vlx::tuneAllocator();
    vlx::ServiceConfig config;
    std::string error;
    switch (vlx::parseCommandLine(argc, argv, config, error)) {
        case vlx::ConfigOutcome::ShowHelp:
            std::fputs(vlx::helpText().c_str(), stdout);
            return 0;
        case vlx::ConfigOutcome::Invalid:
            std::fprintf(stderr, "verbalynx-service: %s\n", error.c_str());
            return 2;
        case vlx::ConfigOutcome::Run:
            break;
    }

    // Termination signals are taken by one thread with sigwait, so shutdown
    // runs as ordinary code rather than inside a handler. Blocked before any
    // other thread exists so that all of them inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    vlx::ServiceApp app(config);
    if (!app.start(error)) {
        VLX_ERROR("cannot start: %s", error.c_str());
        return 1;
    }
    std::atomic<bool> finished{false};
    std::thread signalThread([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        if (finished) return;
        VLX_INFO("signal %d: shutting down", sig);
        app.stop();
        // The stop lets requests finish for stop_grace_ms and the answers
        // be written; past that and a margin, or on a second signal, the
        // process ends anyway (a stage that hangs must not hold it).
        int boundMs = config.stopGraceMs + 8000;
        timespec bound{boundMs / 1000, (boundMs % 1000) * 1000000L};
        sig = sigtimedwait(&signals, nullptr, &bound);
        if (finished) return;
        if (sig > 0)
            VLX_WARN("signal %d again: exiting now", sig);
        else
            VLX_WARN("the stop took longer than %d ms: exiting now", boundMs);
        _exit(1);
    });
    app.run();
    finished = true;
    // Wakes the signal thread, whether it waits for a first signal (run()
    // also returns on a fatal loop error) or for the stop's bound.
    pthread_kill(signalThread.native_handle(), SIGTERM);
    signalThread.join();
    VLX_INFO("stopped");
    return 0;
}
