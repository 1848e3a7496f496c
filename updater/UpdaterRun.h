#pragma once

#include <string>

// The updater's decisions, free of Windows headers and of JUCE: the updater
// program links nothing but the C runtime and two system DLLs.
namespace verbalynx::updater
{
// The fourth argument for a plain restart; matched exactly, case included.
inline constexpr const wchar_t* justRestartKeyword = L"JUST_RESTART";
inline constexpr unsigned long stillActive = 259; // STILL_ACTIVE
inline constexpr int exitPollMilliseconds = 50;
inline constexpr int deleteAttempts = 50;
inline constexpr int deleteRetryMilliseconds = 50;

// The system calls the updater makes. UpdaterSystemWin32 is the real one.
class UpdaterSystem
{
public:
    virtual ~UpdaterSystem() = default;
    // Opens the program's process for waiting; false when it is gone.
    virtual bool openProcess (unsigned long processId) = 0;
    virtual void waitForProcess() = 0;
    virtual bool processExitCode (unsigned long& code) = 0;
    virtual void closeProcess() = 0;
    virtual void sleep (int milliseconds) = 0;
    virtual bool deleteFile (const std::wstring& path) = 0;
    // Moves with write-through, so the new file is on disk before it is started.
    virtual bool moveFile (const std::wstring& from, const std::wstring& to) = 0;
    virtual void start (const std::wstring& path) = 0;
};

// A process id in decimal digits only, within 32 bits.
bool parseProcessId (const std::wstring& text, unsigned long& processId);

// One run with the program's argument vector (argv[0] the updater itself):
// "pid" "target" "running program" "JUST_RESTART" or the file to delete.
// Waits for the program to end, replaces its file for an update, and starts
// one program. Always returns 0; bad arguments change nothing.
int runUpdater (int argc, const wchar_t* const* argv, UpdaterSystem& system);
} // namespace verbalynx::updater
