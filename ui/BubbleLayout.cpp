/*
 * Computes the bubble's geometry from plain numbers and keeps no state between calls. The frame
 * plan cuts the space between fixed corners into equal tiles. Sizes build outwards from the text:
 * header, label space and margin give the content size, and the frame added to that gives the
 * window to be placed. The text-side functions go the other way, limiting or narrowing the text to
 * the room there is, so the margin and frame constants on both sides must agree.
 */
#include "BubbleLayout.h"

#include <algorithm>
#include <cmath>

namespace verbalynx
{
int frameTileSize (int span, int largest)
{
    if (span <= 0)
        return largest;

    // Counting down makes the first divisor found the largest: a span of 100 with a limit of 68
    // gives 50. A prime span above the limit falls through to 1.
    for (int size = largest; size > 1; --size)
        if (span % size == 0)
            return size;

    return 1;
}

// A 330 x 132 frame leaves spans of 298 and 100, hence tiles of 149 x 50 in 2 columns and 2 rows,
// 16 tiles in all with the corners and edges.
FrameTilePlan planBubbleFrame (int width, int height)
{
    using namespace bubbleFrame;
    constexpr int c = corner;
    constexpr int rightColumn = sourceWidth - c;   // 184
    constexpr int bottomRow = sourceHeight - c;    // 84

    FrameTilePlan plan;
    const int spanX = width - 2 * c;
    const int spanY = height - 2 * c;
    plan.tileWidth = frameTileSize (spanX, sourceWidth - 2 * c);
    plan.tileHeight = frameTileSize (spanY, sourceHeight - 2 * c);
    // A side of 32 or less has no span, so it gets no repeated tiles; below 32 the corners
    // overlap.
    plan.columns = spanX > 0 ? spanX / plan.tileWidth : 0;
    plan.rows = spanY > 0 ? spanY / plan.tileHeight : 0;

    const int tw = plan.tileWidth;
    const int th = plan.tileHeight;
    auto& tiles = plan.tiles;
    tiles.reserve (static_cast<size_t> (4 + 2 * plan.columns + 2 * plan.rows + plan.columns * plan.rows));

    tiles.push_back ({ { 0, 0, c, c }, { 0, 0, c, c } });
    tiles.push_back ({ { rightColumn, 0, c, c }, { width - c, 0, c, c } });
    tiles.push_back ({ { 0, bottomRow, c, c }, { 0, height - c, c, c } });
    tiles.push_back ({ { rightColumn, bottomRow, c, c }, { width - c, height - c, c, c } });

    for (int i = 0; i < plan.columns; ++i)
    {
        // The tile is at most as wide as the source between its corners, so this never reads into
        // the right corner.
        tiles.push_back ({ { c, 0, tw, c }, { c + i * tw, 0, tw, c } });
        tiles.push_back ({ { c, bottomRow, tw, c }, { c + i * tw, height - c, tw, c } });
    }

    for (int j = 0; j < plan.rows; ++j)
    {
        tiles.push_back ({ { 0, c, c, th }, { 0, c + j * th, c, th } });
        tiles.push_back ({ { rightColumn, c, c, th }, { width - c, c + j * th, c, th } });
    }

    // The centre is taken from the middle of the source, where it is plainest.
    const PixelRect centre { sourceWidth / 2 - tw / 2, sourceHeight / 2 - th / 2, tw, th };

    for (int i = 0; i < plan.columns; ++i)
        for (int j = 0; j < plan.rows; ++j)
            tiles.push_back ({ centre, { c + i * tw, c + j * th, tw, th } });

    return plan;
}

//==============================================================================
int bubbleSideFor (int contentSide)
{
    // A content side of 101 becomes 131, then 132.
    const int side = contentSide + 30;
    return side % 2 != 0 ? side + 1 : side;
}

BubblePlacement placeBubble (const PixelRect& workArea, int contentWidth, int contentHeight, int targetX, int targetY)
{
    const int right = workArea.x + workArea.width;
    const int bottom = workArea.y + workArea.height;

    BubblePlacement placement;
    placement.width = bubbleSideFor (contentWidth);
    placement.height = bubbleSideFor (contentHeight);
    placement.left = targetX + 9;
    placement.top = targetY + 21;

    // With a right edge at 1920, a target at 1700 and a width of 330, the sum is 2039, so the left
    // becomes 1590.
    if (targetX + placement.width + 9 > right)
        placement.left = right - placement.width;

    if (targetY + placement.height + 21 > bottom)
        placement.top = bottom - placement.height;

    // Must come after the right and bottom corrections, which can push an oversized bubble past
    // the left or top edge.
    placement.left = std::max (placement.left, workArea.x);
    placement.top = std::max (placement.top, workArea.y);
    return placement;
}

//==============================================================================
int labelWidthFor (int labelTextWidth)
{
    return std::max (labelTextWidth + 16, 200);
}

int reservedLabelSpace (int labelHeight)
{
    // Zero is still a label and reserves 20; a height of 15 reserves 23.
    return labelHeight < 0 ? 0 : std::max (20, labelHeight + 8);
}

ContentSize bubbleContentSize (float textWidth, float textHeight, int labelWidth, int headerHeight,
                               int labelHeight)
{
    // Round the text's size up, so its last pixel column and row are never clipped.
    const int layoutWidth = static_cast<int> (std::ceil (textWidth));
    const int layoutHeight = static_cast<int> (std::ceil (textHeight));

    // The 16 is the margin, 8 a side. It is added to the text's width only; labelWidth is compared
    // as it stands.
    return { std::max (layoutWidth + 16, labelWidth), layoutHeight + headerHeight + reservedLabelSpace (labelHeight) + 16 };
}

TextRoom textRoomIn (const PixelRect& workArea, int headerHeight, int labelSpace)
{
    // Allowing for the rounding keeps the bubble inside the area: a height of 600 without header
    // or label leaves 553, which grows back to 569 with the margin and to 600 with the frame.
    constexpr int frame = 31;   // 15 a side, one more when rounded up to even
    constexpr int margin = 16;  // 8 a side
    return { std::max (1, workArea.width - frame - margin),
             std::max (1, workArea.height - frame - margin - headerHeight - labelSpace) };
}

// Only the height decides about scrolling; the width is not checked against the room. A height of
// 300.2 counts as 301 and scrolls in a room of 300.
VisibleText visibleTextFor (float layoutWidth, float layoutHeight, const TextRoom& room, int scrollBarWidth)
{
    // Whole pixels, as the content size rounds them.
    if (std::ceil (layoutHeight) <= static_cast<float> (room.height))
        return { layoutWidth, layoutHeight, false };

    return { std::ceil (layoutWidth) + static_cast<float> (scrollBarWidth), static_cast<float> (room.height), true };
}

int maximumTextWidth (float fontScaleFactor, int labelTextWidth)
{
    // A hand-edited scale (huge, or not a number) must not overflow the
    // width or make the balancing run for ever: no screen is wider than this.
    // Double precision, so that e.g. 1.1 gives 504 and not 503.99997.
    constexpr double widest = 16384.0;
    const double scale = fontScaleFactor;
    // A NaN fails the comparison and counts as no magnification. A scale of 2 gives 1.5, hence
    // 720.
    const double growth = scale > 1.0 ? 1.0 + (scale - 1.0) * 0.5 : 1.0;
    // The limit is applied before the cast, since converting an infinite or huge double to int is
    // undefined.
    const int maxWidth = static_cast<int> (std::min (480.0 * growth, widest));
    return std::max (maxWidth, labelTextWidth);
}

int balancedTextWidth (int maxWidth, int leastWidth, const LineWidthsAt& layOut)
{
    int bestWidth = maxWidth;
    float bestRatio = 0.0f;

    // From 480 with a small leastWidth the trials run from 480 down to 250. If leastWidth is not
    // below maxWidth, nothing is laid out and maxWidth is returned.
    for (int trialWidth = maxWidth; trialWidth > std::max (maxWidth / 2, leastWidth); trialWidth -= 10)
    {
        const std::vector<float> lines = layOut (trialWidth);

        if (lines.size() < 2)
            return trialWidth;

        const float last = lines[lines.size() - 1];
        const float beforeLast = lines[lines.size() - 2];

        // An empty line before the last (a paragraph break) leaves nothing to
        // balance against.
        if (beforeLast <= 0.0f)
            return trialWidth;

        const float ratio = last / beforeLast;

        if (ratio > 0.9f)
            return trialWidth;

        // Strictly greater, so among equal ratios the widest trial wins. With ratios of 0.3 at
        // 480, 0.6 at 470 and nothing higher later, the result is 470.
        if (ratio > bestRatio)
        {
            bestRatio = ratio;
            bestWidth = trialWidth;
        }
    }

    return bestWidth;
}
} // namespace verbalynx
