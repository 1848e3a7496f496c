#include "engines/ApertiumPool.h"

#include <dirent.h>
#include <regex>

#include "protocol/LanguageCodes.h"
#include "util/Log.h"

namespace vlx {

ApertiumPool::ApertiumPool(ApertiumOptions options) : options_(std::move(options)) {}

ApertiumPool::~ApertiumPool() { stopAll(); }

std::string ApertiumPool::directionFor(const std::string& source, const std::string& target) {
    std::string s = clientCodeToIso3(source), t = clientCodeToIso3(target);
    if (s.empty() || t.empty()) return {};
    return s + "-" + t;
}

bool ApertiumPool::start(std::string& error) {
    DIR* dir = opendir(options_.modesDir.c_str());
    if (!dir) {
        error = "cannot open the Apertium modes folder " + options_.modesDir;
        return false;
    }
    // Only plain directions ("eng-spa"); variants such as "eng-cat_valencia"
    // have no code in the client's catalogue.
    static const std::regex plain("^([a-z]{3})-([a-z]{3})\\.mode$");
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        std::smatch m;
        if (std::regex_match(name, m, plain)) directions_.insert(m[1].str() + "-" + m[2].str());
    }
    closedir(dir);

    for (const auto& direction : options_.preload) {
        if (!directions_.count(direction)) {
            error = "preloaded direction " + direction + " is not installed in " + options_.modesDir;
            return false;
        }
        auto slot = slotFor(direction);
        std::lock_guard<std::mutex> lock(slot->mutex);
        slot->pinned = true;
        if (!startPipeline(direction, *slot, error)) return false;
    }
    VLX_INFO("apertium: %zu directions installed, %zu preloaded", directions_.size(),
             options_.preload.size());
    return true;
}

void ApertiumPool::stopAll() {
    std::map<std::string, std::shared_ptr<Slot>> slots;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slots.swap(slots_);
    }
    for (auto& entry : slots) {
        std::lock_guard<std::mutex> lock(entry.second->mutex);
        entry.second->pipeline.reset();
    }
}

bool ApertiumPool::supports(const std::string& source, const std::string& target) const {
    std::string direction = directionFor(source, target);
    return !direction.empty() && directions_.count(direction) > 0;
}

std::vector<LanguagePair> ApertiumPool::pairs() const {
    std::vector<LanguagePair> out;
    for (const auto& direction : directions_) {
        for (const auto& s : iso3ToClientCodes(direction.substr(0, 3)))
            for (const auto& t : iso3ToClientCodes(direction.substr(4, 3))) out.push_back({s, t});
    }
    return out;
}

std::shared_ptr<ApertiumPool::Slot> ApertiumPool::slotFor(const std::string& direction) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = slots_[direction];
    if (!slot) slot = std::make_shared<Slot>();
    return slot;
}

bool ApertiumPool::startPipeline(const std::string& direction, Slot& slot, std::string& error) {
    std::string command;
    std::vector<StageCommand> stages;
    std::string modeFile = options_.modesDir + "/" + direction + ".mode";
    if (!captureOutput({"apertium-wblank-mode", "-z", modeFile}, command, error) ||
        !parseModeCommand(command, stages, error)) {
        error = direction + ": " + error;
        return false;
    }
    auto pipeline = std::make_unique<ApertiumPipeline>(std::move(stages), options_.timeoutMs);
    auto began = std::chrono::steady_clock::now();
    if (!pipeline->start(error)) {
        error = direction + ": " + error;
        return false;
    }
    slot.pipeline = std::move(pipeline);
    slot.lastUsed = std::chrono::steady_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(slot.lastUsed - began).count();
    VLX_INFO("apertium: started %s (%zu stages) in %lld ms", direction.c_str(),
             slot.pipeline->pids().size(), static_cast<long long>(ms));
    return true;
}

TranslateResult ApertiumPool::translate(const std::string& source, const std::string& target,
                                        const std::string& text) {
    TranslateResult result;
    std::string direction = directionFor(source, target);
    if (direction.empty() || !directions_.count(direction)) {
        result.status = TranslateStatus::UnsupportedPair;
        result.error = "no Apertium direction for " + source + "|" + target;
        return result;
    }
    auto slot = slotFor(direction);
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(slot->mutex);
        if (slot->pipeline && !slot->pipeline->alive()) {
            VLX_WARN("apertium: %s had stopped while idle; restarting", direction.c_str());
            slot->pipeline.reset();
        }
        if (!slot->pipeline) {
            if (!startPipeline(direction, *slot, result.error)) {
                result.status = TranslateStatus::EngineFailed;
                return result;
            }
            started = true;
        }
        slot->lastUsed = std::chrono::steady_clock::now();
        std::string error;
        if (slot->pipeline->translate(text, result.text, error)) {
            result.status = TranslateStatus::Ok;
        } else {
            result.status = TranslateStatus::EngineFailed;
            result.error = "the " + direction + " engine failed (" + error + "); it was restarted";
            VLX_ERROR("apertium: %s failed: %s; restarting", direction.c_str(), error.c_str());
            slot->pipeline.reset();
            std::string restartError;
            if (startPipeline(direction, *slot, restartError))
                started = true;
            else
                VLX_ERROR("apertium: restart failed: %s", restartError.c_str());
        }
    }
    if (started) enforceBudget(direction);
    return result;
}

void ApertiumPool::enforceBudget(const std::string& keep) {
    for (;;) {
        std::vector<std::pair<std::string, std::shared_ptr<Slot>>> slots;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slots.assign(slots_.begin(), slots_.end());
        }
        size_t total = 0;
        std::shared_ptr<Slot> victim;
        std::string victimName;
        std::chrono::steady_clock::time_point oldest = std::chrono::steady_clock::time_point::max();
        for (auto& entry : slots) {
            std::unique_lock<std::mutex> lock(entry.second->mutex, std::try_to_lock);
            if (!lock.owns_lock()) continue;  // busy: neither counted twice nor evicted
            if (!entry.second->pipeline) continue;
            total += entry.second->pipeline->residentBytes();
            if (entry.first != keep && !entry.second->pinned && entry.second->lastUsed < oldest) {
                oldest = entry.second->lastUsed;
                victim = entry.second;
                victimName = entry.first;
            }
        }
        if (total <= options_.memoryBudgetBytes || !victim) return;
        std::unique_lock<std::mutex> lock(victim->mutex, std::try_to_lock);
        if (!lock.owns_lock()) return;
        VLX_INFO("apertium: memory %zu MiB over budget; stopping %s", total >> 20, victimName.c_str());
        victim->pipeline.reset();
    }
}

std::vector<pid_t> ApertiumPool::pipelinePids(const std::string& direction) {
    auto slot = slotFor(direction);
    std::lock_guard<std::mutex> lock(slot->mutex);
    return slot->pipeline ? slot->pipeline->pids() : std::vector<pid_t>{};
}

std::vector<std::string> ApertiumPool::runningDirections() {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : slots_) {
        std::lock_guard<std::mutex> slotLock(entry.second->mutex);
        if (entry.second->pipeline) out.push_back(entry.first);
    }
    return out;
}

size_t ApertiumPool::residentBytes() {
    size_t total = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : slots_) {
        std::lock_guard<std::mutex> slotLock(entry.second->mutex);
        if (entry.second->pipeline) total += entry.second->pipeline->residentBytes();
    }
    return total;
}

}  // namespace vlx
