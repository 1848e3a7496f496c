#pragma once

#include <windows.h>

#include <juce_core/juce_core.h>

#include "capture/HookLibrary.h"
#include "hooklib/HookExports.h"

namespace verbalynx
{
// The loaded hook library and its entry points.
class HookLibraryModule : public HookLibrary
{
public:
    HookLibraryModule() = default;
    ~HookLibraryModule() override;

    // Loads the library by its full path and resolves every export. A file
    // that lacks one is treated as missing: false, and nothing stays loaded.
    bool load (const juce::File& libraryFile);
    void unload();
    bool isLoaded() const { return module != nullptr; }

    // Tells the library the main window and the busy-pointer cursor file.
    void setHwnd (HWND mainWindow, const juce::File& cursorFile);

    void setClipboardCopyImportant (bool important) override;
    void setMonitorPoweredOff (bool off) override;
    bool monitorPoweredOff() override;
    bool isHookAlive() override;

    HMODULE handle() const { return module; }
    HOOKPROC messageProc() const { return getMessageProc; }
    HOOKPROC cbtProc() const { return hookCbtProc; }

private:
    HMODULE module = nullptr;
    hook::SetHwndFn setHwndEntry = nullptr;
    hook::SetClipboardCopyImportantFn copyImportantEntry = nullptr;
    hook::IsMonitorPoweredOffFn monitorEntry = nullptr;
    hook::IsHookAliveFn aliveEntry = nullptr;
    HOOKPROC getMessageProc = nullptr;
    HOOKPROC hookCbtProc = nullptr;

    JUCE_DECLARE_NON_COPYABLE (HookLibraryModule)
};
} // namespace verbalynx
