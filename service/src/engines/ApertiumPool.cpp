/*
 * Serves translations by keeping running Apertium pipelines, one slot per direction, and sending
 * each text to the direction its language pair resolves to. start() fills the mode tables, brings
 * up the preloaded directions and then launches the checking thread; translate() fetches the
 * direction's slot, starts a pipeline if none is there, and passes the text through under the
 * slot's mutex. Where mutex_ and a slot's mutex are held together, mutex_ is taken first. The mode
 * tables have no lock, so start() must have returned before other threads ask for translations.
 */
#include "engines/ApertiumPool.h"

#include <dirent.h>
#include <unistd.h>

#include "engines/SerbianScript.h"
#include "protocol/LanguageCodes.h"
#include "util/Log.h"

namespace vlx {

ApertiumPool::ApertiumPool(ApertiumOptions options) : options_(std::move(options)) {}

ApertiumPool::~ApertiumPool() { stopAll(); }

std::string ApertiumPool::modeFor(const std::string& source, const std::string& target) const {
    auto it = modes_.find({canonicalClientCode(source), canonicalClientCode(target)});
    return it == modes_.end() ? std::string() : it->second;
}

bool ApertiumPool::start(std::string& error) {
    DIR* dir = opendir(options_.modesDir.c_str());
    if (!dir) {
        error = "cannot open the Apertium modes folder " + options_.modesDir;
        return false;
    }
    // Directions named with ISO 639-3 or 639-1 codes, with or without a
    // variant ("eng-spa", "fr-es", "eng-hbs_SR"); debugging modes with more
    // parts are left out.
    while (dirent* entry = readdir(dir)) {
        std::string file = entry->d_name;
        // The length test comes first because file.size() - 5 is unsigned and would wrap for
        // shorter names; it also drops a file called just ".mode". "eng-spa.mode" has 12
        // characters, so the first 7 are kept as the mode name.
        if (file.size() <= 5 || file.compare(file.size() - 5, 5, ".mode") != 0) continue;
        ModeName name;
        if (parseModeName(file, name)) installed_.insert(file.substr(0, file.size() - 5));
    }
    closedir(dir);
    // installed_ is a set, so resolveModes gets the names sorted and without duplicates, whatever
    // order readdir returned them in.
    modes_ = resolveModes(std::vector<std::string>(installed_.begin(), installed_.end()));

    // A failure in this loop returns before the checking thread exists. Pipelines started by then
    // stay in their slots until stopAll(), which the destructor calls.
    for (const auto& mode : options_.preload) {
        if (!installed_.count(mode)) {
            error = "preloaded direction " + mode + " is not installed in " + options_.modesDir;
            return false;
        }
        auto slot = slotFor(mode);
        std::lock_guard<std::mutex> lock(slot->mutex);
        // Pinning exempts the slot from eviction in enforceBudget() and makes reapIdle() restart
        // it whenever its pipeline is gone.
        slot->pinned = true;
        if (!startPipeline(mode, *slot, error)) return false;
    }
    VLX_INFO("apertium: %zu modes installed serving %zu pairs, %zu preloaded", installed_.size(),
             modes_.size(), options_.preload.size());
    reaper_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(reaperMutex_);
        while (!reaperStop_) {
            // The wait has no predicate: an early wakeup merely brings the next check forward, and
            // the stop flag is tested again right after it.
            reaperCv_.wait_for(lock, std::chrono::milliseconds(options_.reapIntervalMs));
            if (reaperStop_) break;
            // Released during the check because a restart in there can last up to startTimeoutMs,
            // and stopAll() needs this mutex to set the flag.
            lock.unlock();
            reapIdle();
            lock.lock();
        }
    });
    return true;
}

// Works on a copy of the map, whose shared pointers keep the slots alive. mutex_ is therefore free
// during a slow restart, and requests can still get their slots.
void ApertiumPool::reapIdle() {
    std::vector<std::pair<std::string, std::shared_ptr<Slot>>> slots;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slots.assign(slots_.begin(), slots_.end());
    }
    std::string down;
    for (auto& entry : slots) {
        // A slot that is busy is translating, which is as alive as it gets.
        std::unique_lock<std::mutex> lock(entry.second->mutex, std::try_to_lock);
        if (!lock.owns_lock()) continue;
        Slot& slot = *entry.second;
        if (slot.pipeline && !slot.pipeline->alive()) {
            VLX_WARN("apertium: a stage of %s ended while idle; stopping it", entry.first.c_str());
            slot.pipeline.reset();  // kills and reaps every stage
        }
        if (!slot.pinned || slot.pipeline) continue;
        std::string error;
        if (!startPipeline(entry.first, slot, error)) {
            VLX_ERROR("apertium: restart failed: %s", error.c_str());
            down = entry.first;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // One name stands for the whole pass: if cat-fra and eng-spa both fail to restart, eng-spa
    // remains, since the map is sorted and the later failure overwrites the earlier. A pass
    // without a failed restart clears it.
    unavailable_ = down;
}

std::string ApertiumPool::unavailableDirection() {
    std::lock_guard<std::mutex> lock(mutex_);
    return unavailable_;
}

// The checking thread is joined before the slots are emptied, so it cannot restart a pinned
// pipeline behind the shutdown. A second call, such as the destructor's, finds nothing to join and
// an empty map. reaperStop_ stays set.
void ApertiumPool::stopAll() {
    {
        std::lock_guard<std::mutex> lock(reaperMutex_);
        reaperStop_ = true;
    }
    reaperCv_.notify_all();
    if (reaper_.joinable()) reaper_.join();
    std::map<std::string, std::shared_ptr<Slot>> slots;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slots.swap(slots_);
    }
    for (auto& entry : slots) {
        // Waits for a text still in progress in this direction, because translate() holds the same
        // mutex until it is done.
        std::lock_guard<std::mutex> lock(entry.second->mutex);
        entry.second->pipeline.reset();
    }
}

bool ApertiumPool::supports(const std::string& source, const std::string& target) const {
    return !modeFor(source, target).empty();
}

std::vector<LanguagePair> ApertiumPool::pairs() const {
    std::vector<LanguagePair> out;
    for (const auto& entry : modes_) out.push_back({entry.first.first, entry.first.second});
    return out;
}

// Creates an empty slot on the first request for a name; no pipeline is started here. The shared
// pointer keeps the slot valid for its holder even after stopAll() has emptied the map.
std::shared_ptr<ApertiumPool::Slot> ApertiumPool::slotFor(const std::string& direction) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = slots_[direction];
    if (!slot) slot = std::make_shared<Slot>();
    return slot;
}

namespace {
bool modeStages(const std::string& modeFile, std::vector<StageCommand>& stages, std::string& error) {
    std::string command;
    return captureOutput({"apertium-wblank-mode", "-z", modeFile}, command, error) &&
           parseModeCommand(command, stages, error);
}
}  // namespace

// The caller must hold slot.mutex. The slot is written only once the first text has come through;
// on failure the local pipeline is destroyed and the slot is left as it was.
bool ApertiumPool::startPipeline(const std::string& direction, Slot& slot, std::string& error) {
    std::vector<StageCommand> stages;
    if (!modeStages(options_.modesDir + "/" + direction + ".mode", stages, error)) {
        error = direction + ": " + error;
        return false;
    }
    // Serbo-Croatian is analysed in Latin letters. The engine's own script
    // mode turns Serbian Cyrillic into them first; Latin text passes through.
    ModeName name;
    std::string scriptMode = options_.modesDir + "/Cyrl-Latn.mode";
    // Only directions that translate from hbs qualify, so eng-hbs_SR does not. If the script mode
    // cannot be read, the direction starts without the extra stages.
    if (parseModeName(direction, name) && name.source == "hbs" && access(scriptMode.c_str(), R_OK) == 0) {
        std::vector<StageCommand> script;
        if (!modeStages(scriptMode, script, error)) {
            error = direction + ": Cyrl-Latn: " + error;
            return false;
        }
        // The script stages go in front so that the direction's own first stage reads their
        // output. Two script stages and five others would make one pipeline of seven processes.
        stages.insert(stages.begin(), script.begin(), script.end());
    }
    auto pipeline = std::make_unique<ApertiumPipeline>(std::move(stages), options_.timeoutMs);
    auto began = std::chrono::steady_clock::now();
    if (!pipeline->start(error)) {
        error = direction + ": " + error;
        return false;
    }
    auto spawned = std::chrono::steady_clock::now();
    // Stages load much of their data with the first text (seconds for some
    // pairs): a pipeline counts as started once one came through, so the
    // load does not count against a request's time-out and no client of a
    // preloaded direction waits for it.
    std::string first;
    if (!pipeline->translate("1.", first, error, options_.startTimeoutMs)) {
        error = direction + ": first text: " + error;
        return false;
    }
    slot.pipeline = std::move(pipeline);
    slot.lastUsed = std::chrono::steady_clock::now();
    auto ms = [](auto from, auto to) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    };
    VLX_INFO("apertium: started %s (%zu stages) in %lld ms, ready in %lld ms", direction.c_str(),
             slot.pipeline->pids().size(), ms(began, spawned), ms(began, slot.lastUsed));
    return true;
}

// Texts for one direction queue on its slot's mutex, also while its pipeline is being started;
// other directions have their own mutex and carry on.
TranslateResult ApertiumPool::translate(const std::string& source, const std::string& target,
                                        const std::string& text) {
    TranslateResult result;
    std::string direction = modeFor(source, target);
    if (direction.empty()) {
        result.status = TranslateStatus::UnsupportedPair;
        result.error = "no Apertium direction for " + source + "|" + target;
        return result;
    }
    auto slot = slotFor(direction);
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(slot->mutex);
        // Catches a stage that exited since the last idle check, so that the text is not spent on
        // a dead pipeline.
        if (slot->pipeline && !slot->pipeline->alive()) {
            VLX_WARN("apertium: a stage of %s had ended while idle; restarting", direction.c_str());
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
            // The engine writes Serbian in Latin letters; the client's "sr" is Cyrillic.
            if (canonicalClientCode(target) == "sr") result.text = serbianLatinToCyrillic(result.text);
        } else {
            // Answered at once; the next text (or, for a preloaded
            // direction, the idle check within a second) starts it again.
            result.status = TranslateStatus::EngineFailed;
            result.error = "the " + direction + " engine failed (" + error + "); it is started again";
            VLX_ERROR("apertium: %s failed: %s; stopped", direction.c_str(), error.c_str());
            slot->pipeline.reset();
        }
    }
    // Runs after the slot's mutex is released: enforceBudget() tries the mutex of each slot, and a
    // thread must not try a std::mutex it already holds. It would also miss the new pipeline's
    // memory.
    if (started) enforceBudget(direction);
    return result;
}

// Stops one pipeline per pass and measures again. With a budget of 1024 MiB and three idle,
// unpinned pipelines of 500 MiB, the first pass finds 1500 and stops the least recently used one;
// the second finds 1000 and returns. The direction in keep counts towards the total but is not a
// candidate.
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
        // Without a victim the total may stay over budget: pinned, busy and just started pipelines
        // are not stopped for it.
        if (total <= options_.memoryBudgetBytes || !victim) return;
        // The victim's lock was dropped after measuring, so a text may have entered since. In that
        // case the round ends instead of waiting for it.
        std::unique_lock<std::mutex> lock(victim->mutex, std::try_to_lock);
        if (!lock.owns_lock()) return;
        // Shifting by 20 bits turns bytes into MiB. The figure is the whole total, not the excess.
        VLX_INFO("apertium: memory %zu MiB over budget; stopping %s", total >> 20, victimName.c_str());
        victim->pipeline.reset();
    }
}

std::vector<pid_t> ApertiumPool::pipelinePids(const std::string& direction) {
    auto slot = slotFor(direction);
    std::lock_guard<std::mutex> lock(slot->mutex);
    return slot->pipeline ? slot->pipeline->pids() : std::vector<pid_t>{};
}

// Takes slot mutexes while holding mutex_. Code that locked mutex_ from inside a slot's lock could
// deadlock with this. A direction that is translating delays the answer until its text is done.
std::vector<std::string> ApertiumPool::runningDirections() {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : slots_) {
        std::lock_guard<std::mutex> slotLock(entry.second->mutex);
        if (entry.second->pipeline) out.push_back(entry.first);
    }
    return out;
}

// Locks in the same order as runningDirections(). Unlike enforceBudget() it waits for busy slots,
// so their memory is counted too.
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
