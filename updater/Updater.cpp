// The updater: waits for the program to end, then restarts it or replaces
// its file with a downloaded version. Started hidden by the program; it
// shows nothing and always exits with 0.
#include <windows.h>
#include <shellapi.h>

#include "capture/WindowsVersion.h"
#include "updater/UpdaterRun.h"

namespace
{
// Holds one process handle at a time. Waiting and reading the exit code are valid only between a
// successful openProcess and closeProcess.
class UpdaterSystemWin32 : public verbalynx::updater::UpdaterSystem
{
public:
    ~UpdaterSystemWin32() override { closeProcess(); }

    bool openProcess (unsigned long processId) override
    {
        // The limited right exists only since Vista; older systems need the full query right.
        // SYNCHRONIZE is what permits the wait.
        const DWORD query = verbalynx::isVistaOrLater() ? PROCESS_QUERY_LIMITED_INFORMATION : PROCESS_QUERY_INFORMATION;
        process = OpenProcess (query | SYNCHRONIZE, FALSE, processId);
        return process != nullptr;
    }

    void waitForProcess() override { WaitForSingleObject (process, INFINITE); }

    bool processExitCode (unsigned long& code) override
    {
        DWORD exitCode = 0;

        // On failure the caller's code is left untouched, and runUpdater treats the run as failed.
        if (! GetExitCodeProcess (process, &exitCode))
            return false;

        code = exitCode;
        return true;
    }

    void closeProcess() override
    {
        if (process != nullptr)
            CloseHandle (process);

        // Clearing the handle makes a second call harmless, which matters because the destructor
        // closes again after runUpdater already has.
        process = nullptr;
    }

    void sleep (int milliseconds) override { Sleep (static_cast<DWORD> (milliseconds)); }

    bool deleteFile (const std::wstring& path) override { return DeleteFileW (path.c_str()) != 0; }

    bool moveFile (const std::wstring& from, const std::wstring& to) override
    {
        // Without a replace flag the move fails if the destination exists, so runUpdater deletes
        // the old program first.
        return MoveFileExW (from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }

    void start (const std::wstring& path) override
    {
        ShellExecuteW (nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }

private:
    HANDLE process = nullptr;
};
} // namespace

int wmain (int argc, wchar_t** argv)
{
    UpdaterSystemWin32 system;
    return verbalynx::updater::runUpdater (argc, argv, system);
}
