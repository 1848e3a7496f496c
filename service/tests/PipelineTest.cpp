/*
 * Runs pipelines of real child processes in which a small stage program turns text into capitals
 * and misbehaves on certain words. The pipeline tests start, use and break one directly, and check
 * that a failure is reported, leaves it not alive and can be followed by a new start. The pool
 * test goes a level up: a mode file names the stages, and the pool has to notice dead ones by
 * itself.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <future>
#include <unistd.h>

#include "Probes.h"
#include "engines/ApertiumPipeline.h"
#include "engines/ApertiumPool.h"

using namespace vlx;
using probes::eventually;
using probes::processState;
using probes::queuedInput;
using probes::stopProcess;

namespace {
// The same program runs in every place; three stages give a first, a middle and a last one to
// break.
std::vector<StageCommand> fakeStages(size_t count = 3) {
    return std::vector<StageCommand>(count, StageCommand{FAKE_STAGE_PATH});
}


}  // namespace

TEST(ApertiumPipeline, ServesManyTextsFromOneStart) {
    ApertiumPipeline pipeline(fakeStages(), 5000);
    std::string error, out;
    ASSERT_TRUE(pipeline.start(error)) << error;
    auto pids = pipeline.pids();
    ASSERT_EQ(pids.size(), 3u);
    for (const char* text : {"hello", "second text", "a/b [c]", ""}) {
        ASSERT_TRUE(pipeline.translate(text, out, error)) << error;
        std::string expected = text;
        for (auto& ch : expected) ch = static_cast<char>(toupper(ch));
        EXPECT_EQ(out, expected);
    }
    // The process ids are unchanged after four texts, the empty one included, so no stage was
    // restarted in between.
    EXPECT_EQ(pipeline.pids(), pids);
    EXPECT_TRUE(pipeline.alive());
}

TEST(ApertiumPipeline, FailuresStopThePipelineAndAreNeverAnAnswer) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"please crash now", ""},  // a stage exits: the others flush what they hold
        {"drop the rest", "lost part"},  // a stage passes on a cut text
        {"hang", "timed out"},
    };
    for (const auto& c : cases) {
        ApertiumPipeline pipeline(fakeStages(), 500);
        std::string error, out = "unchanged";
        ASSERT_TRUE(pipeline.start(error)) << error;
        EXPECT_FALSE(pipeline.translate(c.text, out, error)) << c.text << " gave " << out;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        EXPECT_FALSE(pipeline.alive());
        // The same object must start again after a failure, with nothing of the failed text left
        // over to mix into "AGAIN".
        ASSERT_TRUE(pipeline.start(error)) << error;
        ASSERT_TRUE(pipeline.translate("again", out, error)) << error;
        EXPECT_EQ(out, "AGAIN");
    }
}

TEST(ApertiumPipeline, AStageKilledDuringATextFailsIt) {
    for (size_t victim = 0; victim < 3; ++victim) {
        // Twenty seconds leave room for the kill to come before the time-out would end the
        // request.
        ApertiumPipeline pipeline(fakeStages(), 20000);
        std::string error;
        ASSERT_TRUE(pipeline.start(error)) << error;
        pid_t pid = pipeline.pids()[victim];
        // A stopped process stays alive but reads nothing, so the text piles up in its input and
        // the kill falls within the request.
        ASSERT_TRUE(stopProcess(pid));
        auto outcome = std::async(std::launch::async, [&] {
            std::string out, why;
            bool ok = pipeline.translate("a text that is on its way", out, why);
            return std::make_pair(ok, out);
        });
        // The text has reached the stopped stage: the request is in flight.
        ASSERT_TRUE(eventually([&] { return queuedInput(pid) > 0; })) << victim;
        kill(pid, SIGKILL);
        // get() also waits for the other thread to leave the pipeline, so alive() is asked only
        // afterwards.
        auto result = outcome.get();
        EXPECT_FALSE(result.first) << "stage " << victim << " gave \"" << result.second << "\"";
        EXPECT_FALSE(pipeline.alive());
    }
}

TEST(ApertiumPipeline, MissingProgramIsReported) {
    ApertiumPipeline pipeline({{"/nonexistent/stage"}}, 300);
    std::string error;
    EXPECT_FALSE(pipeline.start(error));
    EXPECT_NE(error.find("/nonexistent/stage"), std::string::npos);
}

TEST(ApertiumPool, AStageThatDiesWhileIdleIsReapedAndThePipelineRestarted) {
    // mkdtemp() writes the final name into this array, so it cannot be a pointer to a string
    // literal.
    char dir[] = "/tmp/vlx-modes-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string mode = std::string(dir) + "/eng-spa.mode";
    auto writeMode = [&](const std::string& stage) {
        std::ofstream out(mode, std::ios::trunc);
        out << stage << " | " << stage << " | " << stage << "\n";
    };
    writeMode(FAKE_STAGE_PATH);
    ApertiumOptions options;
    options.modesDir = dir;
    options.preload = {"eng-spa"};
    options.reapIntervalMs = 100;
    {
        // The enclosing block ends the pool before its mode file and directory are removed.
        ApertiumPool pool(options);
        std::string error;
        ASSERT_TRUE(pool.start(error)) << error;
        auto before = pool.pipelinePids("eng-spa");
        ASSERT_EQ(before.size(), 3u);
        // No text is in flight, so no failed translation can reveal the death; the pool's own
        // check, set to every 100 ms, has to find it.
        kill(before[1], SIGKILL);
        // No stage of the old pipeline stays behind, not even as a zombie.
        for (pid_t pid : before)
            EXPECT_TRUE(eventually([&] { return processState(pid) == 0; }))
                << pid << " is " << processState(pid);
        EXPECT_TRUE(eventually([&] {
            auto now = pool.pipelinePids("eng-spa");
            return now.size() == 3 && now != before;
        }));
        auto result = pool.translate("en", "es", "after");
        EXPECT_EQ(result.status, TranslateStatus::Ok);
        EXPECT_EQ(result.text, "AFTER");
        EXPECT_EQ(pool.unavailableDirection(), "");

        // One that cannot be started again is reported (the health check
        // says so) and is tried again until it runs.
        writeMode("/nonexistent/stage");
        // The unusable mode is written before the kill, so that the restart already meets it.
        kill(pool.pipelinePids("eng-spa")[0], SIGKILL);
        EXPECT_TRUE(eventually([&] { return pool.unavailableDirection() == "eng-spa"; }));
        writeMode(FAKE_STAGE_PATH);
        EXPECT_TRUE(eventually([&] { return pool.unavailableDirection().empty(); }));
        EXPECT_EQ(pool.translate("en", "es", "back").text, "BACK");
    }
    // rmdir() takes only an empty directory, so the file goes first.
    unlink(mode.c_str());
    rmdir(dir);
}
