/*
 * Fills and reads fields of the data block that the hook library's processes share.
 */
#include "HookSharedData.h"

namespace verbalynx::hook
{
void storeCursorPath (HookSharedData& data, const char16_t* path)
{
    int i = 0;

    if (path != nullptr)
        for (; i < cursorPathCapacity - 1 && path[i] != 0; ++i)
            data.cursorFile[i] = path[i];

    // Continues from the same index, so a null path clears the whole buffer.
    for (; i < cursorPathCapacity; ++i)
        data.cursorFile[i] = 0;
}

bool takeHookAlive (HookSharedData& data)
{
    const bool alive = data.hookAlive != 0;
    data.hookAlive = 0;
    return alive;
}
} // namespace verbalynx::hook
