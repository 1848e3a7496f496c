#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ReorderForDisplay.h"
#include "update/EmbeddedModules.h"

using namespace verbalynx;

namespace
{
using Log2Vis = signed char (*) (const std::uint32_t*, int, std::uint32_t*, std::uint32_t*, int*, int*, signed char*);

constexpr std::uint32_t paragraphRightToLeft = 0x111;

// "مرحبا abc": an Arabic word followed by a Latin one.
const std::vector<std::uint32_t> logicalText { 0x0645, 0x0631, 0x062D, 0x0628, 0x0627, ' ', 'a', 'b', 'c' };
// In visual order the Latin run comes first and keeps its own direction;
// the Arabic word is reversed and shaped into presentation forms.
const std::vector<std::uint32_t> visualText { 'a', 'b', 'c', ' ', 0xFE8E, 0xFE92, 0xFEA3, 0xFEAE, 0xFEE3 };

// The bidi library written from the test program's own resources and loaded
// the way the start-up loads it.
struct BidiLibrary : ::testing::Test
{
    void SetUp() override
    {
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (writeResourceToFile (L"DLL", 191, folder.getChildFile ("bidi.dll")));
        module = loadModuleFromFile (folder.getChildFile ("bidi.dll"));
        ASSERT_NE (module, nullptr);
        log2vis = moduleEntryPoint (module, "fribidi_log2vis");
        ASSERT_NE (log2vis, nullptr);
    }

    void TearDown() override
    {
        setBidiOwner (nullptr);
        freeModule (module);
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("verbalynx-bidi");
    void* module = nullptr;
    void* log2vis = nullptr;
};

juce::String stringOf (const std::vector<std::uint32_t>& codePoints)
{
    juce::String s;
    for (auto c : codePoints)
        s += juce::String::charToString (static_cast<juce::juce_wchar> (c));
    return s;
}
} // namespace

TEST_F (BidiLibrary, EmbeddedLibraryReordersArabicRightToLeft)
{
    std::vector<std::uint32_t> visual (logicalText.size() + 1, 0);
    std::uint32_t baseDirection = paragraphRightToLeft;

    const auto call = reinterpret_cast<Log2Vis> (log2vis);
    const signed char result = call (logicalText.data(), static_cast<int> (logicalText.size()), &baseDirection,
                                     visual.data(), nullptr, nullptr, nullptr);

    EXPECT_GT (result, 0);
    EXPECT_EQ (baseDirection, paragraphRightToLeft);
    visual.pop_back();
    EXPECT_EQ (visual, visualText);
}

TEST_F (BidiLibrary, ReorderForDisplayUsesTheRegisteredEntryPoint)
{
    setBidiOwner (&log2vis);
    EXPECT_EQ (reorderForDisplay (stringOf (logicalText)), stringOf (visualText));

    // Pure Hebrew has no shaping: the visual order is the reversed text.
    EXPECT_EQ (reorderForDisplay (juce::String::fromUTF8 (u8"שלום")), juce::String::fromUTF8 (u8"םולש"));
    EXPECT_EQ (reorderForDisplay (""), "");
}
