/*
 * Checks the lane scheduler with tasks that a gate holds at a known point, and the translator
 * router with engines that are mere tables of language pairs. Where a gate is used, the order
 * matters: submit, wait until the task has really started, look at the counts or limits, then open
 * the gate. The router tests need no threads; they turn each plan or route list into one line of
 * text, so order, engines and chosen middle are compared together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "Probes.h"
#include "engines/TranslatorRouter.h"
#include "lanes/LaneScheduler.h"

using namespace vlx;
using probes::eventually;

namespace {
// Keeps tasks inside a worker until release(). It stays open afterwards, so tasks that start later
// pass straight through, and the 30-second limit lets a failed test end instead of hanging.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void wait() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(30), [this] { return open; });
    }
    void release() {
        {
            // Set under the lock so that a waiter between testing open and going to sleep cannot
            // miss the change.
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

}  // namespace

TEST(LaneScheduler, AHangingLaneHoldsOnlyItself) {
    LaneOptions options;
    options.workers = 2;
    LaneScheduler lanes(options);
    Gate gate;
    std::atomic<int> hungStarted{0}, otherDone{0};
    // Three tasks in the stuck lane: only one may take a worker.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lanes.submit("stuck", [&] { ++hungStarted; gate.wait(); }),
                  LaneScheduler::Admission::Queued);
    ASSERT_TRUE(eventually([&] { return hungStarted == 1; }));
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(lanes.submit(i % 2 ? "a" : "b", [&] { ++otherDone; }), LaneScheduler::Admission::Queued);
    // If the stuck lane had taken both workers, these twenty could not finish while the gate is
    // closed.
    EXPECT_TRUE(eventually([&] { return otherDone == 20; }));
    EXPECT_EQ(hungStarted, 1);
    EXPECT_EQ(lanes.running("stuck"), 1u);
    EXPECT_EQ(lanes.waiting("stuck"), 2u);
    gate.release();
    // Wait for the lane to become idle too: its tasks use gate and the counters, which are
    // destroyed before the scheduler.
    EXPECT_TRUE(eventually([&] { return hungStarted == 3 && lanes.running("stuck") == 0; }));
}

TEST(LaneScheduler, TasksOfALaneRunInOrderAndAlone) {
    LaneOptions options;
    options.workers = 4;
    options.maxWaitingPerLane = 100;
    LaneScheduler lanes(options);
    std::mutex m;
    std::vector<int> order;
    std::atomic<int> inside{0}, overlap{0};
    for (int i = 0; i < 50; ++i)
        lanes.submit("one", [&, i] {
            // A count above one means that a second task entered before the first had left; four
            // workers give that every chance to happen.
            if (++inside > 1) ++overlap;
            {
                std::lock_guard<std::mutex> lock(m);
                order.push_back(i);
            }
            --inside;
        });
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> lock(m);
        return order.size() == 50;
    }));
    EXPECT_EQ(overlap, 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(LaneScheduler, CapsRefuseAtOnceAndContinuationsPass) {
    LaneOptions options;
    options.workers = 2;
    options.maxWaiting = 3;
    options.maxWaitingPerLane = 2;
    LaneScheduler lanes(options);
    Gate gate;
    std::atomic<int> started{0};
    auto hang = [&] { ++started; gate.wait(); };
    ASSERT_EQ(lanes.submit("x", hang), LaneScheduler::Admission::Queued);
    // The first task must be running by now. While it still waited, it would fill one of the
    // lane's two places and the third submit would be refused.
    ASSERT_TRUE(eventually([&] { return started == 1; }));
    EXPECT_EQ(lanes.submit("x", hang), LaneScheduler::Admission::Queued);  // waits
    EXPECT_EQ(lanes.submit("x", hang), LaneScheduler::Admission::Queued);  // waits
    // Refused by the lane's own limit of two, although the total limit of three is not yet
    // reached.
    EXPECT_EQ(lanes.submit("x", hang), LaneScheduler::Admission::LaneFull);
    EXPECT_EQ(lanes.submit("x", hang, true), LaneScheduler::Admission::Queued);  // a continuation
    // Three wait now (two plus the continuation): the total cap is reached.
    EXPECT_EQ(lanes.submit("y", hang), LaneScheduler::Admission::AllFull);
    EXPECT_EQ(lanes.waiting("x"), 3u);
    gate.release();
    EXPECT_TRUE(eventually([&] { return started == 4; }));
}

TEST(LaneScheduler, StopDropsWaitingTasksAndRefusesNewOnes) {
    LaneOptions options;
    options.workers = 1;
    LaneScheduler lanes(options);
    Gate gate;
    std::atomic<int> ran{0};
    lanes.submit("x", [&] { gate.wait(); ++ran; });
    // Without this wait stop() might find the first task still queued and drop it as well, leaving
    // ran at 0.
    ASSERT_TRUE(eventually([&] { return lanes.running("x") == 1; }));
    lanes.submit("x", [&] { ++ran; });
    // stop() waits for the running task, so another thread has to open the gate meanwhile.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.release();
    });
    lanes.stop();  // the running task finishes, the waiting one never runs
    releaser.join();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(lanes.submit("x", [] {}), LaneScheduler::Admission::Stopped);
}

namespace {
// An engine that is only a table of pairs. It gives the text back unchanged and puts its name into
// the lane, so a plan shows which engine takes each step.
class FakeEngine : public Translator {
public:
    FakeEngine(const char* name, std::vector<LanguagePair> pairs, bool remote = false)
        : name_(name), pairs_(std::move(pairs)), remote_(remote) {}
    bool remote() const override { return remote_; }
    const char* name() const override { return name_; }
    bool supports(const std::string& s, const std::string& t) const override {
        for (const auto& p : pairs_)
            if (p.source == s && p.target == t) return true;
        return false;
    }
    TranslateResult translate(const std::string&, const std::string&, const std::string& text) override {
        return {TranslateStatus::Ok, text, ""};
    }
    std::vector<LanguagePair> pairs() const override { return pairs_; }
    std::string lane(const std::string& s, const std::string& t) const override {
        return std::string(name_) + ":" + s + "-" + t;
    }

private:
    const char* name_;
    std::vector<LanguagePair> pairs_;
    bool remote_;
};

std::string describe(const std::vector<TranslationStep>& steps) {
    std::string out;
    for (const auto& step : steps) out += step.lane + " ";
    return out;
}
}  // namespace

TEST(TranslatorRouter, DirectFirstThenPivotsThroughTheBestMiddle) {
    FakeEngine remote("remote", {{"en", "de"}});
    FakeEngine local("local", {{"en", "es"}, {"es", "pt"}, {"en", "ca"}, {"ca", "pt"}, {"ca", "fr"},
                               {"es", "en"}, {"de", "it"}, {"en", "de"}, {"pt", "gl"}});
    TranslatorRouter router({&remote, &local}, true);
    // From en to pt both es and ca would do, since local has both halves of each. From en to gl
    // would need es (or ca) and then pt in between, which is two middles.
    struct Case {
        const char* source;
        const char* target;
        const char* plan;
    } cases[] = {
        {"en", "es", "local:en-es "},
        {"en", "de", "remote:en-de "},                 // the configured remote wins
        {"en", "pt", "local:en-es local:es-pt "},      // es before ca as a middle
        {"en", "fr", "local:en-ca local:ca-fr "},
        {"en", "it", "remote:en-de local:de-it "},     // mixed engines
        {"es", "es", ""},                              // nothing to translate
        {"en", "gl", ""},                              // one middle only
        {"fr", "en", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(router.plan(c.source, c.target)), c.plan) << c.source << c.target;

    // Entries read "source|target engine via". A direct offer has an empty via and so ends in a
    // space; a pivot over two engines joins their names, as in "remote+local de".
    std::set<std::string> listed;
    for (const auto& offer : router.offers())
        listed.insert(offer.pair.source + "|" + offer.pair.target + " " + offer.engine + " " + offer.via);
    EXPECT_TRUE(listed.count("en|es local "));
    EXPECT_TRUE(listed.count("en|de remote "));
    EXPECT_TRUE(listed.count("en|pt local es"));
    EXPECT_TRUE(listed.count("en|it remote+local de"));
    EXPECT_FALSE(listed.count("en|de local "));  // shadowed by the remote route

    TranslatorRouter direct({&local}, false);
    EXPECT_EQ(describe(direct.plan("en", "pt")), "");
    for (const auto& offer : direct.offers()) EXPECT_EQ(offer.via, "");
}

TEST(TranslatorRouter, OnlineEnginesThenLocalThenAPivotAndEachDirectionsOwnOrder) {
    FakeEngine deepl("deepl", {{"en", "de"}, {"en", "pt"}, {"en", "es"}, {"es", "pt"}}, true);
    FakeEngine google("google", {{"en", "de"}, {"en", "es"}}, true);
    FakeEngine local("apertium", {{"en", "es"}, {"es", "pt"}});
    TranslatorRouter router({&deepl, &google, &local}, true,
                            {{"en|de", {"google", "pivot", "deepl"}}, {"en|es", {"apertium"}}});
    auto describeRoutes = [&](const char* source, const char* target) {
        std::string out;
        for (const auto& route : router.routes(source, target))
            out += route.name + (route.remote ? "* " : " ");
        return out;
    };
    // From en to pt the pivot is google for en to es, then apertium for es to pt. From en to de
    // the "pivot" entry adds no route, as the engines' only pairs into de start at en. From en to
    // es the listed order also leaves out deepl and google, though both have the pair.
    struct Case {
        const char* source;
        const char* target;
        const char* routes;  // names, * for a remote route
    } cases[] = {
        // A local engine's own pair: no pivot after it (its failure stays one).
        {"es", "pt", "deepl* apertium "},
        // No local pair: the online engines, then a pivot without those
        // already tried (google lacks en|pt itself, so it may take a half).
        {"en", "pt", "deepl* google>apertium via es* "},
        // A direction's own order; the pivot there may not use google (tried).
        {"en", "de", "google* deepl* "},
        {"en", "es", "apertium "},
        {"de", "en", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(describeRoutes(c.source, c.target), c.routes) << c.source << c.target;
    std::string error;
    EXPECT_TRUE(router.validate(error)) << error;
    // An order naming an engine that the router was not given must fail validation, whereas
    // "pivot" passed above without being an engine.
    TranslatorRouter unknown({&local}, true, {{"en|de", {"babel"}}});
    EXPECT_FALSE(unknown.validate(error));
}
