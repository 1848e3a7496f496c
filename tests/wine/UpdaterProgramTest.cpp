/*
 * Runs the updater as a separate process and judges it by its exit code and by the files it leaves
 * in a scratch folder. A test prepares the files, starts the updater with the id of a process to
 * wait for, lets that process end, and only then collects the exit code. The files are checked
 * last, because the updater may still be changing them until it has exited.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "app/ResourceImage.h"
#include "update/EmbeddedModules.h"
#include "updater/UpdaterCommandLine.h"
#include "ScratchFolder.h"

using namespace verbalynx;

// The embedded updater program run for real: it waits for a process, then
// restarts or replaces a "program" file. (Which file it starts is covered by
// the native tests: Wine's ShellExecuteW does not run the batch files used
// as programs here.)
namespace
{
// The constructor writes only the updater to disk. The other members are just paths until a test
// creates the files it needs.
struct Scratch : ScratchFolder
{
    explicit Scratch (const juce::String& name) : ScratchFolder (name)
    {
        updater = folder.getChildFile ("update.exe");
        writeResourceToFile (resourceType::exe, 132, updater);
        program = folder.getChildFile ("Verbalynx.cmd");
        download = folder.getChildFile ("Verbalynx_1_75.cmd");
        hookLibrary = folder.getChildFile ("Verbalynx_hook_x32.dll");
        marker = folder.getChildFile ("started.txt");
    }

    // A batch "program" that records which version was started.
    void writeProgram (const juce::File& file, const juce::String& version) const
    {
        // The > follows the version directly because echo would write a space before it into the
        // marker file. A version of one digit would not work here: cmd reads "1>" as redirecting
        // handle 1.
        file.replaceWithText ("@echo " + version + "> \"" + marker.getFullPathName() + "\"\r\n");
    }

    juce::File updater, program, download, hookLibrary, marker;
};

// A process that lives until released: cmd.exe created suspended.
struct HeldProcess
{
    HeldProcess()
    {
        // A writable array, because CreateProcessW may modify the command line it is given.
        wchar_t command[] = L"cmd.exe /c exit 0";
        STARTUPINFOW startup {};
        startup.cb = sizeof (startup);
        created = CreateProcessW (nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                                  nullptr, nullptr, &startup, &info) != FALSE;
    }

    // Also ends a process that was never released, as when an ASSERT leaves the test early; a
    // suspended one would otherwise stay behind.
    ~HeldProcess()
    {
        if (created)
        {
            TerminateProcess (info.hProcess, 0);
            CloseHandle (info.hThread);
            CloseHandle (info.hProcess);
        }
    }

    void release()
    {
        ResumeThread (info.hThread);
        WaitForSingleObject (info.hProcess, 10000);
    }

    bool created = false;
    PROCESS_INFORMATION info {};
};

// Returns the updater's process handle, which the caller owns and passes to finish(), or nullptr
// if it did not start. The fourth argument is either justRestartArgument or the path of the hook
// library.
HANDLE startUpdater (const Scratch& s, DWORD processId, const juce::File& target, const juce::String& fourth)
{
    juce::String commandLine = s.updater.getFullPathName().quoted() + " "
                             + updaterParameters (processId, target.getFullPathName(), s.program.getFullPathName(), fourth);
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION info {};
    std::wstring buffer (commandLine.toWideCharPointer());

    if (! CreateProcessW (nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
        return nullptr;

    CloseHandle (info.hThread);
    return info.hProcess;
}

// Waits up to 15 seconds and closes the handle, so it must not be used afterwards. An updater
// still running then yields STILL_ACTIVE (259), and a failed query leaves 1234, so neither passes
// for the expected 0.
DWORD finish (HANDLE updater)
{
    DWORD code = 1234;
    EXPECT_EQ (WaitForSingleObject (updater, 15000), WAIT_OBJECT_0);
    GetExitCodeProcess (updater, &code);
    CloseHandle (updater);
    return code;
}

// release() waits for the process to exit, so the updater is given an id with nothing left to wait
// for.
DWORD goneProcessId()
{
    HeldProcess p;
    p.release();
    return p.info.dwProcessId;
}
} // namespace

TEST (UpdaterProgram, RestartWaitsForTheProgramToEndAndStartsItAgain)
{
    Scratch s ("verbalynx-updater-restart");
    s.writeProgram (s.program, "restarted");
    HeldProcess running;
    ASSERT_TRUE (running.created);

    const HANDLE updater = startUpdater (s, running.info.dwProcessId, s.folder.getChildFile ("Verbalynx.exe"), justRestartArgument);
    ASSERT_NE (updater, nullptr);

    Sleep (700);
    // A timeout of 0 only polls: WAIT_TIMEOUT means the updater is still running after the 700 ms.
    EXPECT_EQ (WaitForSingleObject (updater, 0), static_cast<DWORD> (WAIT_TIMEOUT)) << "must wait for the program";

    running.release();
    EXPECT_EQ (finish (updater), 0u);
    EXPECT_TRUE (s.program.existsAsFile());
}

TEST (UpdaterProgram, UpdateReplacesTheProgramFileAndStartsTheNewOne)
{
    Scratch s ("verbalynx-updater-update");
    s.writeProgram (s.program, "old");
    s.writeProgram (s.download, "new");
    s.hookLibrary.replaceWithText ("old hook library");
    // Read before the updater starts, since the download is expected to be gone afterwards.
    const juce::String newContent = s.download.loadFileAsString();
    HeldProcess running;
    ASSERT_TRUE (running.created);

    const HANDLE updater = startUpdater (s, running.info.dwProcessId, s.download, s.hookLibrary.getFullPathName());
    ASSERT_NE (updater, nullptr);
    // Gives the updater time to start while the process it waits for is still alive.
    Sleep (300);
    running.release();

    EXPECT_EQ (finish (updater), 0u);
    EXPECT_EQ (s.program.loadFileAsString(), newContent);
    EXPECT_FALSE (s.download.exists());
    EXPECT_FALSE (s.hookLibrary.exists());
}

TEST (UpdaterProgram, LockedProgramFileKeepsTheOldVersion)
{
    Scratch s ("verbalynx-updater-locked");
    s.writeProgram (s.program, "old");
    s.writeProgram (s.download, "new");

    // Held open without delete sharing, as a file still in use.
    const HANDLE lock = CreateFileW (s.program.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE (lock, INVALID_HANDLE_VALUE);

    const HANDLE updater = startUpdater (s, goneProcessId(), s.download, s.hookLibrary.getFullPathName());
    ASSERT_NE (updater, nullptr);
    // The exit code is 0 here too, so only the files show that nothing was replaced.
    EXPECT_EQ (finish (updater), 0u);
    // Released only after the updater has exited; any earlier and the replacement could succeed.
    CloseHandle (lock);

    EXPECT_TRUE (s.program.loadFileAsString().contains ("old"));
    EXPECT_TRUE (s.download.existsAsFile());
}

TEST (UpdaterProgram, WithoutArgumentsNothingHappens)
{
    Scratch s ("verbalynx-updater-bare");
    s.writeProgram (s.program, "old");
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION info {};
    std::wstring command = s.updater.getFullPathName().quoted().toWideCharPointer();
    // Started directly, because startUpdater() always adds parameters.
    ASSERT_TRUE (CreateProcessW (nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                 &startup, &info));
    CloseHandle (info.hThread);
    EXPECT_EQ (finish (info.hProcess), 0u);
    EXPECT_TRUE (s.program.existsAsFile());
}
