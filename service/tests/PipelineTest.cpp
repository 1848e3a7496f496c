#include <gtest/gtest.h>

#include <csignal>

#include "engines/ApertiumPipeline.h"

using namespace vlx;

namespace {
std::vector<StageCommand> fakeStages() {
    return {{FAKE_STAGE_PATH}, {FAKE_STAGE_PATH}};
}
}  // namespace

TEST(ApertiumPipeline, ServesManyTextsFromOneStart) {
    ApertiumPipeline pipeline(fakeStages(), 2000);
    std::string error, out;
    ASSERT_TRUE(pipeline.start(error)) << error;
    auto pids = pipeline.pids();
    ASSERT_EQ(pids.size(), 2u);
    for (const char* text : {"hello", "second text", "a/b [c]"}) {
        ASSERT_TRUE(pipeline.translate(text, out, error)) << error;
        std::string expected = text;
        for (auto& ch : expected) ch = static_cast<char>(toupper(ch));
        EXPECT_EQ(out, expected);
    }
    EXPECT_EQ(pipeline.pids(), pids);
    EXPECT_TRUE(pipeline.alive());
}

TEST(ApertiumPipeline, CrashFailsTheRequestAndStopsThePipeline) {
    ApertiumPipeline pipeline(fakeStages(), 2000);
    std::string error, out;
    ASSERT_TRUE(pipeline.start(error)) << error;
    EXPECT_FALSE(pipeline.translate("please crash now", out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pipeline.alive());
    ASSERT_TRUE(pipeline.start(error)) << error;
    ASSERT_TRUE(pipeline.translate("again", out, error)) << error;
    EXPECT_EQ(out, "AGAIN");
}

TEST(ApertiumPipeline, KilledStageIsNoticedBeforeUse) {
    ApertiumPipeline pipeline(fakeStages(), 2000);
    std::string error;
    ASSERT_TRUE(pipeline.start(error)) << error;
    kill(pipeline.pids()[1], SIGKILL);
    for (int i = 0; i < 100 && pipeline.alive(); ++i) usleep(10000);
    EXPECT_FALSE(pipeline.alive());
}

TEST(ApertiumPipeline, StalledPipelineTimesOut) {
    ApertiumPipeline pipeline(fakeStages(), 300);
    std::string error, out;
    ASSERT_TRUE(pipeline.start(error)) << error;
    EXPECT_FALSE(pipeline.translate("hang", out, error));
    EXPECT_NE(error.find("timed out"), std::string::npos) << error;
    EXPECT_FALSE(pipeline.alive());
}

TEST(ApertiumPipeline, MissingProgramIsReported) {
    ApertiumPipeline pipeline({{"/nonexistent/stage"}}, 300);
    std::string error;
    EXPECT_FALSE(pipeline.start(error));
    EXPECT_NE(error.find("/nonexistent/stage"), std::string::npos);
}
