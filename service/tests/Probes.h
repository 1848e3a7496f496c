#pragma once
// Small waits and process probes shared by the tests.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace probes {

// Polls until the condition holds; the bound only keeps a broken run from hanging.
template <class F>
bool eventually(F condition, int seconds = 30) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (condition()) return true;
        usleep(10000);
    }
    return condition();
}

// Bytes waiting in a process's standard input pipe; -1 when unknown.
inline int queuedInput(pid_t pid) {
    int fd = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    int bytes = 0;
    if (ioctl(fd, FIONREAD, &bytes) != 0) bytes = -1;
    close(fd);
    return bytes;
}

// The state letter of a process ('S', 'T' for stopped, 'Z' for a zombie);
// 0 when it is gone.
inline char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Stops a process and waits until it is stopped, so that input sent from
// now on stays queued in its pipe instead of being read just before.
inline bool stopProcess(pid_t pid) {
    kill(pid, SIGSTOP);
    return eventually([pid] { return processState(pid) == 'T'; });
}

}  // namespace probes
