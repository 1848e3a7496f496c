/*
 * Loads the hook DLL, looks up its exports and forwards the flag calls to them. Loading is all or
 * nothing, so the entry pointers are either all set or all null. Each forwarding call tests its
 * pointer: without a library the setters do nothing and the queries answer false. The hook
 * procedures handed out are addresses inside the DLL, valid only while it stays loaded.
 */
#include "capture/HookLibraryModule.h"

#include "update/EmbeddedModules.h"

namespace verbalynx
{
namespace
{
template <typename Function>
Function entry (HMODULE module, const char* name)
{
    // A missing export stays null through both casts, which is what load() tests. Nothing checks
    // the signature, so Function must match the DLL's own.
    return reinterpret_cast<Function> (reinterpret_cast<void*> (GetProcAddress (module, name)));
}
} // namespace

HookLibraryModule::~HookLibraryModule()
{
    unload();
}

bool HookLibraryModule::load (const juce::File& libraryFile)
{
    // The earlier library goes first, so a failed load leaves none at all.
    unload();
    module = static_cast<HMODULE> (loadModuleFromFile (libraryFile));

    if (module == nullptr)
        return false;

    setHwndEntry = entry<hook::SetHwndFn> (module, hook::exportSetHwnd);
    copyImportantEntry = entry<hook::SetClipboardCopyImportantFn> (module, hook::exportSetClipboardCopyImportant);
    monitorEntry = entry<hook::IsMonitorPoweredOffFn> (module, hook::exportIsMonitorPoweredOff);
    aliveEntry = entry<hook::IsHookAliveFn> (module, hook::exportIsHookAlive);
    getMessageProc = entry<HOOKPROC> (module, hook::exportGetMessageProc);
    hookCbtProc = entry<HOOKPROC> (module, hook::exportHookCBTProc);

    if (setHwndEntry == nullptr || copyImportantEntry == nullptr || monitorEntry == nullptr
        || aliveEntry == nullptr || getMessageProc == nullptr || hookCbtProc == nullptr)
    {
        unload();
        return false;
    }

    return true;
}

void HookLibraryModule::unload()
{
    if (module != nullptr)
        FreeLibrary (module);

    module = nullptr;
    setHwndEntry = nullptr;
    copyImportantEntry = nullptr;
    monitorEntry = nullptr;
    aliveEntry = nullptr;
    getMessageProc = nullptr;
    hookCbtProc = nullptr;
}

void HookLibraryModule::setHwnd (HWND mainWindow, const juce::File& cursorFile)
{
    // The path text is a temporary that lives only until this call returns.
    if (setHwndEntry != nullptr)
        setHwndEntry (mainWindow, cursorFile.getFullPathName().toWideCharPointer());
}

void HookLibraryModule::setClipboardCopyImportant (bool important)
{
    if (copyImportantEntry != nullptr)
        copyImportantEntry (important ? 1 : 0);
}

void HookLibraryModule::setMonitorPoweredOff (bool off)
{
    // One export serves both directions: true with no result pointer sets the flag, while
    // monitorPoweredOff() passes a pointer and false to read it.
    if (monitorEntry != nullptr)
        monitorEntry (nullptr, true, off);
}

bool HookLibraryModule::monitorPoweredOff()
{
    bool off = false;

    if (monitorEntry != nullptr)
        monitorEntry (&off, false, false);

    return off;
}

bool HookLibraryModule::isHookAlive()
{
    bool alive = false;

    if (aliveEntry != nullptr)
        aliveEntry (&alive);

    return alive;
}
} // namespace verbalynx
