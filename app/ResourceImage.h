#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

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

// One resource of the program file, found and optionally decoded. The caller
// sets the three flags before loading; the record owns what it decodes. The
// raw data belongs to the module and is never freed.
struct ResourceImage
{
    int size = 0;
    const void* data = nullptr;
    bool trim = false;       // crop a decoded ARGB image to its pixels with alpha >= 128
    bool asDrawable = false; // decode into a drawable (button images)
    bool rawOnly = false;    // only find and lock the data
    std::unique_ptr<juce::Image> image;
    std::unique_ptr<juce::Drawable> drawable;
    std::unique_ptr<juce::Rectangle<int>> bounds;
};

// Fills `record` from resource `id` of `type` in `module` (nullptr: the
// program file). False when the resource is missing or cannot be decoded;
// the record then keeps no data.
bool loadResourceImage (int id, void* module, ResourceImage& record, const wchar_t* type);

// The image of a resource (empty image when missing): the common case of
// loadResourceImage for callers that need nothing else.
juce::Image loadImageResource (int id, const wchar_t* type, bool trim);
std::unique_ptr<juce::Drawable> loadDrawableResource (int id, const wchar_t* type);
