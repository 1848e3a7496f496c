/*
 * Runs the updater against an in-memory fake of processes and files, and checks what it leaves
 * behind. Each updater scenario builds a FakeSystem, adjusts its switches, passes arguments
 * through run() and then reads the recorded calls, the remaining files and the program that was
 * started. The fake keeps its state between calls, so the order of deleting, moving and starting
 * decides the outcome. The last two tests cover the text side: parsing a process id, and building
 * the four quoted arguments that such a launch carries.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "updater/UpdaterCommandLine.h"
#include "updater/UpdaterRun.h"

using namespace verbalynx;
using namespace verbalynx::updater;

namespace
{
const std::wstring programFolder = L"C:\\Programs\\Verbalynx\\";
const std::wstring program = programFolder + L"Verbalynx.exe";
const std::wstring download = programFolder + L"Verbalynx_1_75.exe";
const std::wstring hookLibrary = programFolder + L"Verbalynx_hook_x32.dll";

// Files as names with contents; a locked file cannot be deleted or replaced.
struct FakeSystem : UpdaterSystem
{
    bool openProcess (unsigned long pid) override
    {
        log.push_back (L"open " + std::to_wstring (pid));
        return processExists;
    }
    void waitForProcess() override { log.push_back (L"wait"); }
    bool processExitCode (unsigned long& code) override
    {
        // False means the code could not be read at all, which differs from a successful read that
        // reports stillActive.
        if (! exitCodeReadable)
            return false;
        // The counter drops on each read: with 3, three reads report stillActive and the fourth
        // gives the final code 0.
        code = stillActivePolls-- > 0 ? stillActive : 0;
        return true;
    }
    void closeProcess() override { log.push_back (L"close"); }
    void sleep (int ms) override { slept += ms; }
    bool deleteFile (const std::wstring& path) override
    {
        // Counted before the lock check, so refused attempts are included.
        ++deleteCalls[path];
        // A lock wears off by attempts, not by time: with 3, three deletes fail and the fourth
        // removes the file.
        if (lockedFor[path] > 0)
        {
            --lockedFor[path];
            return false;
        }
        return files.erase (path) == 1;
    }
    bool moveFile (const std::wstring& from, const std::wstring& to) override
    {
        // An existing target blocks the move, so the old program must be deleted before the
        // download can take its name.
        if (! moveWorks || files.count (from) == 0 || files.count (to) == 1)
            return false;
        files[to] = files[from];
        files.erase (from);
        return true;
    }
    void start (const std::wstring& path) override
    {
        started.push_back (path);
        // The content is captured at the moment of starting, which shows whether the old or the
        // new program ran even when the path is the same.
        startedContent.push_back (files.count (path) ? files[path] : L"(missing)");
    }

    // The defaults describe an undisturbed run; a test changes just the condition it is about.
    bool processExists = true, exitCodeReadable = true, moveWorks = true;
    int stillActivePolls = 0, slept = 0;
    std::map<std::wstring, std::wstring> files { { program, L"old" }, { download, L"new" }, { hookLibrary, L"hook" } };
    std::map<std::wstring, int> lockedFor, deleteCalls;
    std::vector<std::wstring> log, started, startedContent;
};

int run (FakeSystem& system, const std::vector<std::wstring>& args)
{
    // The program name fills index 0, so the caller's arguments begin at index 1. The pointers
    // refer to the strings in args, which outlive the call.
    std::vector<const wchar_t*> argv { L"update.exe" };
    for (const auto& a : args)
        argv.push_back (a.c_str());
    return runUpdater (static_cast<int> (argv.size()), argv.data(), system);
}
} // namespace

TEST (Updater, PlainRestartWaitsAndStartsTheSameProgram)
{
    FakeSystem system;
    system.stillActivePolls = 3;
    // Both paths name the same file here, because a plain restart has nothing to replace.
    EXPECT_EQ (run (system, { L"4242", programFolder + L"Verbalynx.exe", program, L"JUST_RESTART" }), 0);

    EXPECT_EQ (system.log, (std::vector<std::wstring> { L"open 4242", L"wait", L"close" }));
    EXPECT_EQ (system.slept, 150); // polled until the exit code was final
    EXPECT_TRUE (system.deleteCalls.empty());
    EXPECT_EQ (system.started, (std::vector<std::wstring> { program }));
    EXPECT_EQ (system.files.size(), 3u);
}

TEST (Updater, UpdateReplacesTheProgramAndDeletesTheHookLibrary)
{
    FakeSystem system;
    run (system, { L"4242", download, program, hookLibrary });

    EXPECT_EQ (system.started, (std::vector<std::wstring> { program }));
    EXPECT_EQ (system.startedContent, (std::vector<std::wstring> { L"new" }));
    // Comparing the whole map proves three things at once: the download was renamed rather than
    // copied, the hook library is gone and nothing else was left.
    EXPECT_EQ (system.files, (std::map<std::wstring, std::wstring> { { program, L"new" } }));
}

TEST (Updater, Outcomes)
{
    const struct
    {
        const char* name;
        std::wstring fourth;
        bool processExists, exitCodeReadable, moveWorks;
        int lockedAttempts;           // failed deletes of the old program file
        std::wstring startedFile;
        std::wstring startedContent;
        // Counts deletes of the program path alone; those of the hook library are kept under its
        // own path.
        int deleteAttemptsOnProgram;
    } table[] = {
        { "restart, exit code unreadable: the folder's program", L"JUST_RESTART", true, false, true, 0, download, L"new", 0 },
        { "restart, process already gone", L"JUST_RESTART", false, true, true, 0, program, L"old", 0 },
        { "update, process already gone", hookLibrary, false, true, true, 0, program, L"new", 1 },
        { "update, old file locked for a moment", hookLibrary, true, true, true, 3, program, L"new", 4 },
        { "update, old file stays locked", hookLibrary, true, true, true, 1000, program, L"old", 51 },
        { "update, exit code unreadable", hookLibrary, true, false, true, 0, program, L"new", 1 },
        { "update, move fails after the delete: the new file under its own name", hookLibrary, true, true, false, 0, download, L"new", 1 },
        { "the keyword in other letters is a path", L"just_restart", true, true, true, 0, program, L"new", 1 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        FakeSystem system;
        system.processExists = row.processExists;
        system.exitCodeReadable = row.exitCodeReadable;
        system.moveWorks = row.moveWorks;
        system.lockedFor[program] = row.lockedAttempts;

        // The result is 0 even when the update could not be completed, so the outcome has to be
        // read from what was started.
        EXPECT_EQ (run (system, { L"17", download, program, row.fourth }), 0);
        EXPECT_EQ (system.started, (std::vector<std::wstring> { row.startedFile }));
        EXPECT_EQ (system.startedContent, (std::vector<std::wstring> { row.startedContent }));
        EXPECT_EQ (system.deleteCalls[program], row.deleteAttemptsOnProgram);
    }
}

TEST (Updater, LockedOldFileLeavesTheDownloadBesideIt)
{
    FakeSystem system;
    system.lockedFor[program] = 1000;
    run (system, { L"17", download, program, hookLibrary });

    EXPECT_EQ (system.files.count (download), 1u);
    EXPECT_EQ (system.files[program], L"old");
    // No exit code poll sleeps here, since stillActivePolls is 0; the whole 2450 ms comes from
    // retrying the locked file.
    EXPECT_EQ (system.slept, 49 * 50);
}

TEST (Updater, BadCommandLinesTouchNothing)
{
    // In order: no arguments, one too few, then ids that are empty, followed by letters, negative,
    // or too large for 32 bits.
    const std::vector<std::vector<std::wstring>> table = {
        {},
        { L"17", download, program },
        { L"", download, program, hookLibrary },
        { L"12abc", download, program, hookLibrary },
        { L"-5", download, program, hookLibrary },
        { L"99999999999", download, program, hookLibrary },
    };

    for (const auto& args : table)
    {
        FakeSystem system;
        EXPECT_EQ (run (system, args), 0);
        // An empty log means the arguments are rejected before any process is opened.
        EXPECT_TRUE (system.log.empty());
        EXPECT_TRUE (system.started.empty());
        EXPECT_EQ (system.files.size(), 3u);
    }
}

TEST (Updater, ProcessIds)
{
    unsigned long pid = 0;
    EXPECT_TRUE (parseProcessId (L"0", pid));
    EXPECT_EQ (pid, 0u);
    EXPECT_TRUE (parseProcessId (L"4294967295", pid));
    EXPECT_EQ (pid, 4294967295u);
    // One above the largest 32-bit value must be refused, not wrapped round to 0, which is itself
    // an accepted id.
    EXPECT_FALSE (parseProcessId (L"4294967296", pid));
    EXPECT_FALSE (parseProcessId (L" 12", pid));
}

TEST (UpdaterCommandLine, FourQuotedArguments)
{
    const struct
    {
        const char* name;
        const char* targetName;
        bool restart;
        const char* expected;
    } table[] = {
        { "plain restart", "Verbalynx", true,
          R"("4242" "C:\Program Files\Verbalynx\Verbalynx.exe" "C:\Program Files\Verbalynx\Verbalynx.exe" "JUST_RESTART")" },
        { "update", "Verbalynx_1_75", false,
          R"("4242" "C:\Program Files\Verbalynx\Verbalynx_1_75.exe" "C:\Program Files\Verbalynx\Verbalynx.exe" "C:\Program Files\Verbalynx\Verbalynx_hook_x32.dll")" },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        // The function changes the flag it is given, so it gets a copy and the const row stays
        // intact.
        bool restartRequested = row.restart;
        // The target name is joined to the running program's folder and given the .exe ending. The
        // quotes keep a path with a space, such as the one under Program Files, together as one
        // argument.
        EXPECT_EQ (updaterParametersFor (4242, "C:\\Program Files\\Verbalynx\\Verbalynx.exe", row.targetName, restartRequested),
                   juce::String (row.expected));
        // A restart request is used up by the launch that carries it.
        EXPECT_FALSE (restartRequested);
    }
}
