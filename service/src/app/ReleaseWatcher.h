#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "update/ReleaseStore.h"

namespace vlx {

// The release that the update check and the download serve, held in memory.
// The store, which reads and verifies the release folder, is asked on a
// thread of its own every intervalMs, so an update check never waits for a
// file or a worker: it is every client's first request and a balancer's
// health check.
class ReleaseWatcher {
public:
    ReleaseWatcher(ReleaseStore& store, int intervalMs);
    ~ReleaseWatcher();
    ReleaseWatcher(const ReleaseWatcher&) = delete;
    ReleaseWatcher& operator=(const ReleaseWatcher&) = delete;

    void start();  // refreshes once, then on the timer
    void stop();
    // Asks the store now; a failure is logged once until it changes.
    void refresh();
    // nullptr only if no release was ever loaded.
    std::shared_ptr<const ReleaseStore::Release> current() const;

private:
    ReleaseStore& store_;
    int intervalMs_;
    mutable std::mutex mutex_;
    std::shared_ptr<const ReleaseStore::Release> release_;
    std::mutex refreshMutex_;
    std::string lastError_;
    std::mutex timerMutex_;
    std::condition_variable timerCv_;
    bool stopping_ = false;
    std::thread timer_;
};

}  // namespace vlx
