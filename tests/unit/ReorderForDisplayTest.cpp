#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ReorderForDisplay.h"

namespace
{
// Stands in for fribidi_log2vis: checks the call as the library would see
// it and "reorders" by reversing the code points.
std::uint32_t seenBaseDirection = 0;
int seenLength = -1;

signed char fakeLog2Vis (const std::uint32_t* text, int length, std::uint32_t* baseDirection, std::uint32_t* visual,
                         int* logicalToVisual, int* visualToLogical, signed char* levels)
{
    seenBaseDirection = *baseDirection;
    seenLength = length;
    if (logicalToVisual != nullptr || visualToLogical != nullptr || levels != nullptr)
        return 0;
    for (int i = 0; i < length; ++i)
        visual[i] = text[length - 1 - i];
    return 2;
}

signed char failingLog2Vis (const std::uint32_t*, int, std::uint32_t*, std::uint32_t*, int*, int*, signed char*)
{
    return 0;
}

struct ReorderForDisplayTest : ::testing::Test
{
    void TearDown() override { verbalynx::setBidiOwner (nullptr); }

    void* entryPoint = nullptr;
};
} // namespace

TEST_F (ReorderForDisplayTest, PassesCodePointsWithRightToLeftBaseDirection)
{
    entryPoint = reinterpret_cast<void*> (&fakeLog2Vis);
    verbalynx::setBidiOwner (&entryPoint);

    // U+1F600 is one code point for the library, not two UTF-16 units.
    const auto text = juce::String::fromUTF8 (u8"سلام 😀!");
    EXPECT_EQ (verbalynx::reorderForDisplay (text), juce::String::fromUTF8 (u8"!😀 مالس"));
    EXPECT_EQ (seenBaseDirection, 0x111u);
    EXPECT_EQ (seenLength, 7);
}

TEST_F (ReorderForDisplayTest, GivesEmptyTextWithoutOwnerLibraryOrSuccess)
{
    const auto text = juce::String::fromUTF8 (u8"سلام");
    EXPECT_EQ (verbalynx::reorderForDisplay (text), "");  // no owner registered

    verbalynx::setBidiOwner (&entryPoint);  // the library failed to load
    EXPECT_EQ (verbalynx::reorderForDisplay (text), "");

    entryPoint = reinterpret_cast<void*> (&failingLog2Vis);
    EXPECT_EQ (verbalynx::reorderForDisplay (text), "");

    // The entry point is read at each call, so a late load counts.
    entryPoint = reinterpret_cast<void*> (&fakeLog2Vis);
    EXPECT_EQ (verbalynx::reorderForDisplay (text), juce::String::fromUTF8 (u8"مالس"));
}
