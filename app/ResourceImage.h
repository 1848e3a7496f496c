#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

namespace verbalynx
{
// Resource types of the program file. Numbers are the standard types; the
// others are the custom string types of our resource script.
namespace resourceType
{
    inline const wchar_t* const dll = L"DLL";
    inline const wchar_t* const exe = L"EXE";
    inline const wchar_t* const png = L"PNG";
    inline const wchar_t* const translationFile = L"TranslationFile";
    inline const wchar_t* const rcData = reinterpret_cast<const wchar_t*> (static_cast<std::uintptr_t> (10)); // RT_RCDATA
} // namespace resourceType

// The raw bytes of a resource of the program's own module; empty when the
// resource does not exist.
juce::MemoryBlock loadResourceData (const wchar_t* type, int id);
} // namespace verbalynx
