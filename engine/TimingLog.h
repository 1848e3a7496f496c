#pragma once

#include <juce_core/juce_core.h>

// Time stamps of the capture road for the benchmark command. Off unless the
// environment variable VERBALYNX_TIMING_LOG names a file at start-up; then
// every mark is kept in memory with a high-resolution time, and flush()
// appends the kept marks to that file, one "event milliseconds" line each.
// Marks cost nothing measurable when off, and the file is written only at a
// flush, after the measured stretch.
namespace verbalynx::timing
{
void enableFromEnvironment();
void enable (const juce::File& logFile);
void disable();
bool isEnabled();
void mark (const char* event);
// A figure of the last event instead of a time ("event value").
void note (const char* event, double value);
void flush();
} // namespace verbalynx::timing
