/*
 * Collects event lines in memory and appends them to the log file on request. The mutex guards the
 * target and the pending text, while the atomic flag lets calls return without locking when
 * logging is off.
 */
#include "engine/TimingLog.h"

#include <atomic>
#include <mutex>

namespace verbalynx::timing
{
namespace
{
std::atomic<bool> enabled { false };
std::mutex lock;
juce::File target;
juce::String pending;
} // namespace

void enableFromEnvironment()
{
    const juce::String path = juce::SystemStats::getEnvironmentVariable ("VERBALYNX_TIMING_LOG", {});

    if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
        enable (juce::File (path));
}

void enable (const juce::File& logFile)
{
    const std::lock_guard<std::mutex> guard (lock);
    target = logFile;
    pending.clear();
    enabled = true;
}

void disable()
{
    const std::lock_guard<std::mutex> guard (lock);
    enabled = false;
    pending.clear();
}

bool isEnabled()
{
    return enabled;
}

void mark (const char* event)
{
    if (! enabled)
        return;

    // The time is taken before locking, so waiting for another thread does not distort it.
    const double now = juce::Time::getMillisecondCounterHiRes();
    const std::lock_guard<std::mutex> guard (lock);
    pending << event << ' ' << juce::String (now, 3) << '\n';
}

void note (const char* event, double value)
{
    if (! enabled)
        return;

    const std::lock_guard<std::mutex> guard (lock);
    pending << event << ' ' << juce::String (value, 3) << '\n';
}

void flush()
{
    if (! enabled)
        return;

    const std::lock_guard<std::mutex> guard (lock);

    // If the append fails, the lines stay pending and the next flush tries them again.
    if (pending.isNotEmpty() && target.appendText (pending, false, false, "\n"))
        pending.clear();
}
} // namespace verbalynx::timing
