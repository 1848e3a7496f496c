#include <gtest/gtest.h>

#include "engine/TimingLog.h"

// The benchmark reads this file: marks come out in order, one per line, with
// times that never go backwards, and only after a flush.
TEST (TimingLog, FlushAppendsTheMarksInOrder)
{
    const juce::TemporaryFile temporary ("log");
    const juce::File log = temporary.getFile();
    verbalynx::timing::enable (log);

    verbalynx::timing::mark ("hotkey-release");
    verbalynx::timing::mark ("bubble-painted");
    EXPECT_FALSE (log.existsAsFile());

    verbalynx::timing::flush();
    verbalynx::timing::mark ("hotkey-release");
    verbalynx::timing::flush();

    juce::StringArray lines;
    log.readLines (lines);
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 3);

    const char* expected[] = { "hotkey-release", "bubble-painted", "hotkey-release" };
    double previous = 0;

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (lines[i].upToFirstOccurrenceOf (" ", false, false), expected[i]);
        const double time = lines[i].fromFirstOccurrenceOf (" ", false, false).getDoubleValue();
        EXPECT_GE (time, previous);
        previous = time;
    }

    verbalynx::timing::disable();
}
