#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engines/ApertiumModes.h"
#include "engines/ApertiumPipeline.h"
#include "engines/Translator.h"

namespace vlx {

struct ApertiumOptions {
    std::string modesDir = "/usr/share/apertium/modes";
    std::vector<std::string> preload;  // modes such as "eng-spa", started at once, never evicted
    size_t memoryBudgetBytes = 1024ull * 1024 * 1024;
    int timeoutMs = 20000;
    // A new pipeline's first text: the stages load their data with it, which
    // takes seconds for the larger pairs and longer on a busy machine.
    int startTimeoutMs = 120000;
    int reapIntervalMs = 1000;  // how often idle pipelines are checked for dead stages
};

// Keeps one resident pipeline per translation direction (one mode file).
// A pipeline counts as started once its first text came through (stages
// load much of their data with it; cat-fra's generator takes 6 s), so that
// load never meets a request's time-out. Preloaded directions start with
// the service; others start on first use, and when the pipelines together
// exceed the memory budget the least recently used idle ones are stopped.
// A pipeline that fails during a request is stopped, that request gets an
// error at once, and the next text starts it again. Idle pipelines are
// checked every reapIntervalMs: one with a dead stage is stopped, so no
// stage stays a zombie, and a preloaded one is started again (until it runs).
class ApertiumPool : public Translator {
public:
    explicit ApertiumPool(ApertiumOptions options);
    ~ApertiumPool() override;

    // Scans the modes folder and starts the preloaded directions.
    bool start(std::string& error);
    void stopAll();

    const char* name() const override { return "apertium"; }
    bool supports(const std::string& source, const std::string& target) const override;
    // A direction serves one text at a time, so it is its own lane.
    std::string lane(const std::string& source, const std::string& target) const override {
        return modeFor(source, target);
    }
    TranslateResult translate(const std::string& source, const std::string& target,
                              const std::string& text) override;
    std::vector<LanguagePair> pairs() const override;

    // A preloaded direction that is down and could not be started again
    // (checked every reapIntervalMs); "" while all of them run.
    std::string unavailableDirection();

    // For tests and the status log.
    std::vector<pid_t> pipelinePids(const std::string& direction);
    std::vector<std::string> runningDirections();
    size_t residentBytes();

    // The mode that serves a pair of client codes ("en", "sr" -> "eng-hbs_SR"); "" when none.
    std::string modeFor(const std::string& source, const std::string& target) const;

private:
    struct Slot {
        std::mutex mutex;  // one text at a time through a pipeline
        std::unique_ptr<ApertiumPipeline> pipeline;
        std::chrono::steady_clock::time_point lastUsed;
        bool pinned = false;
    };

    std::shared_ptr<Slot> slotFor(const std::string& direction);
    bool startPipeline(const std::string& direction, Slot& slot, std::string& error);
    void enforceBudget(const std::string& keep);
    void reapIdle();

    ApertiumOptions options_;
    std::set<std::string> installed_;         // mode names from the modes folder
    std::map<ClientPair, std::string> modes_;  // the mode chosen for each pair
    std::mutex mutex_;                  // guards slots_
    std::map<std::string, std::shared_ptr<Slot>> slots_;
    std::string unavailable_;  // guarded by mutex_

    std::mutex reaperMutex_;
    std::condition_variable reaperCv_;
    bool reaperStop_ = false;
    std::thread reaper_;
};

}  // namespace vlx
