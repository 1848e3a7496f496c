#include "app/ReleaseWatcher.h"

#include "util/Log.h"

namespace vlx {

ReleaseWatcher::ReleaseWatcher(ReleaseStore& store, int intervalMs) : store_(store), intervalMs_(intervalMs) {}

ReleaseWatcher::~ReleaseWatcher() { stop(); }

void ReleaseWatcher::start() {
    refresh();
    timer_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(timerMutex_);
        while (!timerCv_.wait_for(lock, std::chrono::milliseconds(intervalMs_), [this] { return stopping_; })) {
            lock.unlock();
            refresh();
            lock.lock();
        }
    });
}

void ReleaseWatcher::stop() {
    {
        std::lock_guard<std::mutex> lock(timerMutex_);
        stopping_ = true;
    }
    timerCv_.notify_all();
    if (timer_.joinable()) timer_.join();
}

void ReleaseWatcher::refresh() {
    std::lock_guard<std::mutex> serial(refreshMutex_);
    std::string error;
    auto release = store_.current(error);
    if (error != lastError_) {
        if (!error.empty()) VLX_ERROR("release: %s", error.c_str());
        lastError_ = error;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    release_ = release;
}

std::shared_ptr<const ReleaseStore::Release> ReleaseWatcher::current() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return release_;
}

}  // namespace vlx
