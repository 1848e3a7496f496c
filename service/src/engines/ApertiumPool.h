#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engines/ApertiumPipeline.h"
#include "engines/Translator.h"

namespace vlx {

struct ApertiumOptions {
    std::string modesDir = "/usr/share/apertium/modes";
    std::vector<std::string> preload;  // directions such as "eng-spa", started at once, never evicted
    size_t memoryBudgetBytes = 1024ull * 1024 * 1024;
    int timeoutMs = 20000;
};

// Keeps one resident pipeline per translation direction. Preloaded
// directions start with the service; others start on first use, and when
// the pipelines together exceed the memory budget the least recently used
// idle ones are stopped. A pipeline that died while idle is restarted
// before use; one that fails during a request is restarted and that request
// gets an error.
class ApertiumPool : public Translator {
public:
    explicit ApertiumPool(ApertiumOptions options);
    ~ApertiumPool() override;

    // Scans the modes folder and starts the preloaded directions.
    bool start(std::string& error);
    void stopAll();

    const char* name() const override { return "apertium"; }
    bool supports(const std::string& source, const std::string& target) const override;
    TranslateResult translate(const std::string& source, const std::string& target,
                              const std::string& text) override;
    std::vector<LanguagePair> pairs() const override;

    // For tests and the status log.
    std::vector<pid_t> pipelinePids(const std::string& direction);
    std::vector<std::string> runningDirections();
    size_t residentBytes();

    static std::string directionFor(const std::string& source, const std::string& target);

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

    ApertiumOptions options_;
    std::set<std::string> directions_;  // installed, from the modes folder
    std::mutex mutex_;                  // guards slots_
    std::map<std::string, std::shared_ptr<Slot>> slots_;
};

}  // namespace vlx
