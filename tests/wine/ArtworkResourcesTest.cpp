#include <gtest/gtest.h>

#include <windows.h>

#include "app/ResourceImage.h"
#include "update/EmbeddedModules.h"

using namespace verbalynx;

namespace
{
enum class Mode
{
    image,
    trimmed,
    drawable
};

struct EmbeddedImage
{
    int id;
    const wchar_t* type;
    Mode mode; // as the program loads it
    int width; // -1: any
    int height;
};

const wchar_t* const png = resourceType::png;
const wchar_t* const rcData = resourceType::rcData;

const EmbeddedImage embeddedImages[] = {
    { 101, png, Mode::trimmed, 580, 590 },     // skin: the trimmed size is the window size
    { 102, rcData, Mode::drawable, 26, 25 },   // minimise, JPEG
    { 103, rcData, Mode::drawable, 26, 25 },
    { 118, png, Mode::drawable, 26, 25 },
    { 105, rcData, Mode::drawable, 26, 25 },   // close (window and bubble), JPEG
    { 119, png, Mode::drawable, 26, 25 },
    { 120, png, Mode::drawable, 26, 25 },
    { 104, rcData, Mode::drawable, 26, 25 },   // bubble close, JPEG
    { 107, png, Mode::drawable, 26, 25 },
    { 114, png, Mode::drawable, -1, 37 },      // bubble logo: its height is the header height
    { 134, png, Mode::trimmed, 200, 100 },     // bubble frame source
    { 113, png, Mode::image, 16, 16 },         // tray icon
    { 110, png, Mode::image, 18, 18 },         // swap arrows
    { 115, png, Mode::image, 18, 18 },
    { 117, png, Mode::image, 29, 27 },         // mouse
    { 108, png, Mode::image, 172, 73 },        // keyboard with the Windows key
    { 112, png, Mode::image, 116, 116 },       // product logo
    { 121, png, Mode::image, 287, 76 },        // maker logo
    { 116, png, Mode::trimmed, 179, 338 },     // notification-area arrow
    { 133, png, Mode::image, -1, -1 },         // update splash
};

class ArtworkResource : public ::testing::TestWithParam<EmbeddedImage>
{
};
} // namespace

TEST_P (ArtworkResource, LoadsWithItsSize)
{
    const auto& expected = GetParam();
    ResourceImage record;
    record.trim = expected.mode == Mode::trimmed;
    record.asDrawable = expected.mode == Mode::drawable;

    ASSERT_TRUE (loadResourceImage (expected.id, nullptr, record, expected.type));

    const auto size = expected.mode == Mode::drawable ? *record.bounds : record.image->getBounds();
    EXPECT_GT (size.getWidth(), 0);
    EXPECT_GT (size.getHeight(), 0);
    if (expected.width >= 0)
        EXPECT_EQ (size.getWidth(), expected.width);
    if (expected.height >= 0)
        EXPECT_EQ (size.getHeight(), expected.height);
}

INSTANTIATE_TEST_SUITE_P (All, ArtworkResource, ::testing::ValuesIn (embeddedImages),
                          [] (const auto& info) { return std::to_string (info.param.id); });

TEST (ArtworkResources, ButtonImagesAreNotUnderTheOtherType)
{
    // The program asks for the JPEG faces as RCDATA and the rest as "PNG";
    // the same number under the other type must not exist.
    for (int id : { 102, 103, 104, 105 })
        EXPECT_EQ (loadResourceData (png, id).getSize(), 0u) << id;
    for (int id : { 101, 107, 118, 119, 120, 134 })
        EXPECT_EQ (loadResourceData (rcData, id).getSize(), 0u) << id;
}

TEST (ArtworkResources, SkinShapesTheWindow)
{
    // The region cut at alpha 128 leaves out the rounded corners.
    const auto skin = loadImageResource (101, png, true);
    ASSERT_TRUE (skin.isValid());
    EXPECT_LT (skin.getPixelAt (0, 0).getAlpha(), 128);
    EXPECT_LT (skin.getPixelAt (skin.getWidth() - 1, skin.getHeight() - 1).getAlpha(), 128);
    EXPECT_EQ (skin.getPixelAt (skin.getWidth() / 2, skin.getHeight() / 2).getAlpha(), 255);
}

TEST (ArtworkResources, BusyCursorLoadsFromItsFile)
{
    // The way the hook library uses it: written to a .cur file, loaded by path.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("verbalynx-artwork-TWC.cur");
    ASSERT_TRUE (writeResourceToFile (rcData, 190, file));

    const auto cursor = static_cast<HCURSOR> (LoadImageW (nullptr, file.getFullPathName().toWideCharPointer(),
                                                          IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE (cursor, nullptr);

    ICONINFO info {};
    ASSERT_TRUE (GetIconInfo (cursor, &info));
    EXPECT_FALSE (info.fIcon);
    EXPECT_EQ (info.xHotspot, 0u);
    EXPECT_EQ (info.yHotspot, 0u);

    BITMAP colour {};
    ASSERT_NE (info.hbmColor, nullptr);
    ASSERT_NE (GetObjectW (info.hbmColor, sizeof (colour), &colour), 0);
    EXPECT_EQ (colour.bmWidth, 44);
    EXPECT_EQ (colour.bmHeight, 27);
    EXPECT_EQ (colour.bmBitsPixel, 32);

    DeleteObject (info.hbmColor);
    DeleteObject (info.hbmMask);
    DestroyCursor (cursor);
    file.deleteFile();
}
