#pragma once

#include <functional>
#include <vector>

// The geometry of the translation bubble, free of any window or font code:
// the frame's tiling, the bubble's size and place on the screen, and the
// width its text is laid out at.
namespace verbalynx
{
struct PixelRect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool operator== (const PixelRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

//==============================================================================
// The frame source image and its unscaled corners.
namespace bubbleFrame
{
    constexpr int sourceWidth = 200;
    constexpr int sourceHeight = 100;
    constexpr int corner = 16;
} // namespace bubbleFrame

// One piece of the frame: copied unscaled from `source` (in the source image)
// to `destination` (in the bubble's frame image); both are the same size.
struct FrameTile
{
    PixelRect source;
    PixelRect destination;
};

// The nine-slice plan of a frame of width x height. Edges and centre are
// repeated with tiles that divide the space between the corners exactly, so
// no tile is ever cut or stretched.
struct FrameTilePlan
{
    int tileWidth = 0, tileHeight = 0;
    int columns = 0, rows = 0;
    std::vector<FrameTile> tiles; // corners, top and bottom edges, left and right edges, centre
};

FrameTilePlan planBubbleFrame (int width, int height);

// The largest tile size not above `largest` (and at least 1) that divides
// `span` exactly; `largest` itself when the span is 0 or less.
int frameTileSize (int span, int largest);

//==============================================================================
// Where the bubble goes: the work area of the monitor that holds the target
// point, in screen coordinates.
struct BubblePlacement
{
    int left = 0, top = 0, width = 0, height = 0;
};

// The bubble's window size for a content size: 15 pixels of frame on every
// side, rounded up to even sizes.
int bubbleSideFor (int contentSide);

// Places a bubble of content size contentWidth x contentHeight at the target
// point (9, 21) right of and below it, pushed back at the work area's right
// and bottom edges, and never beyond its left and top edges either (a
// remembered position may lie off the screen, or on a monitor left of or
// above the main one). A bubble larger than the area starts at its top left.
BubblePlacement placeBubble (const PixelRect& workArea, int contentWidth, int contentHeight, int targetX, int targetY);

//==============================================================================
// The content's minimum width: room for the "Original in" line, never below 200.
int labelWidthFor (int labelTextWidth);

// The height kept free below the text for the "Original in" line: none
// without a label (labelHeight < 0), else its height plus 8, at least 20.
int reservedLabelSpace (int labelHeight);

// The content size for the text's visible part. labelHeight < 0 means no
// label (no detected language): then no space is reserved below the text.
struct ContentSize
{
    int width = 0, height = 0;
};

ContentSize bubbleContentSize (float textWidth, float textHeight, int labelWidth, int headerHeight,
                               int labelHeight);

// The most room the text may take in a bubble that is to fit in the work
// area: the area less the frame (15 pixels a side, and one more for an odd
// size), the content's margin (8 a side), the header and the label's space.
// At least one pixel each way, however small the area.
struct TextRoom
{
    int width = 0, height = 0;
};

TextRoom textRoomIn (const PixelRect& workArea, int headerHeight, int labelSpace);

// What the bubble shows of a laid-out text: all of it, or, when the text is
// taller than the room, as much as the room holds with a scroll bar beside it.
struct VisibleText
{
    float width = 0.0f, height = 0.0f;
    bool scrolls = false;
};

VisibleText visibleTextFor (float layoutWidth, float layoutHeight, const TextRoom& room, int scrollBarWidth);

// The widest the text may be laid out: 480, grown by half of any
// magnification above 1 (at most 16384), and never narrower than the label text.
int maximumTextWidth (float fontScaleFactor, int labelTextWidth);

// Lays the text out at a trial width and returns the widths of its lines,
// top to bottom.
using LineWidthsAt = std::function<std::vector<float> (int width)>;

// The width that gives the text its most even last two lines: narrows from
// maxWidth in steps of 10 while wider than both maxWidth / 2 and leastWidth,
// and stops early at a single line or a last line longer than 0.9 of the
// one before it.
int balancedTextWidth (int maxWidth, int leastWidth, const LineWidthsAt& layOut);
} // namespace verbalynx
