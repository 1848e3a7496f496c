#pragma once

namespace verbalynx
{
// The hook library's flag calls, as the capture, the keyboard hook and the
// watchdog use them. HookLibraryModule is the real one (the loaded DLL).
class HookLibrary
{
public:
    virtual ~HookLibrary() = default;

    // The next clipboard change is to be announced (or no longer).
    virtual void setClipboardCopyImportant (bool important) = 0;
    virtual void setMonitorPoweredOff (bool off) = 0;
    virtual bool monitorPoweredOff() = 0;
    // The library's alive flag, cleared by the read.
    virtual bool isHookAlive() = 0;
};
} // namespace verbalynx
