#pragma once

#include <juce_graphics/juce_graphics.h>

// Cuts a native window's region from an image's alpha: the union of the
// rectangles of its pixels with alpha >= 128. A null image or window, or an
// image without such pixels, leaves the window rectangular.
void setShapeFromImage (const juce::Image& image, void* nativeWindow);

// The region itself (an HRGN, owned by the caller), or nullptr when the
// image has no solid pixels.
void* regionFromAlpha (const juce::Image& image);
