// verbalynx_artwork <output folder> [--sheet <file.png>]
//
// Writes every image of the program into the output folder. With --sheet it
// also draws a contact sheet: each image enlarged on a checkerboard, and the
// skin and the bubble put together the way the program shows them.
#include <iostream>

#include "ArtworkGenerator.h"

using namespace verbalynx::artwork;

namespace
{
// Looks the resource number up in the table and draws the picture anew on each call, so callers
// that need it twice keep the result.
juce::Image imageOf (int id)
{
    for (auto& artwork : allArtwork())
        if (artwork.id == id)
            return artwork.draw();

    // A number missing from the table gives a null image of width and height 0, not an error.
    return {};
}

void drawChecker (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.saveState();
    // The cells are always 8 x 8, so without this clip the last column and row would spill over
    // when the area is not a multiple of 8.
    g.reduceClipRegion (area);
    for (int y = area.getY(); y < area.getBottom(); y += 8)
        for (int x = area.getX(); x < area.getRight(); x += 8)
        {
            // Cells are counted from the area's own corner, so the top-left one is light wherever
            // the area lies on the sheet.
            g.setColour (((x - area.getX()) / 8 + (y - area.getY()) / 8) % 2 == 0 ? juce::Colour (0xffcfcfcf) : juce::Colour (0xff9f9f9f));
            g.fillRect (x, y, 8, 8);
        }
    g.restoreState();
}

// The bubble's frame for a W x H bubble, tiled from the trimmed source the way
// the program does it.
juce::Image tileBubbleFrame (const juce::Image& source, int w, int h)
{
    // Finds the largest tile, at most `preferred` long, that divides the length exactly, so whole
    // tiles fill the gap between the corners with no cut or overlap. For a 300 x 150 bubble the
    // gaps are 268 and 118, giving tiles of 134 and 59, two each way. A length of 398 has no
    // larger fitting divisor than 2.
    auto tile = [] (int length, int preferred)
    {
        for (int t = preferred; t >= 1; --t)
            if (length % t == 0)
                return t;
        return 1;
    };

    juce::Image frame (juce::Image::ARGB, w, h, true);
    juce::Graphics g (frame);
    // Takes the source position first, while drawImage wants the destination first. Source and
    // destination have the same size, so nothing is ever scaled.
    auto copy = [&] (int sx, int sy, int sw, int sh, int dx, int dy)
    {
        g.drawImage (source, dx, dy, sw, sh, sx, sy, sw, sh);
    };

    // The fixed numbers assume a source of 200 x 100 with 16-pixel corners: 168 and 68 are what
    // lies between the corners, 184 and 84 where the far corners begin.
    const int tw = tile (w - 32, 168), th = tile (h - 32, 68);
    copy (0, 0, 16, 16, 0, 0);
    copy (184, 0, 16, 16, w - 16, 0);
    copy (0, 84, 16, 16, 0, h - 16);
    copy (184, 84, 16, 16, w - 16, h - 16);

    // Top and bottom edges. As a tile is at most 168 wide, reading from x = 16 never reaches the
    // right corner at 184.
    for (int i = 0; i < (w - 32) / tw; ++i)
    {
        copy (16, 0, tw, 16, 16 + i * tw, 0);
        copy (16, 84, tw, 16, 16 + i * tw, h - 16);
    }

    for (int j = 0; j < (h - 32) / th; ++j)
    {
        copy (0, 16, 16, th, 0, 16 + j * th);
        copy (184, 16, 16, th, w - 16, 16 + j * th);
    }

    // The inside is cut from the middle of the source: a 134 x 59 tile starts at (33, 21).
    for (int i = 0; i < (w - 32) / tw; ++i)
        for (int j = 0; j < (h - 32) / th; ++j)
            copy (100 - tw / 2, 50 - th / 2, tw, th, 16 + i * tw, 16 + j * th);

    return frame;
}

// Crops to the smallest box around the pixels that are at least half opaque. Fainter pixels
// outside it are dropped, so that fixed source coordinates count from the solid edge of the
// picture.
juce::Image trimmed (const juce::Image& image)
{
    juce::Rectangle<int> box;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 128)
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
    // A clipped image shares its pixels with the original; the copy makes the result independent
    // of it.
    return image.getClippedImage (box).createCopy();
}

// The main window as the program shows it, with a stand-in settings window.
juce::Image mainWindowPreview()
{
    auto skin = imageOf (101);
    juce::Image window (juce::Image::ARGB, skin.getWidth(), skin.getHeight(), true);
    juce::Graphics g (window);
    g.drawImageAt (skin, 0, 0);

    const auto close = imageOf (105);
    // Only x comes from the shared placement function; y is fixed at 12 for both buttons.
    g.drawImageAt (close, closeButtonPosition (skin.getWidth(), close.getWidth()).x, 12);
    g.drawImageAt (imageOf (102), minimiseButtonPosition (skin.getWidth(), close.getWidth()).x, 12);

    const auto settings = settingsWindowArea (skin.getWidth(), skin.getHeight());
    const juce::Colour tabs[] = { juce::Colour (235, 235, 235), juce::Colour (213, 199, 215), juce::Colour (213, 199, 215), juce::Colour (176, 186, 195) };
    const char* captions[] = { "Instructions", "Settings", "Settings II", "About" };
    for (int i = 0; i < 4; ++i)
    {
        // A step of 100 with a width of 98 leaves a 2-pixel gap between tabs. The height of 26
        // must match the strip trimmed off for the page below.
        const juce::Rectangle<int> tab (settings.getX() + i * 100, settings.getY(), 98, 26);
        g.setColour (tabs[i]);
        g.fillRect (tab);
        g.setColour (juce::Colours::black);
        g.setFont (13.0f);
        g.drawText (captions[i], tab, juce::Justification::centred);
    }
    const auto page = settings.withTrimmedTop (26);
    // The page takes the first tab's colour, so that tab appears as the open one.
    g.setColour (tabs[0]);
    g.fillRect (page);
    g.setColour (juce::Colours::black);
    g.setFont (15.0f);
    g.drawMultiLineText ("Select the words in your document.\n\nPress the Windows key on\nyour keyboard.\nThe translation of your selection\nis shown at once.\n\nThe main window opens from the\nVerbalynx in the notification area.",
                         page.getX() + 36, page.getY() + 40, 330);
    const auto keyboard = imageOf (108);
    const auto mouse = imageOf (117);
    // Both pictures keep the 36-pixel margin the text has on the left. Their heights count in text
    // lines of 17 pixels: this one starts 71 below the page top, the mouse 156.
    g.drawImageAt (keyboard, page.getRight() - 36 - keyboard.getWidth(), page.getY() + 30 + 4 * 17 - 27);
    g.drawImageAt (mouse, page.getRight() - 36 - mouse.getWidth(), page.getY() + 30 + 9 * 17 - 27);
    return window;
}

juce::Image aboutPagePreview()
{
    juce::Image page (juce::Image::ARGB, 492, 274, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (176, 186, 195));
    const auto product = imageOf (112);
    const auto maker = imageOf (121);
    // 246 is half the page width of 492, so this picture and the maker's below are centred.
    g.drawImageAt (product, 246 - product.getWidth() / 2, 20);
    g.setColour (juce::Colours::black);
    g.setFont (15.0f);
    g.drawText ("Translation of any selection, right in Windows.", 0, 140, 492, 34, juce::Justification::centred);
    g.drawImageAt (maker, 246 - maker.getWidth() / 2, 174);
    g.drawImageAt (imageOf (110), 20, 240);
    g.drawImageAt (imageOf (115), 44, 240);
    return page;
}

juce::Image bubblePreview (int w, int h, bool label)
{
    // The frame is trimmed before tiling, and everything after it is drawn straight onto the
    // returned image.
    auto frame = tileBubbleFrame (trimmed (imageOf (134)), w, h);
    juce::Graphics g (frame);
    g.drawImageAt (imageOf (114), 6, 6);
    const auto close = imageOf (105);
    g.drawImageAt (close, w - close.getWidth() - 6, 6);
    g.setColour (juce::Colours::black);
    g.setFont (17.0f);
    g.drawMultiLineText ("The translation of your selection\nappears right here.", 18, 18 + 37 + 22, w - 36);
    if (label)
    {
        g.setColour (juce::Colour (150, 96, 152));
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        // The label's strip ends 12 pixels above the bottom edge: for a height of 150 it covers
        // 123 to 138.
        g.drawText ("Original in English", 0, h - 15 - 12, w, 15, juce::Justification::centred);
    }
    return frame;
}

// Works in two passes: the first places all items in rows, the second draws them, because the
// sheet's height is known only once the last row is complete.
bool writeContactSheet (const juce::File& file)
{
    struct Item
    {
        juce::Image image;
        juce::String caption;
        int scale;
    };

    std::vector<Item> items;
    for (auto& artwork : allArtwork())
    {
        const auto image = artwork.draw();
        // Small pictures are enlarged to show their pixels: 16 wide becomes 64, 100 becomes 200,
        // and anything above 180 keeps its size.
        const int scale = image.getWidth() <= 32 ? 4 : image.getWidth() <= 180 ? 2 : 1;
        items.push_back ({ image, juce::String (artwork.id) + " " + juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()), scale });
    }
    items.push_back ({ mainWindowPreview(), "main window", 1 });
    items.push_back ({ aboutPagePreview(), "about page", 1 });
    items.push_back ({ bubblePreview (300, 150, true), "bubble 300x150", 1 });
    items.push_back ({ bubblePreview (430, 190, false), "bubble 430x190", 1 });

    const int sheetWidth = 1500;
    int x = 10, y = 10, rowHeight = 0;
    std::vector<juce::Point<int>> positions;
    for (auto& item : items)
    {
        // The extra 18 pixels hold the caption, which starts 2 below the picture and is 15 high.
        const int w = item.image.getWidth() * item.scale, h = item.image.getHeight() * item.scale + 18;
        // Starts a new row when the item would cross the right margin. The row just finished sets
        // the step down by its tallest item.
        if (x + w > sheetWidth - 10)
        {
            x = 10;
            y += rowHeight + 14;
            rowHeight = 0;
        }
        positions.push_back ({ x, y });
        x += w + 14;
        rowHeight = juce::jmax (rowHeight, h);
    }

    juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight + 10, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff505058));
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const juce::Rectangle<int> area (positions[i].x, positions[i].y, item.image.getWidth() * item.scale, item.image.getHeight() * item.scale);
        drawChecker (g, area);
        // Low quality keeps enlarged pixels as sharp blocks instead of blurring them.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (item.image, area.toFloat());
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        // A caption gets at least 120 pixels, since a picture only 64 wide would leave too little
        // room for its text.
        g.drawText (item.caption, area.getX(), area.getBottom() + 2, juce::jmax (area.getWidth(), 120), 15, juce::Justification::left);
    }

    juce::PNGImageFormat png;
    juce::FileOutputStream out (file);
    // The stream opens an existing file at its end, so it is rewound and truncated first;
    // otherwise the new PNG would follow the old data. The chain stops at the first step that
    // fails.
    return out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && png.writeImageToStream (sheet, out);
}
} // namespace

// Returns 0 on success, 1 when something cannot be created or written, and 2 for wrong arguments.
int main (int argc, char* argv[])
{
    if (argc != 2 && ! (argc == 4 && juce::String (argv[2]) == "--sheet"))
    {
        std::cerr << "usage: verbalynx_artwork <output folder> [--sheet <file.png>]\n";
        return 2;
    }

    // A relative path is resolved against the working directory; an absolute one is taken as it
    // is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory().wasOk())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // Stops at the first failure; files written before it stay in the folder.
    for (auto& artwork : allArtwork())
        if (! writeArtwork (artwork, folder))
        {
            std::cerr << "cannot write " << folder.getChildFile (artwork.fileName).getFullPathName() << "\n";
            return 1;
        }

    // The sheet comes last and draws the pictures again from the table, without reading the files
    // just written.
    if (argc == 4 && ! writeContactSheet (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3])))
    {
        std::cerr << "cannot write the contact sheet " << argv[3] << "\n";
        return 1;
    }

    return 0;
}
