/*
 * Runs tasks from named queues on a fixed set of threads. submit() queues a task, and
 * markReadyIfEligible() puts its lane in ready_ once the lane may start one. Each worker takes the
 * front lane, runs one task without the lock, then checks the lane again. One mutex guards all
 * shared state, and the private helpers expect it to be held.
 */
#include "lanes/LaneScheduler.h"

namespace vlx {

LaneScheduler::LaneScheduler(LaneOptions options) : options_(options) {
    for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { work(); });
}

LaneScheduler::~LaneScheduler() { stop(); }

void LaneScheduler::setConcurrency(const std::string& lane, int concurrency) {
    std::lock_guard<std::mutex> lock(mutex_);
    concurrency_[lane] = concurrency < 1 ? 1 : concurrency;
}

int LaneScheduler::concurrencyOf(const std::string& lane) const {
    auto it = concurrency_.find(lane);
    return it == concurrency_.end() ? options_.defaultConcurrency : it->second;
}

void LaneScheduler::markReadyIfEligible(const std::string& name, Lane& lane) {
    // The ready flag keeps a lane in ready_ at most once, and each listing allows one start.
    if (!lane.ready && !lane.tasks.empty() && lane.running < concurrencyOf(name)) {
        lane.ready = true;
        ready_.push_back(name);
        cv_.notify_one();
    }
}

LaneScheduler::Admission LaneScheduler::submit(const std::string& name, Task task, bool continuation) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return Admission::Stopped;
    Lane& lane = lanes_[name];
    if (!continuation) {
        if (lane.tasks.size() >= options_.maxWaitingPerLane) return Admission::LaneFull;
        if (waitingTotal_ >= options_.maxWaiting) {
            // The lookup above may just have created this lane; dropping it keeps refused names
            // from piling up.
            if (lane.tasks.empty() && lane.running == 0) lanes_.erase(name);
            return Admission::AllFull;
        }
    }
    lane.tasks.push_back(std::move(task));
    ++waitingTotal_;
    markReadyIfEligible(name, lane);
    return Admission::Queued;
}

void LaneScheduler::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        if (stopping_) return;
        std::string name = ready_.front();
        ready_.pop_front();
        Lane& lane = lanes_[name];
        lane.ready = false;
        Task task = std::move(lane.tasks.front());
        lane.tasks.pop_front();
        --waitingTotal_;
        // With concurrency 2 and three tasks, the first start leaves running at 1 and the lane is
        // listed again; the second makes it 2, and the third task waits until one ends.
        ++lane.running;
        // Other tasks of this lane go to the back of the turn order.
        markReadyIfEligible(name, lane);
        lock.unlock();
        task();
        task = nullptr;  // release what it holds before taking the lock
        lock.lock();
        // The entry still exists: a lane is erased only when running is 0.
        Lane& after = lanes_[name];
        --after.running;
        markReadyIfEligible(name, after);
        if (after.tasks.empty() && after.running == 0) lanes_.erase(name);
    }
}

void LaneScheduler::stop() {
    std::vector<std::thread> workers;
    std::map<std::string, Lane> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Taking the threads out lets a second stop(), such as the destructor's, find none to
        // join. A task must not call stop(), as its worker would join itself.
        workers.swap(workers_);
        // Only the tasks move; the running counts stay for workers that still have to decrement
        // them.
        for (auto& entry : lanes_) dropped[entry.first].tasks.swap(entry.second.tasks);
        ready_.clear();
        waitingTotal_ = 0;
    }
    cv_.notify_all();
    for (auto& t : workers) t.join();
    // Destroyed here, outside the lock: a task may hold the last reference
    // to something whose destruction takes time.
    dropped.clear();
}

size_t LaneScheduler::waiting(const std::string& lane) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = lanes_.find(lane);
    return it == lanes_.end() ? 0 : it->second.tasks.size();
}

size_t LaneScheduler::running(const std::string& lane) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = lanes_.find(lane);
    return it == lanes_.end() ? 0 : static_cast<size_t>(it->second.running);
}

}  // namespace vlx
