#include "updater/UpdaterRun.h"

namespace verbalynx::updater
{
bool parseProcessId (const std::wstring& text, unsigned long& processId)
{
    if (text.empty() || text.size() > 10)
        return false;

    unsigned long long value = 0;

    for (const wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return false;

        value = value * 10 + static_cast<unsigned long long> (c - L'0');
    }

    if (value > 0xFFFFFFFFull)
        return false;

    processId = static_cast<unsigned long> (value);
    return true;
}

int runUpdater (int argc, const wchar_t* const* argv, UpdaterSystem& system)
{
    unsigned long processId = 0;

    // Started by hand or with a damaged command line: touch no file.
    if (argc < 5 || ! parseProcessId (argv[1], processId))
        return 0;

    const std::wstring target = argv[2];
    const std::wstring running = argv[3];
    const std::wstring fourth = argv[4];
    const bool justRestart = fourth == justRestartKeyword;

    bool failed = false;
    const bool opened = system.openProcess (processId);

    if (opened)
    {
        system.waitForProcess();

        for (;;)
        {
            unsigned long code = 0;

            if (! system.processExitCode (code))
            {
                failed = true;
                break;
            }

            if (code != stillActive)
                break;

            system.sleep (exitPollMilliseconds);
        }

        if (! failed && ! justRestart && ! system.deleteFile (running))
            failed = true;

        system.closeProcess();
    }

    if (justRestart)
    {
        // Without a readable exit code the program may not have ended
        // cleanly; start the program folder's own file instead.
        system.start (failed ? target : running);
        return 0;
    }

    if (! opened || failed)
    {
        // The old file may still be held for a moment after its process ended.
        failed = true;

        for (int attempt = 0; attempt < deleteAttempts; ++attempt)
        {
            if (system.deleteFile (running))
            {
                failed = false;
                break;
            }

            if (attempt + 1 < deleteAttempts)
                system.sleep (deleteRetryMilliseconds);
        }
    }

    // The old hook library goes too, so the new version writes its own.
    system.deleteFile (fourth);

    if (failed)
    {
        system.start (running); // the old program, still in place
        return 0;
    }

    if (system.moveFile (target, running))
        system.start (running);
    else
        system.start (target); // the old file is gone: start the new one under its own name

    return 0;
}
} // namespace verbalynx::updater
