/*
 * Turns the solid pixels of an image into a Win32 region and cuts windows to it. solidRectsOf
 * collects rectangles in picture pixels, stretchShape scales them to the window's real size,
 * regionOf unites them and cutRegion gives the result to the window. WindowShape keeps the
 * rectangles and listens to its component and to that component's current peer. Changes of bounds,
 * hierarchy, visibility and scale all meet in cutIfSizeChanged, which compares the native window
 * and its size with the last cut.
 */
#include "WindowShape.h"

#include <windows.h>

using verbalynx::ShapeRect;

namespace
{
std::vector<ShapeRect> solidRectsOf (const juce::Image& image)
{
    std::vector<ShapeRect> rects;

    if (! image.isValid())
        return rects;

    juce::RectangleList<int> solid;
    image.createSolidAreaMask (solid, 0.5f);

    for (const auto& r : solid)
        rects.push_back ({ r.getX(), r.getY(), r.getRight(), r.getBottom() });

    return rects;
}

HRGN regionOf (const std::vector<ShapeRect>& rects)
{
    // Null, not an empty region: a window given an empty region would vanish.
    if (rects.empty())
        return nullptr;

    // CombineRgn needs an existing region as its destination, so the union starts from an empty
    // one.
    HRGN result = CreateRectRgn (0, 0, 0, 0);

    for (const auto& r : rects)
    {
        HRGN piece = CreateRectRgn (r.left, r.top, r.right, r.bottom);
        CombineRgn (result, result, piece, RGN_OR);
        // The union holds its own copy of the area, so each piece is deleted in the same pass and
        // no handles pile up.
        DeleteObject (piece);
    }

    return result;
}

// The native window's real size, in the pixels its region is given in.
bool realSizeOf (HWND window, int& width, int& height)
{
    RECT r {};

    if (window == nullptr || ! GetWindowRect (window, &r))
        return false;

    width = r.right - r.left;
    height = r.bottom - r.top;
    return width > 0 && height > 0;
}

// Cuts `rects` (in a picture of the given size) stretched to the window's
// real size; false when the window has no size or nothing is solid.
bool cutRegion (HWND window, const std::vector<ShapeRect>& rects, int pictureWidth, int pictureHeight, int& width, int& height)
{
    if (! realSizeOf (window, width, height))
        return false;

    HRGN region = regionOf (verbalynx::stretchShape (rects, pictureWidth, pictureHeight, width, height));

    if (region == nullptr)
        return false;

    // The system owns the region once it is set.
    if (SetWindowRgn (window, region, TRUE) == 0)
    {
        // A refused region still belongs to us and would leak.
        DeleteObject (region);
        return false;
    }

    return true;
}
} // namespace

void* regionFromAlpha (const juce::Image& image)
{
    return regionOf (solidRectsOf (image));
}

void* regionFromAlpha (const juce::Image& image, int width, int height)
{
    if (! image.isValid())
        return nullptr;

    return regionOf (verbalynx::stretchShape (solidRectsOf (image), image.getWidth(), image.getHeight(), width, height));
}

void setShapeFromImage (const juce::Image& image, void* nativeWindow)
{
    if (nativeWindow == nullptr || ! image.isValid())
        return;

    int width = 0, height = 0;
    // A single cut: neither the result nor the size is kept, so later resizing is not followed
    // here.
    cutRegion (static_cast<HWND> (nativeWindow), solidRectsOf (image), image.getWidth(), image.getHeight(), width, height);
}

//==============================================================================
WindowShape::WindowShape (juce::Component& windowToShape)
    : window (windowToShape)
{
    window.addComponentListener (this);
    // Picks up the peer at once if the component is already on the desktop; otherwise a later
    // notification does.
    followPeer();
}

WindowShape::~WindowShape()
{
    window.removeComponentListener (this);

    // The native window may have gone since it was noted, so the pointer is checked against the
    // living peers before use.
    if (peer != nullptr && juce::ComponentPeer::isValidPeer (peer))
        peer->removeScaleFactorListener (this);
}

void WindowShape::setImage (const juce::Image& newImage)
{
    image = newImage;
    solid = solidRectsOf (image);
    // Forced, because a new picture needs a new region even when the window's size is the same.
    cutIfSizeChanged (true);
}

void WindowShape::setImageAndBounds (const juce::Image& newImage, juce::Rectangle<int> bounds)
{
    {
        // setBounds notifies componentMovedOrResized before it returns, and the flag makes that
        // call do nothing. The scope must end before the cut below, which would otherwise be held
        // back too.
        const juce::ScopedValueSetter<bool> hold (holdCuts, true);
        image = newImage;
        solid = solidRectsOf (image);
        window.setBounds (bounds);
    }

    cutIfSizeChanged (true);
}

void WindowShape::componentMovedOrResized (juce::Component&, bool, bool)
{
    cutIfSizeChanged();
}

void WindowShape::componentParentHierarchyChanged (juce::Component&)
{
    cutIfSizeChanged();
}

void WindowShape::componentVisibilityChanged (juce::Component&)
{
    cutIfSizeChanged();
}

void WindowShape::componentBeingDeleted (juce::Component&)
{
    if (peer != nullptr && juce::ComponentPeer::isValidPeer (peer))
        peer->removeScaleFactorListener (this);

    peer = nullptr;
}

void WindowShape::nativeScaleFactorChanged (double)
{
    cutIfSizeChanged();
}

// The scale of a monitor belongs to the native window: listen to the one the
// component has now.
void WindowShape::followPeer()
{
    auto* current = window.getPeer();

    // Without this return the listener would be registered again on each notification.
    if (current == peer)
        return;

    if (peer != nullptr && juce::ComponentPeer::isValidPeer (peer))
        peer->removeScaleFactorListener (this);

    peer = current;

    if (peer != nullptr)
        peer->addScaleFactorListener (this);
}

void WindowShape::cutIfSizeChanged (bool force)
{
    if (holdCuts)
        return;

    // Comes before the checks below, so the peer is followed even while there is no image or no
    // size to cut for.
    followPeer();
    const auto handle = static_cast<HWND> (window.getWindowHandle());
    int width = 0, height = 0;

    if (! image.isValid() || ! realSizeOf (handle, width, height))
        return;

    // The handle counts as well as the size: a new native window of the same size has not been cut
    // yet.
    if (! force && handle == cutWindow && width == cutWidth && height == cutHeight)
        return;

    if (cutRegion (handle, solid, image.getWidth(), image.getHeight(), width, height))
    {
        // Noted only after success, so a failed cut is tried again at the next notification. Width
        // and height are by now the values that cutRegion measured and used.
        cutWindow = handle;
        cutWidth = width;
        cutHeight = height;
    }
}
