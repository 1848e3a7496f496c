#pragma once

#include <windows.h>

namespace verbalynx
{
// GetVersionExW: major version above 5 (Vista and later). Shared by the
// watchdog and the updater, which links nothing of the program.
inline bool isVistaOrLater()
{
    OSVERSIONINFOEXW version {};
    version.dwOSVersionInfoSize = sizeof (version);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (! GetVersionExW (reinterpret_cast<OSVERSIONINFOW*> (&version)))
        return true;
#pragma GCC diagnostic pop

    return version.dwMajorVersion > 5;
}

// Wine's ntdll exports wine_get_version; Windows' never does. Used where
// Wine must be met differently (the watchdog's heartbeat key).
inline bool runsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}
} // namespace verbalynx
