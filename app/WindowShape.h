#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/ShapeGeometry.h"

// Cuts a native window's region from an image's alpha: the union of the
// rectangles of its pixels with alpha >= 128, stretched to the window's real
// size (the system may scale a window: at 150 % a picture of 580 pixels is
// shown 870 pixels wide). A null image or window, an image without such
// pixels or a window without size leaves the window as it is.
void setShapeFromImage (const juce::Image& image, void* nativeWindow);

// The region itself (an HRGN, owned by the caller) in the image's own
// pixels, or stretched to width x height; nullptr when nothing is solid.
void* regionFromAlpha (const juce::Image& image);
void* regionFromAlpha (const juce::Image& image, int width, int height);

// Keeps a desktop component shaped like an image whatever size and scale its
// native window has: the region is cut again whenever the native window's
// real size changes (new bounds, a new native window, a monitor of another
// scale), and only then.
class WindowShape : private juce::ComponentListener,
                    private juce::ComponentPeer::ScaleFactorListener
{
public:
    explicit WindowShape (juce::Component& window);
    ~WindowShape() override;

    // The shape to keep, cut at once for the window's current size.
    void setImage (const juce::Image& image);

    // A new shape and new bounds in one step, the region cut once, for the
    // new size.
    void setImageAndBounds (const juce::Image& image, juce::Rectangle<int> bounds);

    // The native window's size the region was last cut for (0 x 0: none).
    juce::Rectangle<int> getCutSize() const noexcept { return { cutWidth, cutHeight }; }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void nativeScaleFactorChanged (double newScaleFactor) override;

    void followPeer();
    void cutIfSizeChanged (bool force = false);

    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;
    juce::Image image;
    std::vector<verbalynx::ShapeRect> solid; // the image's solid rectangles, in its own pixels
    bool holdCuts = false;
    void* cutWindow = nullptr;
    int cutWidth = 0, cutHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (WindowShape)
};
