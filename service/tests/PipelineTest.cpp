#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/ioctl.h>
#include <unistd.h>

#include "engines/ApertiumPipeline.h"
#include "engines/ApertiumPool.h"

using namespace vlx;

namespace {
std::vector<StageCommand> fakeStages(size_t count = 3) {
    return std::vector<StageCommand>(count, StageCommand{FAKE_STAGE_PATH});
}

// Bytes waiting in a process's standard input pipe.
int queuedInput(pid_t pid) {
    int fd = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    int bytes = 0;
    if (ioctl(fd, FIONREAD, &bytes) != 0) bytes = -1;
    close(fd);
    return bytes;
}

// 'Z' for a zombie, 0 when the process is gone.
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

template <class F>
bool eventually(F condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        usleep(10000);
    }
    return condition();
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
        ASSERT_TRUE(pipeline.start(error)) << error;
        ASSERT_TRUE(pipeline.translate("again", out, error)) << error;
        EXPECT_EQ(out, "AGAIN");
    }
}

TEST(ApertiumPipeline, AStageKilledDuringATextFailsIt) {
    for (size_t victim = 0; victim < 3; ++victim) {
        ApertiumPipeline pipeline(fakeStages(), 20000);
        std::string error;
        ASSERT_TRUE(pipeline.start(error)) << error;
        pid_t pid = pipeline.pids()[victim];
        kill(pid, SIGSTOP);
        auto outcome = std::async(std::launch::async, [&] {
            std::string out, why;
            bool ok = pipeline.translate("a text that is on its way", out, why);
            return std::make_pair(ok, out);
        });
        // The text has reached the stopped stage: the request is in flight.
        ASSERT_TRUE(eventually([&] { return queuedInput(pid) > 0; })) << victim;
        kill(pid, SIGKILL);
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
    char dir[] = "/tmp/vlx-modes-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string mode = std::string(dir) + "/eng-spa.mode";
    {
        std::ofstream out(mode);
        out << FAKE_STAGE_PATH << " | " << FAKE_STAGE_PATH << " | " << FAKE_STAGE_PATH << "\n";
    }
    ApertiumOptions options;
    options.modesDir = dir;
    options.preload = {"eng-spa"};
    options.reapIntervalMs = 100;
    {
        ApertiumPool pool(options);
        std::string error;
        ASSERT_TRUE(pool.start(error)) << error;
        auto before = pool.pipelinePids("eng-spa");
        ASSERT_EQ(before.size(), 3u);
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
    }
    unlink(mode.c_str());
    rmdir(dir);
}
