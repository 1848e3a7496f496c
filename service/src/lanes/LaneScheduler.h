#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vlx {

struct LaneOptions {
    int workers = 8;
    size_t maxWaiting = 64;         // tasks waiting in all lanes together
    size_t maxWaitingPerLane = 16;  // tasks waiting in one lane
    int defaultConcurrency = 1;     // tasks of one lane running at once
};

// A fixed pool of workers serving named lanes. Tasks of one lane run in
// order, at most the lane's concurrency at a time; lanes take turns, so a
// lane whose task hangs holds at most its own share of the workers and
// never the tasks of other lanes. A task beyond the waiting caps is refused
// at once, so the caller can answer "busy" instead of letting work pile up.
class LaneScheduler {
public:
    using Task = std::function<void()>;
    enum class Admission { Queued, LaneFull, AllFull, Stopped };

    explicit LaneScheduler(LaneOptions options);
    ~LaneScheduler();
    LaneScheduler(const LaneScheduler&) = delete;
    LaneScheduler& operator=(const LaneScheduler&) = delete;

    void setConcurrency(const std::string& lane, int concurrency);

    // A continuation (the second half of work that already waited its turn)
    // is queued beyond the caps.
    Admission submit(const std::string& lane, Task task, bool continuation = false);

    // Workers finish their current task and stop; waiting tasks are dropped
    // unrun (their owners answer for them).
    void stop();

    size_t waiting(const std::string& lane);
    size_t running(const std::string& lane);

private:
    struct Lane {
        std::deque<Task> tasks;
        int running = 0;
        bool ready = false;  // listed in ready_
    };

    void work();
    int concurrencyOf(const std::string& lane) const;
    void markReadyIfEligible(const std::string& name, Lane& lane);

    LaneOptions options_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, Lane> lanes_;
    std::map<std::string, int> concurrency_;
    std::deque<std::string> ready_;  // lanes with a task that may start, in turn order
    size_t waitingTotal_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace vlx
