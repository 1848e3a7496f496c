#pragma once

#include <functional>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace verbalynx::artwork
{
enum class FileFormat
{
    png,
    jpeg,  // opaque button faces, embedded as RCDATA
    cursor, // Windows .cur with one 32-bit image
    icon    // Windows .ico with the picture drawn at each of iconSizes
};

// The sizes of the program's icon: the shell's small and large icons at
// 100 % to 200 % and the large views of Explorer.
inline constexpr int iconSizes[] = { 16, 20, 24, 32, 40, 48, 64, 256 };

// One image of the program file: its resource number, the file the resource
// script embeds, and how to draw it.
struct Artwork
{
    int id;
    const char* fileName;
    FileFormat format;
    std::function<juce::Image()> draw;
    // For an icon: the picture at a given size (draw gives the largest).
    std::function<juce::Image (int size)> drawAtSize = {};
};

// Every image the program carries, in resource-number order.
const std::vector<Artwork>& allArtwork();

// Draws `artwork` and writes it into `folder`; false when the file cannot be
// written.
bool writeArtwork (const Artwork& artwork, const juce::File& folder);

// A Windows cursor file holding `image` (32 bits per pixel, straight alpha,
// with an AND mask for the pixels that are fully transparent).
juce::MemoryBlock encodeCursor (const juce::Image& image, int hotSpotX, int hotSpotY);

// A Windows icon file holding `images` (square, each its own size): 32 bits
// per pixel with an AND mask, the 256-pixel one as PNG as Windows expects.
juce::MemoryBlock encodeIcon (const std::vector<juce::Image>& images);

// The top-left position of the two skin buttons (close, minimise) for a skin
// of width `skinWidth` and a button of width `buttonWidth`; the program
// places them the same way.
juce::Point<int> closeButtonPosition (int skinWidth, int buttonWidth);
juce::Point<int> minimiseButtonPosition (int skinWidth, int buttonWidth);

// Where the program puts its settings window inside the skin.
juce::Rectangle<int> settingsWindowArea (int skinWidth, int skinHeight);
} // namespace verbalynx::artwork
