#pragma once

#include <cstddef>
#include <cstdint>

namespace verbalynx::hook
{
inline constexpr int cursorPathCapacity = 260;

// The hook library's data shared by every process that maps it. Only fixed
// size fields: window handles are kept as their 32-bit values, so the 32-bit
// and 64-bit builds of the library lay the section out alike.
struct HookSharedData
{
    char16_t cursorFile[cursorPathCapacity];
    std::uint8_t monitorPoweredOff;
    std::uint32_t ownerWindow;
    std::uint8_t hookAlive;
    std::uint8_t copyImportant;
};

// The 32- and 64-bit builds map the same section layout.
static_assert (offsetof (HookSharedData, ownerWindow) == 524 && sizeof (HookSharedData) == 532,
               "the shared section must not depend on the pointer size");

// Copies at most 259 code units of a zero-terminated path and zero-fills the
// rest, so the last unit always terminates: longer paths are cut, never
// left unterminated.
void storeCursorPath (HookSharedData& data, const char16_t* path);

// Returns the hook-alive flag and clears it (read and reset in one call).
bool takeHookAlive (HookSharedData& data);
} // namespace verbalynx::hook
