// The updater: waits for the program to end, then restarts it or replaces
// its file with a downloaded version. Started hidden by the program.
#include <windows.h>

int wmain (int, wchar_t**)
{
    return 0;
}
