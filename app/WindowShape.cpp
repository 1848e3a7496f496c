#include "WindowShape.h"

#include <windows.h>

void* regionFromAlpha (const juce::Image& image)
{
    if (! image.isValid())
        return nullptr;

    juce::RectangleList<int> solid;
    image.createSolidAreaMask (solid, 0.5f);

    if (solid.isEmpty())
        return nullptr;

    HRGN result = CreateRectRgn (0, 0, 0, 0);

    for (const auto& r : solid)
    {
        HRGN piece = CreateRectRgn (r.getX(), r.getY(), r.getRight(), r.getBottom());
        CombineRgn (result, result, piece, RGN_OR);
        DeleteObject (piece);
    }

    return result;
}

void setShapeFromImage (const juce::Image& image, void* nativeWindow)
{
    if (nativeWindow == nullptr)
        return;

    if (HRGN region = static_cast<HRGN> (regionFromAlpha (image)))
    {
        // The system owns the region once it is set.
        if (SetWindowRgn (static_cast<HWND> (nativeWindow), region, TRUE) == 0)
            DeleteObject (region);
    }
}
