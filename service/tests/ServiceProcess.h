#pragma once
// The service binary as its own process, for the tests that attack it or
// deploy it: its descriptor limit, its log and its stage processes are its own.
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Probes.h"

namespace testservice {

using probes::eventually;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string statField(pid_t pid, int field) {  // 1-based, as in proc(5)
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(stat.substr(close + 2));
    std::string value;
    for (int i = 3; i <= field && rest >> value; ++i) {
    }
    return value;
}

inline std::string pipeOf(pid_t pid, int fd) {
    char target[128] = {0};
    std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The service as its own process, so that its descriptor limit, its log and
// its stage processes are its own.
class ServiceProcess {
public:
    bool start(std::vector<std::string> flags, rlim_t descriptorLimit = 0) {
        char dir[] = "/tmp/vlx-service-XXXXXX";
        if (!mkdtemp(dir)) return false;
        dir_ = dir;
        log_ = dir_ + "/service.log";
        flags.insert(flags.begin(), SERVICE_PATH);
        pid_ = fork();
        if (pid_ == 0) {
            if (descriptorLimit) {
                rlimit limit{descriptorLimit, descriptorLimit};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            std::vector<char*> argv;
            for (auto& f : flags) argv.push_back(const_cast<char*>(f.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        return eventually(
            [&] {
                std::smatch m;
                std::string text = log();
                if (!std::regex_search(text, m, listening)) return false;
                port_ = std::stoi(m[1].str());
                return true;
            },
            120);
    }

    // Sends the signal and waits for the process; returns its wait status.
    int stop(int signal = SIGTERM) {
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    ~ServiceProcess() {
        stop();
        if (!dir_.empty()) {
            std::remove(log_.c_str());
            rmdir(dir_.c_str());
        }
    }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string log() const { return readFile(log_); }

    std::vector<pid_t> children() const {
        std::vector<pid_t> out;
        if (DIR* proc = opendir("/proc")) {
            while (dirent* entry = readdir(proc)) {
                pid_t pid = std::atoi(entry->d_name);
                if (pid > 0 && statField(pid, 4) == std::to_string(pid_)) out.push_back(pid);
            }
            closedir(proc);
        }
        return out;
    }

    // The stages of the pipeline whose first stage reads with this file,
    // in pipeline order, followed from one stage's output pipe to the next.
    std::vector<pid_t> pipeline(const std::string& firstStageFile) const {
        auto kids = children();
        std::map<std::string, pid_t> byInput;
        pid_t first = -1;
        for (pid_t kid : kids) {
            byInput[pipeOf(kid, 0)] = kid;
            std::string cmdline = readFile("/proc/" + std::to_string(kid) + "/cmdline");
            if (cmdline.find(firstStageFile) != std::string::npos && cmdline.find("lt-proc") == 0) first = kid;
        }
        std::vector<pid_t> chain;
        for (pid_t at = first; at > 0 && chain.size() < 64;) {
            chain.push_back(at);
            auto next = byInput.find(pipeOf(at, 1));
            at = next == byInput.end() ? -1 : next->second;
        }
        return chain;
    }

    size_t zombies() const {
        size_t n = 0;
        for (pid_t kid : children())
            if (statField(kid, 3) == "Z") ++n;
        return n;
    }

    double cpuSeconds() const {
        return (std::stod(statField(pid_, 14)) + std::stod(statField(pid_, 15))) / sysconf(_SC_CLK_TCK);
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_, log_;
};

}  // namespace testservice
