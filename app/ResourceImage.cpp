#include "ResourceImage.h"

#include <windows.h>

namespace verbalynx
{
juce::MemoryBlock loadResourceData (const wchar_t* type, int id)
{
    // The module that holds the resources is the executable (the tests link
    // the same resource object into theirs), never a DLL we happen to be in.
    const HMODULE module = GetModuleHandleW (nullptr);
    const HRSRC resource = FindResourceW (module, MAKEINTRESOURCEW (id), type);

    if (resource == nullptr)
        return {};

    const DWORD size = SizeofResource (module, resource);
    const HGLOBAL loaded = LoadResource (module, resource);
    const void* data = loaded != nullptr ? LockResource (loaded) : nullptr;

    if (data == nullptr || size == 0)
        return {};

    return juce::MemoryBlock (data, size);
}
} // namespace verbalynx
