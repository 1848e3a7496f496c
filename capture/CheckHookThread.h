#pragma once

#include <windows.h>

#include <functional>

#include <juce_core/juce_core.h>

#include "capture/HookWatchdog.h"
#include "capture/WindowsVersion.h"

namespace verbalynx
{
// IsWow64Process for this process: a 32-bit program on 64-bit Windows.
bool isRunningUnderWow64();
} // namespace verbalynx

// The watchdog thread: once a second a heartbeat through both hooks, and a
// restart through the updater when they stopped answering. It starts at
// construction. The destructor asks it to end and waits for it on the GUI
// thread while serving sent messages, so a heartbeat sent just then is
// answered instead of holding both threads until the thread is killed.
class CCheckHookThread : public juce::Thread,
                         private verbalynx::WatchdogPort
{
public:
    // restartProgram: sets the main window's restart request and starts the
    // updater for a plain restart; true when the updater was started.
    // probeInputThread: posts the heartbeat's probe to the input thread.
    CCheckHookThread (HWND mainWindow, verbalynx::SupervisionFlags& flags, verbalynx::HookLibrary& hookLibrary,
                      juce::PropertySet& settings, bool wow64, std::function<bool()> restartProgram,
                      std::function<void()> probeInputThread);
    ~CCheckHookThread() override;

    void run() override;

private:
    verbalynx::ForegroundProcess inspectForegroundProcess() override;
    void sendHeartbeat() override;
    bool waitForExitRequest (int milliseconds) override;
    void closeCompanion (verbalynx::WindowHandle companionWindow) override;
    bool restartProgram() override;
    void quit() override;

    HWND mainWindow;
    verbalynx::SupervisionFlags& flags;
    verbalynx::HookLibrary& hookLibrary;
    juce::PropertySet& settings;
    const bool wow64;
    const bool vista;
    std::function<bool()> restart;
    std::function<void()> probeInputThread;
    const int interval = verbalynx::hookCheckInterval;
    HANDLE finished; // set when run() is over

    JUCE_DECLARE_NON_COPYABLE (CCheckHookThread)
};
