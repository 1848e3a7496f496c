/*
 * Finds resources in a loaded module and hands them out as raw bytes, images or drawables.
 * loadResourceImage does the work: it locates the data, notes pointer and size in the record, then
 * stops, builds a drawable or decodes a bitmap as the flags say. The other loaders set a flag on a
 * fresh record, call it and keep just the part they need.
 */
#include "ResourceImage.h"

#include <windows.h>

namespace verbalynx
{
juce::MemoryBlock loadResourceData (const wchar_t* type, int id)
{
    ResourceImage record;
    record.rawOnly = true;

    if (! loadResourceImage (id, nullptr, record, type))
        return {};

    // The block copies the bytes, so the result does not depend on the module staying loaded.
    return juce::MemoryBlock (record.data, static_cast<size_t> (record.size));
}
} // namespace verbalynx

namespace
{
// Crops an ARGB image to the bounding box of its pixels with alpha >= 128.
juce::Image trimToOpaqueArea (const juce::Image& image)
{
    juce::RectangleList<int> solid;
    image.createSolidAreaMask (solid, 0.5f);
    const auto box = solid.getBounds();

    // With no solid pixel there is no box to crop to, so the image goes back whole.
    if (box.isEmpty())
        return image;

    juce::Image cropped (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    juce::Graphics g (cropped);
    // The negative offset moves the box's corner to the origin: for a box at (3, 5) the image is
    // drawn at (-3, -5).
    g.drawImageAt (image, -box.getX(), -box.getY());
    return cropped;
}
} // namespace

bool loadResourceImage (int id, void* module, ResourceImage& record, const wchar_t* type)
{
    // The module that holds the resources is the executable (the tests link
    // the same resource object into theirs), unless the caller names one.
    const auto handle = module != nullptr ? static_cast<HMODULE> (module) : GetModuleHandleW (nullptr);
    const HRSRC resource = FindResourceW (handle, MAKEINTRESOURCEW (id), type);

    if (resource == nullptr)
        return false;

    const DWORD size = SizeofResource (handle, resource);
    // A size of 0, which is also what a failed query gives, leaves the pointer null and ends as a
    // missing resource.
    const HGLOBAL loaded = size != 0 ? LoadResource (handle, resource) : nullptr;
    const void* data = loaded != nullptr ? LockResource (loaded) : nullptr;

    if (data == nullptr)
        return false;

    record.size = static_cast<int> (size);
    record.data = data;

    if (record.rawOnly)
        return true;

    // rawOnly wins over asDrawable, and asDrawable over trim: a drawable is never cropped.
    if (record.asDrawable)
    {
        record.drawable = juce::Drawable::createFromImageData (data, size);

        if (record.drawable == nullptr)
            return false;

        const auto b = record.drawable->getDrawableBounds();
        record.bounds = std::make_unique<juce::Rectangle<int>> (static_cast<int> (b.getX()), static_cast<int> (b.getY()),
                                                                static_cast<int> (b.getWidth()), static_cast<int> (b.getHeight()));
        return true;
    }

    juce::Image decoded = juce::ImageFileFormat::loadFrom (data, size);

    if (! decoded.isValid())
        return false;

    if (record.trim && decoded.isARGB())
    {
        decoded = trimToOpaqueArea (decoded);
        // The encoded bytes no longer match the cropped pixels, so the record stops pointing at
        // them.
        record.size = 0;
        record.data = nullptr;
    }

    record.image = std::make_unique<juce::Image> (decoded);
    return true;
}

juce::Image loadImageResource (int id, const wchar_t* type, bool trim)
{
    ResourceImage record;
    record.trim = trim;
    // The dereference relies on both other flags being off: success then means that the image was
    // set.
    return loadResourceImage (id, nullptr, record, type) ? *record.image : juce::Image();
}

std::unique_ptr<juce::Drawable> loadDrawableResource (int id, const wchar_t* type)
{
    ResourceImage record;
    record.asDrawable = true;
    return loadResourceImage (id, nullptr, record, type) ? std::move (record.drawable) : nullptr;
}
