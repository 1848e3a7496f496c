/*
 * Checks how the cursor path is stored in the fixed-size shared data and how the hook's sign of
 * life is read from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "hooklib/HookSharedData.h"

using namespace verbalynx::hook;

namespace
{
// Fills the whole path field with a non-zero unit, so that anything a later store leaves untouched
// shows up.
HookSharedData filledWith (char16_t unit)
{
    HookSharedData data {};
    for (auto& c : data.cursorFile)
        c = unit;
    return data;
}
} // namespace

TEST (HookSharedData, CursorPathIsCopiedAndTheRestZeroed)
{
    auto data = filledWith (u'x');
    storeCursorPath (data, u"C:\\Users\\me\\TWC.cur");

    EXPECT_EQ (std::u16string (data.cursorFile), u"C:\\Users\\me\\TWC.cur");
    // The path has 19 units, so index 19 is its terminator and the loop covers that and the
    // remainder.
    for (int i = 19; i < cursorPathCapacity; ++i)
        ASSERT_EQ (data.cursorFile[i], 0) << "unit " << i;
}

TEST (HookSharedData, LongCursorPathKeepsItsFirst259UnitsAndATerminator)
{
    auto data = filledWith (u'x');
    const std::u16string path (300, u'a');
    storeCursorPath (data, path.c_str());

    // Of the 300 units 259 fit, because the unit at index 259 is kept for the terminator.
    EXPECT_EQ (std::u16string (data.cursorFile), path.substr (0, 259));
    EXPECT_EQ (data.cursorFile[259], 0);
}

TEST (HookSharedData, NullCursorPathClearsTheField)
{
    auto data = filledWith (u'x');
    storeCursorPath (data, nullptr);
    EXPECT_EQ (std::u16string (data.cursorFile), u"");
}

TEST (HookSharedData, HookAliveIsReadAndReset)
{
    HookSharedData data {};
    data.hookAlive = 1;
    EXPECT_TRUE (takeHookAlive (data));
    // The first call cleared the flag, so one sign of life counts once.
    EXPECT_FALSE (takeHookAlive (data));
}
