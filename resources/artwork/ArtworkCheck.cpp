// verbalynx_artwork_check <artwork folder>
//
// Reads the generated files back the way the program will use them and checks
// what the program relies on: file types, sizes, the opaque areas that the
// loader trims to, the bubble frame's tiling, and the cursor file's layout.
// Prints one line per fault; exit code 0 when there is none.
#include <iostream>

#include <juce_graphics/juce_graphics.h>

namespace
{
enum class Kind
{
    png,
    jpeg,
    cursor,
    icon
};

// One row of the table below. A width or height of -1 leaves that dimension unchecked, as for the
// bubble logo, whose width follows from the measured text.
struct Expected
{
    const char* file;
    Kind kind;
    int width, height;
    int opaqueWidth, opaqueHeight; // after trimming at alpha >= 128; 0 = not trimmed by the program
};

// The rows must agree with the file names and picture sizes the generator produces. The icon's
// size here is not compared, because checkIcon has its own list of sizes; the cursor's size is
// what checkCursor derives the whole file layout from.
const Expected expectedFiles[] = {
    { "100-program.ico", Kind::icon, 256, 256, 0, 0 },
    { "101-skin.png", Kind::png, 580, 590, 580, 590 },
    { "102-minimise-normal.jpg", Kind::jpeg, 26, 25, 0, 0 },
    { "103-minimise-over.jpg", Kind::jpeg, 26, 25, 0, 0 },
    { "104-bubble-close-over.jpg", Kind::jpeg, 26, 25, 0, 0 },
    { "105-close-normal.jpg", Kind::jpeg, 26, 25, 0, 0 },
    { "107-bubble-close-pressed.png", Kind::png, 26, 25, 0, 0 },
    { "108-keyboard.png", Kind::png, 172, 73, 0, 0 },
    { "110-swap-right.png", Kind::png, 18, 18, 0, 0 },
    { "112-product-logo.png", Kind::png, 116, 116, 0, 0 },
    { "113-tray-icon.png", Kind::png, 16, 16, 0, 0 },
    { "114-bubble-logo.png", Kind::png, -1, 37, 0, 0 },
    { "115-swap-left.png", Kind::png, 18, 18, 0, 0 },
    { "116-tray-arrow.png", Kind::png, -1, -1, 179, 338 },
    { "117-mouse.png", Kind::png, 29, 27, 0, 0 },
    { "118-minimise-pressed.png", Kind::png, 26, 25, 0, 0 },
    { "119-close-over.png", Kind::png, 26, 25, 0, 0 },
    { "120-close-pressed.png", Kind::png, 26, 25, 0, 0 },
    { "121-maker-logo.png", Kind::png, 287, 76, 0, 0 },
    { "133-update-splash.png", Kind::png, -1, -1, 0, 0 },
    { "134-bubble-frame.png", Kind::png, -1, -1, 200, 100 },
    { "190-busy.cur", Kind::cursor, 44, 27, 0, 0 },
};

// The checks return nothing; they report through fault, and main turns this count into the exit
// code.
int faults = 0;

void fault (const juce::String& file, const juce::String& text)
{
    std::cout << file << ": " << text << "\n";
    ++faults;
}

juce::Rectangle<int> opaqueArea (const juce::Image& image)
{
    // The bounds start inverted, so the first opaque pixel sets all four. If right is still -1 at
    // the end, no pixel reached alpha 128 and the area is empty.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 128)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }

    // Both ends are inclusive, hence the + 1: a single opaque pixel at (3, 5) gives a 1 x 1 area.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

// The cast to an unsigned byte matters: where char is signed, the PNG's first byte 0x89 would read
// as -119 and never match. Data shorter than the signature does not match.
bool startsWith (const juce::MemoryBlock& data, std::initializer_list<int> bytes)
{
    size_t i = 0;
    for (int b : bytes)
        if (i >= data.getSize() || (juce::uint8) data[i++] != b)
            return false;
    return true;
}

// Starts at the highest byte and shifts down to the lowest: the bytes 0x90 0x13 give 0x1390, which
// is 5008. Bytes past the end of the data count as 0, so a file cut short shows up as wrong field
// values instead of a read outside the block.
int readLE (const juce::MemoryBlock& data, size_t offset, int bytes)
{
    int value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | (offset + (size_t) i < data.getSize() ? (juce::uint8) data[offset + (size_t) i] : 0);
    return value;
}

// The bubble draws its frame by repeating the source's edge strips and centre
// in tiles of any width; that only joins without seams when every repeated
// part is the same along the direction it repeats in.
void checkFrameTiles (const juce::String& file, const juce::Image& frame)
{
    // Compares columns 17 to 183 with column 16 in the rows from y0 up to, not including, y1. The
    // fixed numbers assume the trimmed 200 x 100 frame with 16-pixel borders.
    auto sameColumns = [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = 17; x < 184; ++x)
                if (frame.getPixelAt (x, y) != frame.getPixelAt (16, y))
                    return false;
        return true;
    };
    // The same test turned by a quarter: rows 17 to 83 are compared with row 16.
    auto sameRows = [&] (int x0, int x1)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 17; y < 84; ++y)
                if (frame.getPixelAt (x, y) != frame.getPixelAt (x, 16))
                    return false;
        return true;
    };

    if (! sameColumns (0, 16) || ! sameColumns (84, 100))
        fault (file, "top or bottom edge strip changes along its length");
    if (! sameRows (0, 16) || ! sameRows (184, 200))
        fault (file, "left or right edge strip changes along its length");
    // Both tests together prove one single colour: equal columns make each row uniform, and equal
    // rows make all of these rows alike.
    if (! sameColumns (16, 84) || ! sameRows (16, 184))
        fault (file, "centre is not one plain colour");
    if (frame.getPixelAt (0, 0).getAlpha() >= 128 || frame.getPixelAt (100, 50).getAlpha() != 255)
        fault (file, "corners are not cut or the inside is not opaque");
}

void checkCursor (const Expected& expected, const juce::MemoryBlock& data)
{
    const juce::String file (expected.file);
    const int w = expected.width, h = expected.height;
    // A mask row has one bit per pixel and is padded to 32 bits. At 44 x 27 a mask row takes 8
    // bytes, so the image has 40 + 4752 + 216 = 5008 bytes and the file 5030.
    const int colourBytes = w * h * 4, maskBytes = ((w + 31) / 32) * 4 * h;
    const int imageBytes = 40 + colourBytes + maskBytes;

    // Offsets count from the start of the file: 6 bytes of directory header, a 16-byte entry, then
    // the bitmap header at 22. The colour rows therefore begin at 62.
    const struct { size_t offset; int bytes; int value; const char* field; } fields[] = {
        { 0, 2, 0, "reserved" },
        { 2, 2, 2, "type (2 = cursor)" },
        { 4, 2, 1, "image count" },
        { 6, 1, w, "entry width" },
        { 7, 1, h, "entry height" },
        { 10, 2, 0, "hot spot x" },
        { 12, 2, 0, "hot spot y" },
        { 14, 4, imageBytes, "image byte count" },
        { 18, 4, 22, "image offset" },
        { 22, 4, 40, "header size" },
        { 26, 4, w, "bitmap width" },
        { 30, 4, 2 * h, "bitmap height (colour and mask)" },
        { 34, 2, 1, "planes" },
        { 36, 2, 32, "bits per pixel" },
        { 38, 4, 0, "compression" },
    };

    if ((int) data.getSize() != 22 + imageBytes)
        fault (file, "file size " + juce::String ((int) data.getSize()) + ", expected " + juce::String (22 + imageBytes));

    for (auto& f : fields)
        if (readLE (data, f.offset, f.bytes) != f.value)
            fault (file, juce::String (f.field) + " is " + juce::String (readLE (data, f.offset, f.bytes)) + ", expected " + juce::String (f.value));

    // The hot spot is the top-left pixel: the pointer's tip must be drawn
    // there, and it must not be masked out. Rows are stored bottom-up.
    const size_t topRow = 62 + (size_t) ((h - 1) * w * 4);
    // Being bottom-up, the top row is the last one stored. For 44 x 27 the colour row starts at
    // 4638, with its first alpha byte at 4641, and the mask row starts at 5022. The mask's highest
    // bit is the leftmost pixel, and a set bit hides it.
    const size_t topMaskRow = 62 + (size_t) colourBytes + (size_t) ((h - 1) * ((w + 31) / 32) * 4);
    if (readLE (data, topRow + 3, 1) < 128 || (readLE (data, topMaskRow, 1) & 0x80) != 0)
        fault (file, "the hot spot pixel is not part of the pointer");
}
// The program's icon: every size the shell asks for, each drawn from the
// tray icon's picture; at 16 pixels exactly the tray icon.
void checkIcon (const juce::String& file, const juce::MemoryBlock& data, const juce::File& folder)
{
    // The order counts as well as the sizes, because image i in the file is compared with
    // sizes[i].
    const int sizes[] = { 16, 20, 24, 32, 40, 48, 64, 256 };
    const int count = (int) std::size (sizes);

    // Returns at once, because with another type or count the directory entries below would be
    // read from the wrong places.
    if (readLE (data, 0, 2) != 0 || readLE (data, 2, 2) != 1 || readLE (data, 4, 2) != count)
    {
        fault (file, "not an icon file with " + juce::String (count) + " images");
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        // The directory starts with 6 bytes and has 16 for each image, so the eighth entry stands
        // at 118 and the first image can begin at 134.
        const size_t entry = 6 + 16 * (size_t) i;
        const int size = sizes[i];
        const int bytes = readLE (data, entry + 8, 4), offset = readLE (data, entry + 12, 4);
        const juce::String what = file + " " + juce::String (size) + " px";

        // One byte cannot hold 256, so that size is stored as 0, which the & 0xff yields. The
        // range test must come before the image is copied out below, since offset and length are
        // taken from the file.
        if (readLE (data, entry, 1) != (size & 0xff) || readLE (data, entry + 1, 1) != (size & 0xff)
            || readLE (data, entry + 6, 2) != 32 || (size_t) offset + (size_t) bytes > data.getSize())
        {
            fault (what, "directory entry is wrong");
            continue;
        }

        const juce::MemoryBlock image (static_cast<const char*> (data.getData()) + offset, (size_t) bytes);

        // The largest image is embedded as a whole PNG file, so none of the bitmap fields tested
        // further down exist in it.
        if (size == 256)
        {
            const auto png = juce::ImageFileFormat::loadFrom (image.getData(), image.getSize());
            if (! startsWith (image, { 0x89, 'P', 'N', 'G' }) || png.getWidth() != 256 || png.getHeight() != 256)
                fault (what, "is not a 256 x 256 PNG");
            continue;
        }

        // A bitmap twice as high as wide (colour and mask), 32 bits per pixel.
        if (readLE (image, 0, 4) != 40 || readLE (image, 4, 4) != size || readLE (image, 8, 4) != 2 * size
            || readLE (image, 14, 2) != 32 || bytes != 40 + size * size * 4 + ((size + 31) / 32) * 4 * size)
        {
            fault (what, "is not a 32-bit bitmap with its mask");
            continue;
        }

        if (size == 16)
        {
            // If the tray icon cannot be loaded, the comparison is left out here; its own row in
            // the table reports that fault.
            const auto tray = juce::ImageFileFormat::loadFrom (folder.getChildFile ("113-tray-icon.png"));

            for (int y = 0; y < 16 && tray.isValid(); ++y)
                for (int x = 0; x < 16; ++x)
                {
                    // Rows bottom-up, BGRA; the colour of opaque pixels
                    // survives the PNG round trip exactly.
                    const size_t at = 40 + (size_t) (((15 - y) * 16 + x) * 4);
                    const auto c = tray.getPixelAt (x, y);

                    // Alpha has to match everywhere, but colour is compared for opaque pixels
                    // alone, and by its red byte. Partly transparent pixels can lose colour
                    // precision when they are multiplied by their alpha and divided again.
                    if (readLE (image, at + 3, 1) != c.getAlpha()
                        || (c.getAlpha() == 255 && readLE (image, at + 2, 1) != c.getRed()))
                    {
                        fault (what, "differs from the tray icon at " + juce::String (x) + "," + juce::String (y));
                        // One differing pixel is enough; going on could print up to 256 lines for
                        // the same cause.
                        return;
                    }
                }
        }
    }
}
} // namespace

int main (int argc, char* argv[])
{
    // Exit code 2 keeps a wrong call apart from 1, which means that faults were found.
    if (argc != 2)
    {
        std::cerr << "usage: verbalynx_artwork_check <artwork folder>\n";
        return 2;
    }

    // A relative argument is resolved against the working directory, and an absolute one is taken
    // as it stands.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    for (auto& expected : expectedFiles)
    {
        const juce::String file (expected.file);
        juce::MemoryBlock data;

        if (! folder.getChildFile (file).loadFileAsData (data) || data.isEmpty())
        {
            fault (file, "missing");
            continue;
        }

        if (expected.kind == Kind::cursor)
        {
            checkCursor (expected, data);
            continue;
        }

        if (expected.kind == Kind::icon)
        {
            checkIcon (file, data, folder);
            continue;
        }

        const bool isPng = startsWith (data, { 0x89, 'P', 'N', 'G' });
        const bool isJpeg = startsWith (data, { 0xff, 0xd8, 0xff });
        // Cursor and icon files have been dealt with above, so anything that is not expected to be
        // a PNG must be a JPEG here.
        if (expected.kind == Kind::png ? ! isPng : ! isJpeg)
        {
            fault (file, "wrong file type");
            continue;
        }

        const auto image = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
        if (! image.isValid())
        {
            fault (file, "does not decode");
            continue;
        }

        if ((expected.width >= 0 && image.getWidth() != expected.width) || (expected.height >= 0 && image.getHeight() != expected.height))
            fault (file, "size " + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()));

        // A width of 0 in the table means that the program does not trim this picture.
        if (expected.opaqueWidth > 0)
        {
            const auto area = opaqueArea (image);
            // The tiling check uses fixed coordinates, so it runs only once the trimmed size is
            // known to be right, and on the trimmed picture, where the frame starts at (0, 0).
            if (area.getWidth() != expected.opaqueWidth || area.getHeight() != expected.opaqueHeight)
                fault (file, "opaque area " + juce::String (area.getWidth()) + " x " + juce::String (area.getHeight()));
            else if (file.startsWith ("134"))
                checkFrameTiles (file, image.getClippedImage (area));
        }
    }

    // The skin gives the window its shape: its corners are cut away, while
    // the area of the settings window and of the buttons is solid.
    const auto skin = juce::ImageFileFormat::loadFrom (folder.getChildFile ("101-skin.png"));
    // A skin that does not load has already been reported by the loop above.
    if (skin.isValid())
    {
        for (auto corner : { juce::Point<int> (0, 0), { 579, 0 }, { 0, 589 }, { 579, 589 } })
            if (skin.getPixelAt (corner.x, corner.y).getAlpha() >= 128)
                fault ("101-skin.png", "corner " + corner.toString() + " is not transparent");

        // The first two points are opposite corners of the settings area, which starts at (44,
        // 245) and is 492 x 300. The other two are the top left of the minimise button and the
        // bottom right of the close button. Moving either in the generator means changing these
        // points.
        for (auto inside : { juce::Point<int> (44, 245), { 535, 544 }, { 512, 12 }, { 563, 36 } })
            if (skin.getPixelAt (inside.x, inside.y).getAlpha() != 255)
                fault ("101-skin.png", inside.toString() + " is not opaque");
    }

    std::cout << (faults == 0 ? "artwork: all files as expected\n" : "artwork: faults found\n");
    return faults == 0 ? 0 : 1;
}
