/*
 * Draws the program's pictures in code and encodes them as PNG, JPEG, cursor or icon files.
 * allArtwork pairs each file name with a format and a drawing function, and writeArtwork runs that
 * function, encodes the result and replaces the file. The drawing functions share one palette, one
 * pair of fonts and the product mark, while the placement functions near the end fix where the
 * skin leaves room for buttons and settings. Pictures whose outline shapes a window pass through
 * hardenAlpha as their last step, and encodeIcon builds its smaller images with encodeCursor.
 */
#include "ArtworkGenerator.h"

namespace verbalynx::artwork
{
namespace
{
// One palette for every image: the plum and lavender of the settings tabs and
// the bubble's label, with amber as the single accent.
namespace palette
{
    const juce::Colour ink { 0xff2b1d3a };
    const juce::Colour plumDark { 0xff3f2754 };
    const juce::Colour plum { 0xff6a3d7c };
    const juce::Colour violet { 0xff96609b };
    const juce::Colour lavender { 0xffd5c7d7 };
    const juce::Colour lilac { 0xffe9e0eb };
    const juce::Colour mist { 0xfff7f3f8 };
    const juce::Colour amber { 0xfff3a83b };
    const juce::Colour amberDark { 0xffdc8a22 };
    const juce::Colour white { 0xffffffff };
} // namespace palette

// The skin's size is also written into the checker's table and its corner points, so a change here
// has to be made there too.
constexpr int skinWidth = 580;
constexpr int skinHeight = 590;
// Shared by the button faces and the skin's tray, which is laid out from the same numbers.
constexpr int buttonWidth = 26;
constexpr int buttonHeight = 25;

//==============================================================================
// Text is set in DejaVu Sans, loaded from its files: the images then look the
// same on every build machine.
juce::Typeface::Ptr loadTypeface (const char* fileName)
{
    juce::MemoryBlock data;
    juce::File (ARTWORK_FONT_DIR).getChildFile (fileName).loadFileAsData (data);
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

juce::Font font (float height, bool bold)
{
    // Each typeface is loaded once, on first use, and both are loaded whichever weight is asked
    // for first.
    static const auto regular = loadTypeface ("DejaVuSans.ttf");
    static const auto heavy = loadTypeface ("DejaVuSans-Bold.ttf");
    return juce::Font (bold ? heavy : regular).withHeight (height);
}

juce::Image newImage (int width, int height)
{
    // The image starts fully transparent. The software type keeps the pixels in ordinary memory,
    // so drawing does not depend on the machine's graphics system and the functions below can
    // change pixels directly.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// The program cuts its window regions at alpha 128, so shaped images get a
// hard silhouette: no half-transparent fringe that a region would show as a
// dark or light seam.
void hardenAlpha (juce::Image& image)
{
    // Has to come after all drawing, because any later antialiased shape could bring back partly
    // transparent edge pixels.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The colour is kept and only its alpha changes: 128 becomes 255, 127 becomes fully
            // clear. An edge pixel therefore takes the full colour of the shape that touched it.
            const auto colour = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x, y, colour.getAlpha() >= 128 ? colour.withAlpha ((juce::uint8) 255)
                                                                  : juce::Colours::transparentBlack);
        }
}

// Fades the right end of a picture out, so that a cut-off section reads as
// part of something larger.
void fadeRightEdge (juce::Image& image, int fadeWidth)
{
    // fadeWidth must not exceed the image's width, or the loop would start left of the picture.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const int width = image.getWidth();

    for (int x = width - fadeWidth; x < width; ++x)
    {
        // Dividing by fadeWidth + 1 keeps the factor strictly between 0 and 1. With a width of 172
        // and a fade of 18, column 154 keeps 18/19 of its alpha and the last column 1/19, so there
        // is no visible step where the fade begins.
        const float keep = (float) (width - x) / (float) (fadeWidth + 1);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto colour = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x, y, colour.withMultipliedAlpha (keep));
        }
    }
}

void fillWithOutline (juce::Graphics& g, const juce::Path& shape, juce::Colour fill, juce::Colour outline, float outlineWidth)
{
    // A stroke lies half inside its path, so it is made twice as wide and the fill then covers the
    // inner half. A width of zero draws no outline at all.
    if (outlineWidth > 0.0f)
    {
        g.setColour (outline);
        g.strokePath (shape, juce::PathStrokeType (2.0f * outlineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // Fills the shape in the outline's colour first, so that the soft edge of the real fill
        // blends into the outline and not into whatever lies behind.
        g.fillPath (shape);
    }

    g.setColour (fill);
    g.fillPath (shape);
}

// Callers list the corners clockwise, the direction in which JUCE adds a rounded rectangle. Paths
// are filled by the non-zero winding rule, so a triangle running the other way would cut a hole
// where it overlaps the bubble it is joined to.
void addTriangle (juce::Path& path, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    path.startNewSubPath (a);
    path.lineTo (b);
    path.lineTo (c);
    path.closeSubPath();
}

//==============================================================================
// The Chinese character for "writing", drawn as four strokes so that it needs
// no font: the second script of the translator's mark.
void drawWenCharacter (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour, float strokeWidth)
{
    // Coordinates are fractions of the box, (0, 0) being its top left, so the character scales
    // with the mark.
    auto at = [box] (float x, float y) { return box.getRelativePoint (x, y); };
    juce::Path strokes;

    // The four strokes are the dot, the bar, and the two curves that cross below it. They go into
    // one path and are stroked once, so the crossing is not painted twice.
    strokes.startNewSubPath (at (0.44f, 0.00f));
    strokes.lineTo (at (0.54f, 0.13f));

    strokes.startNewSubPath (at (0.04f, 0.29f));
    strokes.lineTo (at (0.96f, 0.29f));

    strokes.startNewSubPath (at (0.70f, 0.36f));
    strokes.quadraticTo (at (0.58f, 0.78f), at (0.06f, 0.98f));

    strokes.startNewSubPath (at (0.27f, 0.36f));
    strokes.quadraticTo (at (0.42f, 0.78f), at (0.96f, 0.96f));

    g.setColour (colour);
    g.strokePath (strokes, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// What may differ between uses of the mark. The outline should match the background the mark
// stands on: white on the cards, the bubble's own colour in the bubble logo.
struct MarkStyle
{
    juce::Colour outline = palette::white;
    bool secondScript = true; // the character in the amber bubble; too small to read below ~30 px
};

// The product mark: a plum speech bubble with a lynx's ears and a Latin "A",
// answered by an amber bubble with a Chinese character.
void drawMark (juce::Graphics& g, juce::Rectangle<float> area, MarkStyle style = {})
{
    // The mark is laid out in a unit square scaled by the shorter side and centred in the area, so
    // an oblong area leaves space at two sides instead of stretching it.
    const float s = juce::jmin (area.getWidth(), area.getHeight());
    const auto origin = area.getCentre() - juce::Point<float> (s, s) * 0.5f;
    auto at = [origin, s] (float x, float y) { return origin + juce::Point<float> (x, y) * s; };
    auto box = [origin, s] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h) * s + origin; };
    const float outline = s * 0.035f;

    // The amber bubble goes first because the plum one partly covers it. Its visible part runs
    // from about x 0.62 to 0.97, which is why the character's box spans 0.655 to 0.935 and is not
    // centred in the bubble.
    juce::Path answer;
    answer.addRoundedRectangle (box (0.37f, 0.37f, 0.60f, 0.45f), s * 0.13f);
    addTriangle (answer, at (0.70f, 0.80f), at (0.87f, 0.80f), at (0.93f, 0.97f));
    fillWithOutline (g, answer, palette::amber, style.outline, outline);

    if (style.secondScript)
        drawWenCharacter (g, box (0.655f, 0.445f, 0.28f, 0.30f), palette::ink, s * 0.045f);

    // Bubble, tail and both ears form one path, so the outline runs round the whole silhouette;
    // the lines it leaves where the parts overlap are covered by the fill that follows.
    juce::Path question;
    question.addRoundedRectangle (box (0.03f, 0.20f, 0.59f, 0.48f), s * 0.13f);
    addTriangle (question, at (0.13f, 0.66f), at (0.30f, 0.66f), at (0.10f, 0.85f));
    addTriangle (question, at (0.07f, 0.28f), at (0.13f, 0.02f), at (0.30f, 0.22f));
    addTriangle (question, at (0.35f, 0.22f), at (0.52f, 0.02f), at (0.58f, 0.28f));
    g.setGradientFill (juce::ColourGradient (palette::violet, at (0.0f, 0.0f), palette::plum, at (0.3f, 0.7f), false));
    g.setColour (style.outline);
    g.strokePath (question, juce::PathStrokeType (2.0f * outline, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setGradientFill (juce::ColourGradient (palette::violet, at (0.1f, 0.05f), palette::plum, at (0.35f, 0.65f), false));
    g.fillPath (question);

    // Inner ears, and the tufts that make the ears a lynx's.
    juce::Path innerEars;
    addTriangle (innerEars, at (0.12f, 0.23f), at (0.14f, 0.10f), at (0.23f, 0.21f));
    addTriangle (innerEars, at (0.42f, 0.21f), at (0.51f, 0.10f), at (0.53f, 0.23f));
    g.setColour (palette::lavender.withAlpha (0.75f));
    g.fillPath (innerEars);

    // The tuft line is s * 0.025 wide, which is 0.75 pixels at 30; thinner lines would only blur
    // the ears. The tufts end slightly above the unit square, so an image that fits the mark
    // tightly cuts their tips.
    if (s >= 30.0f)
    {
        juce::Path tufts;
        tufts.startNewSubPath (at (0.13f, 0.04f));
        tufts.quadraticTo (at (0.13f, 0.0f), at (0.11f, -0.02f));
        tufts.startNewSubPath (at (0.52f, 0.04f));
        tufts.quadraticTo (at (0.52f, 0.0f), at (0.54f, -0.02f));
        g.setColour (palette::plumDark);
        g.strokePath (tufts, juce::PathStrokeType (s * 0.025f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (palette::white);
    // The letter's height follows the mark's size, so the proportions hold from the 37-pixel
    // bubble logo up to the skin's card.
    g.setFont (font (s * 0.38f, true));
    g.drawText ("A", box (0.03f, 0.21f, 0.59f, 0.46f), juce::Justification::centred, false);
}

// The mark on a white card with a soft shadow, as it stands on the plum
// headers of the main window and the splash.
void drawLogoCard (juce::Graphics& g, juce::Rectangle<float> card)
{
    juce::Path shape;
    shape.addRoundedRectangle (card, card.getWidth() * 0.2f);
    // The shadow comes before the card, which then hides all of it except the part that spreads
    // beyond the edge.
    juce::DropShadow (palette::ink.withAlpha (0.5f), 14, { 0, 4 }).drawForPath (g, shape);
    g.setColour (palette::white);
    g.fillPath (shape);
    // The margin is 12 percent of the card's width on each side: a 116-pixel card leaves a mark of
    // about 88 pixels.
    drawMark (g, card.reduced (card.getWidth() * 0.12f));
}

//==============================================================================
enum class ButtonGlyph
{
    close,
    minimise
};

enum class ButtonState
{
    normal,
    over,
    pressed
};

// The window and bubble buttons: a glyph on the mist colour that both the
// skin's button tray and the bubble's inside share, so the opaque JPEG faces
// sit in either without a visible edge.
juce::Image drawButton (ButtonGlyph glyph, ButtonState state)
{
    auto image = newImage (buttonWidth, buttonHeight);
    juce::Graphics g (image);
    // Fills the whole image, so no pixel is transparent; JPEG stores no alpha, and these faces are
    // saved in both formats.
    g.fillAll (palette::mist);

    // A pressed button moves down by 0.6 pixels as feedback. The 21-pixel circle then ends at
    // 23.6, still inside the height of 25.
    const auto centre = juce::Point<float> (buttonWidth * 0.5f, buttonHeight * 0.5f + (state == ButtonState::pressed ? 0.6f : 0.0f));
    const auto circle = juce::Rectangle<float> (21.0f, 21.0f).withCentre (centre);
    juce::Colour glyphColour = palette::plum;

    if (state == ButtonState::normal)
    {
        g.setColour (palette::lavender);
        // Pulled in by half the line's width, so that the ring has the same outer size as the
        // filled circle of the other two states and the button does not seem to grow under the
        // pointer.
        g.drawEllipse (circle.reduced (0.5f), 1.0f);
    }
    else
    {
        const auto face = state == ButtonState::over ? palette::violet : palette::plumDark;
        g.setGradientFill (juce::ColourGradient (face.brighter (0.15f), circle.getTopLeft(), face, circle.getBottomLeft(), false));
        g.fillEllipse (circle);
        glyphColour = palette::white;
    }

    juce::Path path;

    // Both glyphs are placed relative to the shifted centre, so they move with the circle when it
    // is pressed. The minimise bar sits 3.5 pixels below the centre.
    if (glyph == ButtonGlyph::close)
    {
        const float r = 4.2f;
        path.startNewSubPath (centre + juce::Point<float> (-r, -r));
        path.lineTo (centre + juce::Point<float> (r, r));
        path.startNewSubPath (centre + juce::Point<float> (r, -r));
        path.lineTo (centre + juce::Point<float> (-r, r));
    }
    else
    {
        path.startNewSubPath (centre + juce::Point<float> (-4.5f, 3.5f));
        path.lineTo (centre + juce::Point<float> (4.5f, 3.5f));
    }

    g.setColour (glyphColour);
    g.strokePath (path, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

//==============================================================================
juce::Path skinOutline (float inset)
{
    juce::Path outline;
    // The radius shrinks with the inset, 26 to 24 for an inset of 2, which keeps inner and outer
    // corners concentric and the border equally wide all round.
    outline.addRoundedRectangle (juce::Rectangle<float> ((float) skinWidth, (float) skinHeight).reduced (inset), 26.0f - inset);
    return outline;
}

juce::Image drawSkin()
{
    auto image = newImage (skinWidth, skinHeight);
    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();
    // Gives 492 x 300 pixels at (44, 245) for the 580 x 590 skin.
    const auto settings = settingsWindowArea (skinWidth, skinHeight).toFloat();

    // The whole shape is filled dark first. The clip set next keeps later drawing 2 pixels inside
    // it, and what remains uncovered is the border.
    g.setColour (palette::ink);
    g.fillPath (skinOutline (0.0f));

    g.saveState();
    g.reduceClipRegion (skinOutline (2.0f));

    g.setGradientFill (juce::ColourGradient (palette::lilac, 0.0f, 200.0f, palette::lavender, 0.0f, bounds.getBottom(), false));
    g.fillRect (bounds);

    // The header: a plum band whose lower edge dips gently towards the middle.
    juce::Path header;
    header.startNewSubPath (0.0f, 0.0f);
    header.lineTo ((float) skinWidth, 0.0f);
    header.lineTo ((float) skinWidth, 196.0f);
    // The control point is not on the curve: between ends at 196 and a control height of 236, the
    // lowest point in the middle is at 216.
    header.quadraticTo ((float) skinWidth * 0.5f, 236.0f, 0.0f, 196.0f);
    header.closeSubPath();

    // The same shape is drawn in amber 4 pixels lower and then covered by the plum one, which
    // leaves an amber line along the curved edge.
    g.setColour (palette::amber);
    g.fillPath (header, juce::AffineTransform::translation (0.0f, 4.0f));
    g.setGradientFill (juce::ColourGradient (palette::plum, 0.0f, 0.0f, palette::plumDark, (float) skinWidth, 220.0f, false));
    g.fillPath (header);

    // A soft light behind the logo.
    g.setGradientFill (juce::ColourGradient (palette::violet.withAlpha (0.45f), 100.0f, 110.0f,
                                             palette::violet.withAlpha (0.0f), 330.0f, 110.0f, true));
    // Filling the header path again confines the light to the band; the radial gradient has faded
    // to nothing 230 pixels from its centre.
    g.fillPath (header);

    drawLogoCard (g, { 44.0f, 52.0f, 116.0f, 116.0f });

    g.setColour (palette::white);
    g.setFont (font (54.0f, true));
    g.drawText ("Verbalynx", juce::Rectangle<float> (182.0f, 70.0f, 360.0f, 66.0f), juce::Justification::centredLeft, false);
    g.setColour (palette::amber);
    g.fillRoundedRectangle ({ 185.0f, 138.0f, 64.0f, 5.0f }, 2.5f);

    // The tray behind the close and minimise buttons, in the buttons' own colour.
    const auto closeAt = closeButtonPosition (skinWidth, buttonWidth).toFloat();
    const auto minimiseAt = minimiseButtonPosition (skinWidth, buttonWidth).toFloat();
    // The rectangle spans from the minimise button's top left to the close button's bottom right,
    // (512, 12) to (564, 37), and is then widened to leave a margin round both. Because it is
    // derived from the two placement functions, it follows the buttons if they move.
    const auto tray = juce::Rectangle<float> (minimiseAt, closeAt + juce::Point<float> ((float) buttonWidth, (float) buttonHeight)).expanded (6.0f, 5.0f);
    g.setColour (palette::ink.withAlpha (0.35f));
    g.fillRoundedRectangle (tray.translated (0.0f, 1.5f), 11.0f);
    g.setColour (palette::mist);
    g.fillRoundedRectangle (tray, 11.0f);

    // A calm well for the settings window, which covers its inside.
    juce::DropShadow (palette::ink.withAlpha (0.30f), 10, { 0, 3 }).drawForRectangle (g, settings.toNearestInt());
    // Drawn 4 pixels larger than the settings area, so a violet frame stays visible round the
    // plain fill on top and also once the settings window covers that fill.
    g.setColour (palette::violet.withAlpha (0.55f));
    g.fillRoundedRectangle (settings.expanded (4.0f), 7.0f);
    g.setColour (palette::mist);
    g.fillRect (settings);

    // Three dots under the well: the bubble's "still talking" sign.
    for (int i = -1; i <= 1; ++i)
    {
        g.setColour (i == 0 ? palette::amber : palette::violet.withAlpha (0.7f));
        // The dots are centred at x 274, 290 and 306. At y 568 they stand between the well's
        // frame, which ends at 549, and the skin's lower edge at 590.
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ skinWidth * 0.5f + (float) i * 16.0f, 568.0f }));
    }

    g.restoreState();
    // Comes last, so the rounded corners get the clean cut that the checker tests at the four
    // corner pixels. The inside is not affected, as the first fill made it opaque.
    hardenAlpha (image);
    return image;
}

//==============================================================================
// The nine-slice source of the bubble: a border and a plum top line in the
// outer 16 pixels, one plain colour inside, so any tiling joins seamlessly.
juce::Image drawBubbleFrame()
{
    constexpr float margin = 2.0f; // transparent border that the loader trims away
    // 204 x 104 pixels, of which the frame takes exactly 200 x 100 after trimming. The checker
    // demands that size, because the slices are cut at fixed positions.
    auto image = newImage (200 + 2 * (int) margin, 100 + 2 * (int) margin);
    juce::Graphics g (image);
    const auto frame = juce::Rectangle<float> (margin, margin, 200.0f, 100.0f);

    juce::Path outline;
    // The radius of 12 stays within the 16-pixel corner slices. A larger one than 16 would reach
    // into the strips that are repeated.
    outline.addRoundedRectangle (frame, 12.0f);
    g.setColour (palette::plum);
    g.fillPath (outline);

    juce::Path inside;
    inside.addRoundedRectangle (frame.reduced (2.0f), 10.0f);
    g.setColour (palette::mist);
    g.fillPath (inside);

    g.saveState();
    // The clip makes the top line follow the rounded inner corners. It also hides the first 2 of
    // the band's 4 pixels, which lie under the border.
    g.reduceClipRegion (inside);
    g.setGradientFill (juce::ColourGradient (palette::violet, 0.0f, margin, palette::plum, 0.0f, margin + 4.0f, false));
    g.fillRect (frame.withHeight (4.0f));
    g.setColour (palette::amber);
    // In trimmed coordinates the amber line ends at 5.5, well inside the 16-pixel top strip. It
    // runs the full length, so the strip looks the same in each column.
    g.fillRect (frame.withY (margin + 4.0f).withHeight (1.5f));
    g.restoreState();

    hardenAlpha (image);
    return image;
}

// The bubble's logo and drag handle: the mark and the name; its height is
// the bubble's header height.
juce::Image drawBubbleLogo()
{
    constexpr int height = 37;
    const auto nameFont = font (15.0f, true);
    const float nameWidth = nameFont.getStringWidthFloat ("Verbalynx");
    // The width is the mark, a gap of 5, the name rounded up to whole pixels and 2 spare pixels so
    // that the last letter is not cut. It depends on the font's measurements, so the checker
    // leaves it open.
    auto image = newImage (height + 5 + (int) std::ceil (nameWidth) + 2, height);
    juce::Graphics g (image);

    // The mark's outline has the colour of the bubble's inside, where it reads as a gap between
    // the two speech bubbles and not as a white rim.
    drawMark (g, { 0.0f, 0.0f, (float) height, (float) height }, { palette::mist, true });
    g.setColour (palette::plum);
    g.setFont (nameFont);
    g.drawText ("Verbalynx", juce::Rectangle<float> (height + 5.0f, 0.0f, nameWidth + 2.0f, (float) height), juce::Justification::centredLeft, false);
    return image;
}

// The mark redrawn on the 16-pixel grid: at this size the scaled mark turns
// to mush, so the shapes sit on whole pixels and the "A" is two strokes.
// The program's icon is the same drawing at larger sizes.
juce::Image drawTrayIcon (int size)
{
    auto image = newImage (size, size);
    juce::Graphics g (image);
    // All coordinates below are in units of a 16 x 16 grid. At size 16 the scale is 1 and the
    // shapes meet the pixels as planned; at 256 each unit covers 16 pixels.
    g.addTransform (juce::AffineTransform::scale ((float) size / 16.0f));

    juce::Path answer;
    answer.addRoundedRectangle (juce::Rectangle<float> (6.0f, 7.0f, 10.0f, 7.0f), 2.5f);
    addTriangle (answer, { 11.0f, 13.0f }, { 14.0f, 13.0f }, { 15.0f, 16.0f });
    g.setColour (palette::amber);
    g.fillPath (answer);

    juce::Path question;
    question.addRoundedRectangle (juce::Rectangle<float> (0.0f, 3.0f, 11.0f, 9.0f), 2.5f);
    addTriangle (question, { 1.5f, 11.0f }, { 5.0f, 11.0f }, { 1.0f, 15.0f });
    addTriangle (question, { 0.5f, 4.0f }, { 1.5f, 0.0f }, { 4.5f, 3.5f });
    addTriangle (question, { 6.5f, 3.5f }, { 9.5f, 0.0f }, { 10.5f, 4.0f });
    g.setColour (palette::white);
    // Half of this one-unit line lies outside the shape, and the plum fill covers the inner half.
    // The remaining half-unit white rim separates the plum bubble from the amber one and from a
    // dark taskbar.
    g.strokePath (question, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved));
    g.setColour (palette::plum);
    g.fillPath (question);

    juce::Path letter;
    letter.startNewSubPath (3.0f, 10.0f);
    letter.lineTo (5.5f, 4.8f);
    letter.lineTo (8.0f, 10.0f);
    letter.startNewSubPath (4.2f, 8.2f);
    letter.lineTo (6.8f, 8.2f);
    g.setColour (palette::white);
    g.strokePath (letter, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    return image;
}

//==============================================================================
juce::Image drawSwapArrow (bool pointingRight)
{
    auto image = newImage (18, 18);
    juce::Graphics g (image);

    // Mirrors x to 18 - x, so the tip at 13 lands at 5 and both arrows come from the same drawing.
    // The shading runs only from top to bottom and therefore looks the same in both.
    if (! pointingRight)
        g.addTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (18.0f, 0.0f));

    const auto circle = juce::Rectangle<float> (0.5f, 0.5f, 17.0f, 17.0f);
    g.setGradientFill (juce::ColourGradient (palette::violet, 0.0f, 0.0f, palette::plum, 0.0f, 18.0f, false));
    g.fillEllipse (circle);

    juce::Path arrow;
    arrow.startNewSubPath (4.5f, 9.0f);
    arrow.lineTo (12.8f, 9.0f);
    // The head is one open line through the tip, which gives the tip a rounded joint; the shaft
    // stops just short of it at 12.8.
    arrow.startNewSubPath (9.3f, 5.3f);
    arrow.lineTo (13.0f, 9.0f);
    arrow.lineTo (9.3f, 12.7f);
    g.setColour (palette::white);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// A mouse with its left button lit: "click the icon".
juce::Image drawMouse()
{
    auto image = newImage (29, 27);
    juce::Graphics g (image);
    const auto body = juce::Rectangle<float> (2.0f, 4.0f, 17.0f, 22.0f);

    juce::Path cord;
    // The cord starts half a pixel below the top of the body and is drawn first, so the shell
    // hides its end.
    cord.startNewSubPath (10.5f, 4.5f);
    cord.cubicTo (10.5f, 1.0f, 16.0f, 0.8f, 19.0f, 3.0f);
    cord.cubicTo (22.0f, 5.2f, 25.0f, 5.0f, 28.5f, 2.5f);
    g.setColour (palette::ink.withAlpha (0.8f));
    g.strokePath (cord, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path shell;
    shell.addRoundedRectangle (body, 8.5f);
    g.setGradientFill (juce::ColourGradient (palette::white, body.getTopLeft(), palette::lavender, body.getBottomRight(), false));
    g.fillPath (shell);

    g.saveState();
    // Clipping to the shell rounds the lit button's outer corner without a separate path for it.
    // The state is restored afterwards, because the outline that follows has to draw half its
    // width outside the shell.
    g.reduceClipRegion (shell);
    g.setGradientFill (juce::ColourGradient (palette::violet, body.getTopLeft(), palette::plum, { body.getX(), 12.0f }, false));
    g.fillRect (juce::Rectangle<float> (body.getX(), body.getY(), body.getWidth() * 0.5f, 8.5f));
    g.restoreState();

    g.setColour (palette::ink);
    g.strokePath (shell, juce::PathStrokeType (1.2f));
    // The dividing lines are at y 12.5 and at the body's middle, x 10.5, exactly where the lit
    // rectangle ends, and they cover its edges.
    g.drawLine (body.getX(), 12.5f, body.getRight(), 12.5f, 1.0f);
    g.drawLine (body.getCentreX(), body.getY(), body.getCentreX(), 12.5f, 1.0f);
    return image;
}

//==============================================================================
// A corner of a keyboard with the Windows key lit.
juce::Image drawKeyboard()
{
    auto image = newImage (172, 73);
    juce::Graphics g (image);

    // The case is 200 wide in a picture of 172, so its right side is cut off on purpose; the fade
    // at the end turns that cut into a soft edge.
    const auto case_ = juce::Rectangle<float> (0.5f, 0.5f, 200.0f, 72.0f);
    g.setGradientFill (juce::ColourGradient (palette::lilac, 0.0f, 0.0f, palette::lavender, 0.0f, 73.0f, false));
    g.fillRoundedRectangle (case_, 9.0f);
    g.setColour (palette::ink.withAlpha (0.55f));
    g.drawRoundedRectangle (case_, 9.0f, 1.0f);

    struct Key
    {
        float x, y, width;
        const char* label;
        bool windows;
    };

    const float rowHeight = 28.0f;
    // Positions are in pixels, with gaps of 3 between neighbouring keys. The V key and the space
    // bar reach past the picture's right edge, which makes the keyboard seem to go on.
    const Key keys[] = {
        { 6.0f, 6.0f, 47.0f, "Shift", false },
        { 56.0f, 6.0f, 28.0f, "Z", false },
        { 87.0f, 6.0f, 28.0f, "X", false },
        { 118.0f, 6.0f, 28.0f, "C", false },
        { 149.0f, 6.0f, 28.0f, "V", false },
        { 6.0f, 38.0f, 38.0f, "Ctrl", false },
        { 47.0f, 38.0f, 36.0f, "", true },
        { 86.0f, 38.0f, 34.0f, "Alt", false },
        { 123.0f, 38.0f, 80.0f, "", false },
    };

    for (auto& key : keys)
    {
        const juce::Rectangle<float> area (key.x, key.y, key.width, rowHeight);
        // The face leaves 3 pixels of the darker key below it uncovered, which gives the key its
        // raised look.
        const auto face = area.withTrimmedBottom (3.0f).reduced (1.0f, 0.0f);
        const auto top = key.windows ? palette::violet : palette::white;
        const auto bottom = key.windows ? palette::plum : palette::mist.darker (0.04f);

        if (key.windows)
        {
            g.setColour (palette::amber);
            // The ring is centred 1.5 pixels outside the key and 2 wide, so it reaches 2.5 pixels
            // out and fits the 3-pixel gap without touching the neighbours.
            g.drawRoundedRectangle (area.expanded (1.5f), 6.5f, 2.0f);
        }

        g.setColour (key.windows ? palette::plumDark : palette::lavender.darker (0.25f));
        g.fillRoundedRectangle (area, 5.0f);
        g.setGradientFill (juce::ColourGradient (top, face.getTopLeft(), bottom, face.getBottomLeft(), false));
        g.fillRoundedRectangle (face, 4.5f);

        if (key.windows)
        {
            // The four panes of the Windows logo.
            const auto logo = juce::Rectangle<float> (13.0f, 13.0f).withCentre (face.getCentre());
            // Two panes of 6 and a gap of 1 make up the 13-pixel logo. i % 2 selects the column
            // and i / 2 the row.
            const float pane = 6.0f;
            g.setColour (palette::white);
            for (int i = 0; i < 4; ++i)
                g.fillRect (logo.getX() + (float) (i % 2) * (pane + 1.0f), logo.getY() + (float) (i / 2) * (pane + 1.0f), pane, pane);
        }
        else
        {
            g.setColour (palette::ink);
            g.setFont (font (10.5f, false));
            g.drawText (key.label, face.reduced (4.0f, 2.0f), juce::Justification::topLeft, false);
        }
    }

    // Has to follow the drawing, since it scales the alpha of finished pixels; anything drawn
    // later would keep its hard edge.
    fadeRightEdge (image, 18);
    return image;
}

//==============================================================================
juce::Image drawProductLogo()
{
    auto image = newImage (116, 116);
    juce::Graphics g (image);
    // The picture is not hardened, so the card's corners keep their smooth, partly transparent
    // edge.
    const auto card = juce::Rectangle<float> (0.5f, 0.5f, 115.0f, 115.0f);

    g.setColour (palette::white);
    g.fillRoundedRectangle (card, 18.0f);
    g.setColour (palette::lavender);
    g.drawRoundedRectangle (card.reduced (0.5f), 17.5f, 1.5f);

    // 68 pixels wide at x 24, which centres the mark in the 116-pixel card; the name and the line
    // below it follow from y 77.
    drawMark (g, { 24.0f, 8.0f, 68.0f, 68.0f });

    g.setColour (palette::plum);
    g.setFont (font (18.0f, true));
    g.drawText ("Verbalynx", juce::Rectangle<float> (0.0f, 77.0f, 116.0f, 20.0f), juce::Justification::centred, false);
    g.setColour (palette::violet);
    g.setFont (font (9.5f, false));
    g.drawText ("verbalynx.example", juce::Rectangle<float> (0.0f, 97.0f, 116.0f, 12.0f), juce::Justification::centred, false);
    return image;
}

juce::Image drawMakerLogo()
{
    auto image = newImage (287, 76);
    juce::Graphics g (image);

    // A diamond with a Z cut into it.
    juce::Path diamond;
    diamond.addRoundedRectangle (juce::Rectangle<float> (48.0f, 48.0f).withCentre ({ 38.0f, 38.0f }), 9.0f);
    // Turned by 45 degrees about its own centre, the 48-pixel square reaches about 30 pixels from
    // (38, 38) with its corners rounded, so it fits the height of 76 and ends well before the text
    // at 84.
    diamond.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 0.25f, 38.0f, 38.0f));
    g.setGradientFill (juce::ColourGradient (palette::plum, 10.0f, 4.0f, palette::plumDark, 66.0f, 72.0f, false));
    g.fillPath (diamond);

    juce::Path zed;
    zed.startNewSubPath (27.0f, 27.0f);
    zed.lineTo (49.0f, 27.0f);
    zed.lineTo (27.0f, 49.0f);
    zed.lineTo (49.0f, 49.0f);
    g.setColour (palette::amber);
    // Mitred joints keep the Z's corners sharp, and square ends lengthen the two free ends by half
    // the line's width, so that they look as heavy as the corners.
    g.strokePath (zed, juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    g.setColour (palette::ink);
    g.setFont (font (40.0f, true));
    g.drawText ("Zandorix", juce::Rectangle<float> (84.0f, 6.0f, 203.0f, 46.0f), juce::Justification::centredLeft, false);

    g.setColour (palette::plum);
    // The extra kerning adds 0.45 of the font's height between letters, to spread the small line
    // below the name.
    g.setFont (font (12.0f, false).withExtraKerningFactor (0.45f));
    g.drawText ("SOFTWARE", juce::Rectangle<float> (86.0f, 52.0f, 200.0f, 16.0f), juce::Justification::centredLeft, false);
    return image;
}

//==============================================================================
// The arrow that points at the notification area from above.
juce::Image drawTrayArrow()
{
    constexpr int width = 179;
    constexpr int height = 338;
    constexpr float headTop = 222.0f;
    auto image = newImage (width, height);
    juce::Graphics g (image);

    // One outline, drawn a little past the image's edges so that every edge
    // row and column is solid after hardening: the trimmed size is then
    // exactly the image's.
    const float left = 55.0f, right = 124.0f, top = -0.5f, corner = 16.0f;
    juce::Path arrow;
    // The outline runs clockwise from the shaft's lower left. The shaft lies between 55 and 124,
    // so its middle at 89.5 is also the middle of the head and the tip.
    arrow.startNewSubPath (left, headTop);
    arrow.lineTo (left, top + corner);
    arrow.quadraticTo (left, top, left + corner, top);
    arrow.lineTo (right - corner, top);
    arrow.quadraticTo (right, top, right, top + corner);
    arrow.lineTo (right, headTop);
    arrow.lineTo (width + 0.5f, headTop);
    // The tip lies 3 pixels below the image. In the last row the arrow is therefore still about 5
    // pixels wide, enough for solid pixels; a tip ending exactly at the edge would vanish in
    // hardening and shorten the trimmed height.
    arrow.lineTo (width * 0.5f, height + 3.0f);
    arrow.lineTo (-0.5f, headTop);
    arrow.closeSubPath();

    // Inside out: the amber body, a white rim, a dark edge.
    g.setGradientFill (juce::ColourGradient (palette::amber.brighter (0.25f), 0.0f, 0.0f, palette::amberDark, 0.0f, (float) height, false));
    g.fillPath (arrow);
    // From here on only the inner half of each line shows: 7 pixels of white, of which the dark
    // line then covers the outer 2.5. Without the clip the lines would thicken the arrow beyond
    // its outline.
    g.reduceClipRegion (arrow);
    g.setColour (palette::white);
    g.strokePath (arrow, juce::PathStrokeType (14.0f, juce::PathStrokeType::curved));
    g.setColour (palette::plumDark);
    g.strokePath (arrow, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved));

    hardenAlpha (image);
    return image;
}

// The update splash: the mark and name above, a light band below where the
// program writes the version line (21 pixels high, 60 above the bottom).
juce::Image drawUpdateSplash()
{
    constexpr int width = 440;
    constexpr int height = 260;
    auto image = newImage (width, height);
    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();

    juce::Path outline;
    outline.addRoundedRectangle (bounds, 22.0f);
    g.setColour (palette::ink);
    g.fillPath (outline);

    juce::Path inside;
    inside.addRoundedRectangle (bounds.reduced (2.0f), 20.0f);
    // As in the skin, the clip leaves a dark 2-pixel border of the first fill standing. It stays
    // in force to the end, so nothing later can paint over the border.
    g.reduceClipRegion (inside);
    g.setGradientFill (juce::ColourGradient (palette::mist, 0.0f, 150.0f, palette::lilac, 0.0f, (float) height, false));
    g.fillRect (bounds);

    juce::Path header;
    header.startNewSubPath (0.0f, 0.0f);
    header.lineTo ((float) width, 0.0f);
    header.lineTo ((float) width, 128.0f);
    // The curve's lowest point is at 143, and the amber line below it ends at 146, above the band
    // kept free for the version line.
    header.quadraticTo (width * 0.5f, 158.0f, 0.0f, 128.0f);
    header.closeSubPath();
    g.setColour (palette::amber);
    g.fillPath (header, juce::AffineTransform::translation (0.0f, 3.0f));
    g.setGradientFill (juce::ColourGradient (palette::plum, 0.0f, 0.0f, palette::plumDark, (float) width, 150.0f, false));
    g.fillPath (header);

    drawLogoCard (g, { 62.0f, 22.0f, 92.0f, 92.0f });
    g.setColour (palette::white);
    g.setFont (font (42.0f, true));
    g.drawText ("Verbalynx", juce::Rectangle<float> (174.0f, 40.0f, 260.0f, 56.0f), juce::Justification::centredLeft, false);

    g.setColour (palette::violet.withAlpha (0.5f));
    // A purely decorative bar from y 228 to 232, below the space the version line takes.
    g.fillRoundedRectangle ({ width * 0.5f - 60.0f, height - 32.0f, 120.0f, 4.0f }, 2.0f);

    hardenAlpha (image);
    return image;
}

//==============================================================================
// The busy pointer shown in the application under the pointer while a
// translation runs: an arrow whose tip is the hot spot, and a talking bubble.
juce::Image drawBusyCursor()
{
    // The picture is not hardened: the cursor file stores 8 bits of alpha per pixel, so soft edges
    // survive.
    auto image = newImage (44, 27);
    juce::Graphics g (image);

    juce::Path bubble;
    bubble.addRoundedRectangle (juce::Rectangle<float> (17.5f, 3.5f, 25.0f, 16.0f), 6.0f);
    addTriangle (bubble, { 21.0f, 18.0f }, { 27.0f, 18.0f }, { 18.5f, 25.0f });
    fillWithOutline (g, bubble, palette::plum, palette::white, 1.0f);

    for (int i = 0; i < 3; ++i)
    {
        g.setColour (i == 2 ? palette::amber : palette::white);
        // Centred at x 23.5, 30 and 36.5, which places the middle dot in the middle of the bubble.
        g.fillEllipse (juce::Rectangle<float> (3.6f, 3.6f).withCentre ({ 23.5f + (float) i * 6.5f, 11.5f }));
    }

    juce::Path pointer;
    // The tip's point is half a pixel in, so its 1-pixel outline covers pixel (0, 0). That pixel
    // is the hot spot writeArtwork passes on, and the checker requires it to be part of the
    // pointer.
    pointer.startNewSubPath (0.5f, 0.5f);
    pointer.lineTo (0.5f, 16.5f);
    pointer.lineTo (4.5f, 12.7f);
    pointer.lineTo (7.2f, 18.8f);
    pointer.lineTo (9.7f, 17.7f);
    pointer.lineTo (7.0f, 11.7f);
    pointer.lineTo (12.0f, 11.7f);
    pointer.closeSubPath();
    g.setColour (palette::white);
    g.fillPath (pointer);
    g.setColour (palette::ink);
    g.strokePath (pointer, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved));
    return image;
}

//==============================================================================
void writeLittleEndian (juce::MemoryOutputStream& out, int value, int bytes)
{
    // Lowest byte first: 5008 written in 4 bytes gives 0x90, 0x13, 0, 0. Bits above the requested
    // number of bytes are dropped.
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xff));
}
} // namespace

// Builds a whole cursor file in memory: a directory with one entry, a bitmap header, the colour
// rows and a one-bit mask. encodeIcon reuses everything after the first 22 bytes, so that length
// must not change without changing it there.
juce::MemoryBlock encodeCursor (const juce::Image& image, int hotSpotX, int hotSpotY)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    // Mask rows are padded to 4 bytes: a width of 44 takes 8 bytes, a width of 16 takes 4. Colour
    // rows need no padding, as each pixel already has 4 bytes.
    const int maskRowBytes = ((width + 31) / 32) * 4;
    const int colourBytes = width * height * 4;
    const int maskBytes = maskRowBytes * height;
    const int imageBytes = 40 + colourBytes + maskBytes;

    juce::MemoryOutputStream out;

    // ICONDIR: reserved, type 2 (cursor), one image.
    writeLittleEndian (out, 0, 2);
    writeLittleEndian (out, 2, 2);
    writeLittleEndian (out, 1, 2);

    // ICONDIRENTRY: size (0 would mean 256), no palette, hot spot, data.
    writeLittleEndian (out, width & 0xff, 1);
    writeLittleEndian (out, height & 0xff, 1);
    writeLittleEndian (out, 0, 1);
    writeLittleEndian (out, 0, 1);
    // In a cursor these two fields hold the hot spot; in an icon the same places hold planes and
    // bits per pixel, which is why encodeIcon writes its own directory.
    writeLittleEndian (out, hotSpotX, 2);
    writeLittleEndian (out, hotSpotY, 2);
    writeLittleEndian (out, imageBytes, 4);
    // The image data follows directly after the 6-byte header and this single 16-byte entry.
    writeLittleEndian (out, 6 + 16, 4);

    // BITMAPINFOHEADER: the height counts the colour image and the mask.
    writeLittleEndian (out, 40, 4);
    writeLittleEndian (out, width, 4);
    writeLittleEndian (out, height * 2, 4);
    writeLittleEndian (out, 1, 2);
    writeLittleEndian (out, 32, 2);
    writeLittleEndian (out, 0, 4); // BI_RGB
    writeLittleEndian (out, colourBytes + maskBytes, 4);
    // Resolution for both axes and the two palette counts, which may stay zero for a 32-bit
    // bitmap.
    for (int i = 0; i < 4; ++i)
        writeLittleEndian (out, 0, 4);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    // Colour rows bottom-up, BGRA with straight (not premultiplied) alpha.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // Fully clear pixels are written as zeros. In masked drawing, colour left under a set
            // mask bit is combined with the screen and could show as inverted dots.
            const bool clear = c.getAlpha() == 0;
            out.writeByte ((char) (clear ? 0 : c.getBlue()));
            out.writeByte ((char) (clear ? 0 : c.getGreen()));
            out.writeByte ((char) (clear ? 0 : c.getRed()));
            out.writeByte ((char) c.getAlpha());
        }

    // AND mask rows bottom-up: a set bit keeps the screen (fully transparent).
    for (int y = height - 1; y >= 0; --y)
    {
        // A fresh zeroed row for each line, so pixels start as visible and the padding bits stay
        // clear.
        juce::HeapBlock<juce::uint8> row ((size_t) maskRowBytes, true);

        // The leftmost pixel is the highest bit: x = 9 sets 0x40 in the second byte.
        for (int x = 0; x < width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() == 0)
                row[x / 8] |= (juce::uint8) (0x80 >> (x % 8));

        out.write (row, (size_t) maskRowBytes);
    }

    return out.getMemoryBlock();
}

// Writes the images in the order given. Each is taken to be square, since its width alone decides
// how it is encoded, and the directory's size bytes can express no more than 256.
juce::MemoryBlock encodeIcon (const std::vector<juce::Image>& images)
{
    juce::MemoryOutputStream out;
    // The images are encoded before anything is written, because the directory comes first in the
    // file and has to state each one's length and offset.
    std::vector<juce::MemoryBlock> entries;

    for (const auto& image : images)
    {
        const int size = image.getWidth();

        // Large images go in as complete PNG files, which Windows accepts inside icons and which
        // are far smaller than a raw 256 x 256 bitmap of more than 256 KB.
        if (size >= 256)
        {
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (image, png);
            entries.push_back (png.getMemoryBlock());
            continue;
        }

        // The cursor's image block, without the cursor's own header: the
        // bitmap header, the colour rows and the mask.
        const auto cursor = encodeCursor (image, 0, 0);
        // 22 is the 6-byte directory header and the 16-byte entry that encodeCursor puts in front.
        entries.emplace_back (static_cast<const char*> (cursor.getData()) + 22, cursor.getSize() - 22);
    }

    // ICONDIR: reserved, type 1 (icon), the count.
    writeLittleEndian (out, 0, 2);
    writeLittleEndian (out, 1, 2);
    writeLittleEndian (out, (int) images.size(), 2);
    // Data begins after the whole directory: with eight images at 6 + 128 = 134. If the first is
    // the 16-pixel one with its 1128 bytes, the second starts at 1262.
    int offset = 6 + 16 * (int) images.size();

    // ICONDIRENTRY: size (0 means 256), no palette, one plane, 32 bits.
    for (size_t i = 0; i < images.size(); ++i)
    {
        writeLittleEndian (out, images[i].getWidth() & 0xff, 1);
        writeLittleEndian (out, images[i].getHeight() & 0xff, 1);
        writeLittleEndian (out, 0, 1);
        writeLittleEndian (out, 0, 1);
        writeLittleEndian (out, 1, 2);
        writeLittleEndian (out, 32, 2);
        writeLittleEndian (out, (int) entries[i].getSize(), 4);
        writeLittleEndian (out, offset, 4);
        offset += (int) entries[i].getSize();
    }

    // Must keep the order of the directory, because the offsets above were added up in it.
    for (const auto& entry : entries)
        out.write (entry.getData(), entry.getSize());

    return out.getMemoryBlock();
}

juce::Point<int> closeButtonPosition (int width, int buttonW)
{
    // 16 pixels from the right edge and 12 from the top: (538, 12) for the skin's width of 580 and
    // buttons 26 wide.
    return { width - buttonW - 16, 12 };
}

juce::Point<int> minimiseButtonPosition (int width, int buttonW)
{
    // Directly to the left of the close button without a gap, (512, 12) on the skin. It is derived
    // from the close button, so the two always move together.
    return closeButtonPosition (width, buttonW) - juce::Point<int> (buttonW, 0);
}

juce::Rectangle<int> settingsWindowArea (int width, int height)
{
    // The area grows with the window, keeping margins of 44 at both sides and 45 at the bottom;
    // the top stays at 245, below the skin's header.
    return { 44, 245, width - 88, height - 290 };
}

const std::vector<Artwork>& allArtwork()
{
    using B = ButtonGlyph;
    using S = ButtonState;
    // Built on the first call and kept, so the returned reference stays valid. Only the icon's row
    // has the last field, a function that draws at a given size. JPEG is used just for button
    // faces, which are fully opaque. A new or renamed file also needs its row in the checker's
    // table.
    static const std::vector<Artwork> artwork {
        { 101, "101-skin.png", FileFormat::png, drawSkin },
        { 102, "102-minimise-normal.jpg", FileFormat::jpeg, [] { return drawButton (B::minimise, S::normal); } },
        { 103, "103-minimise-over.jpg", FileFormat::jpeg, [] { return drawButton (B::minimise, S::over); } },
        { 104, "104-bubble-close-over.jpg", FileFormat::jpeg, [] { return drawButton (B::close, S::over); } },
        { 105, "105-close-normal.jpg", FileFormat::jpeg, [] { return drawButton (B::close, S::normal); } },
        { 107, "107-bubble-close-pressed.png", FileFormat::png, [] { return drawButton (B::close, S::pressed); } },
        { 108, "108-keyboard.png", FileFormat::png, drawKeyboard },
        { 110, "110-swap-right.png", FileFormat::png, [] { return drawSwapArrow (true); } },
        { 112, "112-product-logo.png", FileFormat::png, drawProductLogo },
        { 100, "100-program.ico", FileFormat::icon, [] { return drawTrayIcon (256); }, drawTrayIcon },
        { 113, "113-tray-icon.png", FileFormat::png, [] { return drawTrayIcon (16); } },
        { 114, "114-bubble-logo.png", FileFormat::png, drawBubbleLogo },
        { 115, "115-swap-left.png", FileFormat::png, [] { return drawSwapArrow (false); } },
        { 116, "116-tray-arrow.png", FileFormat::png, drawTrayArrow },
        { 117, "117-mouse.png", FileFormat::png, drawMouse },
        { 118, "118-minimise-pressed.png", FileFormat::png, [] { return drawButton (B::minimise, S::pressed); } },
        { 119, "119-close-over.png", FileFormat::png, [] { return drawButton (B::close, S::over); } },
        { 120, "120-close-pressed.png", FileFormat::png, [] { return drawButton (B::close, S::pressed); } },
        { 121, "121-maker-logo.png", FileFormat::png, drawMakerLogo },
        { 133, "133-update-splash.png", FileFormat::png, drawUpdateSplash },
        { 134, "134-bubble-frame.png", FileFormat::png, drawBubbleFrame },
        { 190, "190-busy.cur", FileFormat::cursor, drawBusyCursor },
    };
    return artwork;
}

bool writeArtwork (const Artwork& artwork, const juce::File& folder)
{
    const auto image = artwork.draw();
    const auto file = folder.getChildFile (artwork.fileName);

    // The icon is drawn anew for each size instead of being scaled down, which keeps the 16-pixel
    // image equal to the tray icon, as the checker demands. An entry of this format must therefore
    // have drawAtSize set.
    if (artwork.format == FileFormat::icon)
    {
        std::vector<juce::Image> images;

        for (const int size : iconSizes)
            images.push_back (artwork.drawAtSize (size));

        const auto bytes = encodeIcon (images);
        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    if (artwork.format == FileFormat::cursor)
    {
        // The hot spot is the top left pixel, where drawBusyCursor puts the pointer's tip.
        const auto bytes = encodeCursor (image, 0, 0);
        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // PNG and JPEG are encoded in memory first, so if encoding fails the file already in the
    // folder is left as it was.
    juce::MemoryOutputStream encoded;
    bool written = false;

    if (artwork.format == FileFormat::jpeg)
    {
        juce::JPEGImageFormat jpeg;
        // The highest quality keeps the button's background as close as possible to the skin's
        // tray colour; stronger compression would make its edges visible.
        jpeg.setQuality (1.0f);
        written = jpeg.writeImageToStream (image, encoded);
    }
    else
    {
        juce::PNGImageFormat png;
        written = png.writeImageToStream (image, encoded);
    }

    return written && file.replaceWithData (encoded.getData(), encoded.getDataSize());
}
} // namespace verbalynx::artwork
