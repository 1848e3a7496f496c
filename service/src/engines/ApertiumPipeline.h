#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace vlx {

using StageCommand = std::vector<std::string>;

// Parses the output of `apertium-wblank-mode -z` (stages joined by "|",
// arguments in single quotes) into argument vectors. Every generation stage
// runs with "-n" so unknown words come out unmarked: "$1" (where the mode
// leaves the choice to the caller) and a fixed "-g" of lt-proc alike. "$2"
// (tagger option) is dropped. Anything else that a shell would interpret is
// refused: these stages never see a shell.
bool parseModeCommand(const std::string& command, std::vector<StageCommand>& stages,
                      std::string& error);

// Runs a program without a shell and returns its standard output.
bool captureOutput(const StageCommand& argv, std::string& output, std::string& error);

// One resident translation pipeline: every stage is its own process, joined
// by pipes, in null-flush mode. A text goes in followed by a NUL and its
// translation comes out up to the next NUL, so one start serves many texts.
class ApertiumPipeline {
public:
    ApertiumPipeline(std::vector<StageCommand> stages, int timeoutMs);
    ~ApertiumPipeline();
    ApertiumPipeline(const ApertiumPipeline&) = delete;
    ApertiumPipeline& operator=(const ApertiumPipeline&) = delete;

    bool start(std::string& error);
    // False once any stage has exited; an exited stage is reaped here.
    bool alive();
    // One text at a time (the caller serialises). Succeeds only when the
    // text's own end mark came back through every stage and all stages are
    // still running afterwards: a stage that dies makes the later ones flush
    // what they hold, which must not pass for a translation. On failure the
    // pipeline is stopped and must be replaced.
    // timeoutMs overrides the pipeline's time-out for this text (0: keep it).
    bool translate(const std::string& text, std::string& translation, std::string& error, int timeoutMs = 0);
    void stop();

    size_t residentBytes() const;
    const std::vector<pid_t>& pids() const { return pids_; }

private:
    std::vector<StageCommand> stages_;
    int timeoutMs_;
    std::vector<pid_t> pids_;
    std::vector<bool> reaped_;  // a reaped pid may belong to another process by now
    unsigned long sequence_ = 0;
    int toFirst_ = -1;
    int fromLast_ = -1;
    std::string pending_;  // output read past the last NUL (should stay empty)
};

}  // namespace vlx
