/*
 * Reads test settings from the environment and acts on them: a delay handed to the caller, and a
 * pause of the calling thread with optional log lines around it. A missing, overlong or
 * out-of-range number becomes 0, which means not asked.
 */
#include "capture/CaptureTestSeams.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace verbalynx
{
namespace
{
int takeMilliseconds (const wchar_t* name)
{
    wchar_t value[16] = {};
    const DWORD length = GetEnvironmentVariableW (name, value, 16);

    if (length == 0 || length >= 16)
        return 0;

    SetEnvironmentVariableW (name, nullptr);
    const long milliseconds = std::wcstol (value, nullptr, 10);
    return milliseconds > 0 && milliseconds < 600000 ? static_cast<int> (milliseconds) : 0;
}

unsigned long long millisecondsSince1970()
{
    FILETIME now {};
    GetSystemTimeAsFileTime (&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG> (now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // FILETIME counts 100-nanosecond ticks from 1601, so the offset to 1970 is subtracted first;
    // 25000 ticks past 1970 give 2 milliseconds.
    return (ticks - 116444736000000000ULL) / 10000ULL;
}
} // namespace

int keyboardHookDropDelayForTests()
{
    return takeMilliseconds (L"VERBALYNX_TEST_DROP_KEYBOARD_HOOK_MS");
}

void holdGuiThreadIfAskedForTests()
{
    // These statics are set on the first call and kept, so later triggers still hold although the
    // variables are gone by then.
    static const int hold = takeMilliseconds (L"VERBALYNX_TEST_BUSY_GUI_MS");
    static wchar_t logPath[MAX_PATH] = {};
    static const bool logged = [] {
        const DWORD length = GetEnvironmentVariableW (L"VERBALYNX_TEST_BUSY_GUI_LOG", logPath, MAX_PATH);
        SetEnvironmentVariableW (L"VERBALYNX_TEST_BUSY_GUI_LOG", nullptr);
        return length > 0 && length < MAX_PATH;
    }();

    if (hold == 0)
        return;

    auto note = [] (const char* what)
    {
        if (! logged)
            return;

        if (FILE* log = _wfopen (logPath, L"a"))
        {
            std::fprintf (log, "%s %llu\n", what, millisecondsSince1970());
            // Closing after each line puts "busy-start" in the file before the sleep begins.
            std::fclose (log);
        }
    };

    note ("busy-start");
    Sleep (static_cast<DWORD> (hold));
    note ("busy-end");
}
} // namespace verbalynx
