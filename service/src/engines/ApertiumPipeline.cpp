/*
 * Runs a translation mode as a chain of child processes joined by pipes and keeps them alive
 * between requests. parseModeCommand() turns the mode's command line into argument lists without a
 * shell, start() spawns one process for each, and translate() sends text into the first and reads
 * the answer from the last. A NUL byte ends each request and each answer. After any failure while
 * exchanging data the chain is stopped, since late output could be taken for the next answer;
 * start() must then be called again.
 */
#include "engines/ApertiumPipeline.h"

#include "engines/ApertiumTextFormat.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vlx {

namespace {
using Clock = std::chrono::steady_clock;

bool spawnStage(const StageCommand& argv, int in, int out, pid_t& pid, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag, so a stage keeps its standard streams
    // while the service's other pipe ends, opened with O_CLOEXEC, close at exec.
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    // Stage diagnostics can quote the text; keep them out of the service log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Stages start with default signal handling: our blocked termination
    // signals and ignored SIGPIPE would otherwise carry over through exec.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGTERM, SIGINT}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawnp returns the error number itself and does not report through errno.
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    return true;
}
}  // namespace

// Splits at blanks and bars and understands single quotes; other shell syntax is refused, not
// passed on literally. "lt-proc $1 'a b.bin' | cat" gives the stages [lt-proc, -n, a b.bin] and
// [cat].
bool parseModeCommand(const std::string& command, std::vector<StageCommand>& stages,
                      std::string& error) {
    stages.clear();
    StageCommand current;
    std::string token;
    bool inToken = false;
    auto endToken = [&]() {
        if (!inToken) return;
        if (token == "$1")
            current.push_back("-n");
        else if (token != "$2")
            current.push_back(token);
        token.clear();
        inToken = false;
    };
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        if (c == '\'') {
            size_t close = command.find('\'', i + 1);
            if (close == std::string::npos) {
                error = "unbalanced quote in mode command";
                return false;
            }
            token += command.substr(i + 1, close - i - 1);
            // Set even for '' so that an empty quoted argument is kept; quoted text also joins
            // whatever touches it.
            inToken = true;
            i = close;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            endToken();
        } else if (c == '|') {
            endToken();
            // Each stored stage has at least one argument, which the stage[0] accesses below rely
            // on. A stage holding just $2 counts as empty.
            if (current.empty()) {
                error = "empty stage in mode command";
                return false;
            }
            stages.push_back(current);
            current.clear();
        } else if (c == '$' && i + 1 < command.size() && (command[i + 1] == '1' || command[i + 1] == '2') &&
                   !inToken) {
            token = command.substr(i, 2);
            inToken = true;
            ++i;
        } else if (std::strchr("\"`;&<>()\\*?$~{}", c) != nullptr) {
            error = std::string("mode command needs a shell (found '") + c + "')";
            return false;
        } else {
            token.push_back(c);
            inToken = true;
        }
    }
    endToken();
    if (!current.empty()) stages.push_back(current);
    // Some modes fix lt-proc's generation to "-g", which marks unknown words;
    // the answer must carry the text without those marks whatever the mode says.
    for (auto& stage : stages)
        if (stage[0] == "lt-proc")
            for (auto& argument : stage)
                if (argument == "-g" || argument == "--generation") argument = "-n";
    if (stages.empty()) {
        error = "empty mode command";
        return false;
    }
    return true;
}

// Runs one command to its end with empty standard input and collects its output. It has no
// timeout, and a non-zero exit or a signal counts as failure.
bool captureOutput(const StageCommand& argv, std::string& output, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_t pid;
    bool ok = spawnStage(argv, devnull, fds[1], pid, error);
    close(devnull);
    // The parent must give up its write end, or the read loop would never see end of file.
    close(fds[1]);
    output.clear();
    if (ok) {
        char buffer[4096];
        ssize_t got;
        // Reading comes before waiting, because a child with much output would block on a full
        // pipe and never exit.
        while ((got = read(fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0) output.append(buffer, static_cast<size_t>(got));
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = argv[0] + " failed";
            ok = false;
        }
    }
    close(fds[0]);
    return ok;
}

ApertiumPipeline::ApertiumPipeline(std::vector<StageCommand> stages, int timeoutMs)
    : stages_(std::move(stages)), timeoutMs_(timeoutMs) {}

ApertiumPipeline::~ApertiumPipeline() { stop(); }

bool ApertiumPipeline::start(std::string& error) {
    // A stage that dies must show up as EPIPE on our write, not kill us.
    static std::once_flag ignorePipeSignal;
    std::call_once(ignorePipeSignal, [] { signal(SIGPIPE, SIG_IGN); });
    // Makes a restart possible: leftovers of an earlier run are closed and reaped first.
    stop();
    int previous = -1;
    for (size_t i = 0; i < stages_.size(); ++i) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            if (previous >= 0) close(previous);
            stop();
            return false;
        }
        int stageIn;
        if (i == 0) {
            int input[2];
            if (pipe2(input, O_CLOEXEC) != 0) {
                error = std::string("pipe: ") + std::strerror(errno);
                close(fds[0]);
                close(fds[1]);
                stop();
                return false;
            }
            toFirst_ = input[1];
            stageIn = input[0];
        } else {
            stageIn = previous;
        }
        pid_t pid;
        bool ok = spawnStage(stages_[i], stageIn, fds[1], pid, error);
        // Both ends now belong to the stage. If the parent kept the write end, the next stage
        // would get no end of file when this one exits.
        close(stageIn);
        close(fds[1]);
        if (!ok) {
            close(fds[0]);
            stop();
            return false;
        }
        pids_.push_back(pid);
        reaped_.push_back(false);
        previous = fds[0];
    }
    fromLast_ = previous;
    // Only the service's own ends become non-blocking; the stages' ends are separate open files
    // and still block as usual.
    fcntl(toFirst_, F_SETFL, fcntl(toFirst_, F_GETFL) | O_NONBLOCK);
    fcntl(fromLast_, F_SETFL, fcntl(fromLast_, F_GETFL) | O_NONBLOCK);
    return true;
}

// Polls without waiting and records in reaped_ which children are gone. One ended stage makes the
// whole chain count as dead.
bool ApertiumPipeline::alive() {
    if (pids_.empty()) return false;
    bool all = true;
    for (size_t i = 0; i < pids_.size(); ++i) {
        if (reaped_[i]) {
            all = false;
            continue;
        }
        int status;
        pid_t r = waitpid(pids_[i], &status, WNOHANG);
        // ECHILD means the child is no longer ours to wait for, so it counts as ended too. The
        // flag keeps stop() from signalling a process id the system may have reused.
        if (r == pids_[i] || (r < 0 && errno == ECHILD)) {
            reaped_[i] = true;
            all = false;
        }
    }
    return all;
}

// Writing and reading share one loop because a long text fills the pipes: if all input were
// written first, the stages could block on their output while this side blocks on its input.
// Handles one request at a time; calls on the same object must not overlap.
bool ApertiumPipeline::translate(const std::string& text, std::string& translation,
                                 std::string& error, int timeoutMs) {
    if (toFirst_ < 0 || fromLast_ < 0) {
        error = "pipeline not running";
        return false;
    }
    // The closing format blank carries a number of its own. Stages pass
    // blanks through unchanged, so it comes back last only when every stage
    // has handled the whole text.
    std::string endMark = "[vlx" + std::to_string(++sequence_) + "\n]";
    std::string input = deformatText(text) + endMark;
    input.push_back('\0');

    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : timeoutMs_);
    size_t written = 0;
    std::string output;
    output.swap(pending_);
    pending_.clear();
    for (;;) {
        size_t nul = output.find('\0');
        if (nul != std::string::npos) {
            pending_ = output.substr(nul + 1);
            output.resize(nul);
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Less than a whole millisecond left counts as zero. A poll that times out also ends up
        // here on the next round.
        if (left.count() <= 0) {
            error = "translation timed out";
            stop();
            return false;
        }
        pollfd fds[2] = {{fromLast_, POLLIN, 0}, {toFirst_, POLLOUT, 0}};
        // Once everything is written the input end is left out, as it would be reported ready each
        // time and turn the loop into a busy wait.
        int count = written < input.size() ? 2 : 1;
        int rc = poll(fds, count, static_cast<int>(left.count()));
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) {
            error = std::string("poll: ") + std::strerror(errno);
            stop();
            return false;
        }
        // Error and hang-up also lead to the write, whose failure then reports the broken pipe.
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(toFirst_, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                error = "pipeline stopped accepting input";
                stop();
                return false;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[8192];
            ssize_t n = read(fromLast_, buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                error = "pipeline ended unexpectedly";
                stop();
                return false;
            }
        }
    }
    // White space after the mark is tolerated. For "Hola[vlx7\n]\n" the last other character is at
    // 10 and the mark has 7 bytes, so it must start at 11 - 7 = 4, and "Hola" remains.
    size_t end = output.find_last_not_of(" \t\r\n");
    bool complete = end != std::string::npos && end + 1 >= endMark.size() &&
                    output.compare(end + 1 - endMark.size(), endMark.size(), endMark) == 0;
    bool running = alive();
    // Bytes after the NUL mean that answers and requests are out of step, so the result is refused
    // even when the mark is right.
    if (!complete || !pending_.empty() || !running) {
        error = !running ? "a stage of the pipeline ended during the translation"
                         : "the pipeline lost part of the text";
        stop();
        return false;
    }
    output.resize(end + 1 - endMark.size());
    translation = reformatText(output);
    size_t last = translation.find_last_not_of(" \t\r\n");
    translation.erase(last == std::string::npos ? 0 : last + 1);
    translation.erase(0, translation.find_first_not_of(" \t\r\n"));
    return true;
}

// Can be called at any time and repeatedly: without running stages it does nothing. sequence_ is
// kept, so marks do not repeat after a restart.
void ApertiumPipeline::stop() {
    if (toFirst_ >= 0) close(toFirst_);
    if (fromLast_ >= 0) close(fromLast_);
    toFirst_ = fromLast_ = -1;
    // All stages are killed before the first wait, and SIGKILL cannot be ignored, so the waits
    // below do not depend on a stage's cooperation.
    for (size_t i = 0; i < pids_.size(); ++i)
        if (!reaped_[i]) kill(pids_[i], SIGKILL);
    for (size_t i = 0; i < pids_.size(); ++i) {
        if (reaped_[i]) continue;
        int status;
        while (waitpid(pids_[i], &status, 0) < 0 && errno == EINTR) {
        }
    }
    pids_.clear();
    reaped_.clear();
    pending_.clear();
}

// Sums the second field of each stage's statm, which counts pages: 2500 pages of 4096 bytes add
// 10,240,000. Memory shared between stages is counted once for each, and a process that is gone
// adds nothing.
size_t ApertiumPipeline::residentBytes() const {
    size_t total = 0;
    long page = sysconf(_SC_PAGESIZE);
    for (size_t i = 0; i < pids_.size(); ++i) {
        if (reaped_[i]) continue;
        pid_t pid = pids_[i];
        std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
        size_t size = 0, resident = 0;
        if (statm >> size >> resident) total += resident * static_cast<size_t>(page);
    }
    return total;
}

}  // namespace vlx
