/*
 * Converts a text to 32-bit code points, lets fribidi put them in visual order and builds a new
 * string from the result. The library function is reached through a registered pointer, and an
 * empty result means that no reordering took place.
 */
#include "ReorderForDisplay.h"

#include <cstdint>
#include <vector>

namespace verbalynx
{
namespace
{
// fribidi 1.0: FriBidiChar is a 32-bit code point, FriBidiStrIndex an int,
// FriBidiParType a 32-bit value, FriBidiLevel a signed char (0 on failure).
using Log2Vis = signed char (*) (const std::uint32_t* text, int length, std::uint32_t* baseDirection,
                                 std::uint32_t* visual, int* logicalToVisual, int* visualToLogical,
                                 signed char* embeddingLevels);

constexpr std::uint32_t paragraphRightToLeft = 0x111; // FRIBIDI_PAR_RTL

// Points to the field that holds the entry point, not to the function, so each call sees that
// field's present value.
void* const* bidiOwner = nullptr;
} // namespace

void setBidiOwner (void* const* log2VisEntryPoint)
{
    bidiOwner = log2VisEntryPoint;
}

juce::String reorderForDisplay (const juce::String& text)
{
    if (bidiOwner == nullptr || *bidiOwner == nullptr || text.isEmpty())
        return {};

    const auto log2vis = reinterpret_cast<Log2Vis> (*bidiOwner);

    std::vector<std::uint32_t> logical;
    // getAndAdvance decodes whole code points, so a character outside the 16-bit range is still
    // one element.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        logical.push_back (static_cast<std::uint32_t> (p.getAndAdvance()));

    const int length = static_cast<int> (logical.size());
    // One spare element leaves room for a terminating zero; the loop below copies only the first
    // length elements.
    std::vector<std::uint32_t> visual (logical.size() + 1, 0);
    // A variable, because fribidi writes the resolved direction back through the pointer.
    std::uint32_t baseDirection = paragraphRightToLeft;

    if (log2vis (logical.data(), length, &baseDirection, visual.data(), nullptr, nullptr, nullptr) == 0)
        return {};

    juce::String result;
    result.preallocateBytes (visual.size() * 4);

    for (int i = 0; i < length; ++i)
        result += juce::String::charToString (static_cast<juce::juce_wchar> (visual[static_cast<size_t> (i)]));

    return result;
}
} // namespace verbalynx
