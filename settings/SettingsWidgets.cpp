/*
 * Lays out and paints the settings pages' own text, ticks and menu rows. A label finds the place
 * of its lines in layOutLines, using the same font that paint draws with. In a check box,
 * fitToText, tickArea, textArea and paintButton rest on the same margins and tick size, so a
 * change to one of these has to suit them all. The language list builds its menu anew at each
 * opening, pairing its items by index with the native names and fonts, and the choice comes back
 * later through a callback.
 */
#include "SettingsWidgets.h"

namespace verbalynx
{
//==============================================================================
PageLabel::PageLabel (const juce::String& componentName, const juce::String& text, const PageFont& pageFont,
                      juce::Justification justification)
    : juce::Label (componentName, text), glyphHeightFactor (pageFont.glyphHeightFactor)
{
    setFont (pageFont.font);
    setJustificationType (justification);
    setBorderSize ({ 1, 0, 1, 0 });
}

// Takes the place of the toolkit's label drawing altogether, so the label's outline colour has no
// effect here.
void PageLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    // The editor lies over the label during editing, and text drawn here could show behind it.
    if (isBeingEdited())
        return;

    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (drawnFont());

    // Only the horizontal flags are passed on, since layOutLines has already used the vertical
    // ones to place the block. A line still too wide at minimumLineScale ends in an ellipsis.
    for (const auto& line : layOutLines())
        g.drawFittedText (line.text, line.area, getJustificationType().getOnlyHorizontalFlags() | juce::Justification::verticallyCentred,
                          1, minimumLineScale);
}

juce::Font PageLabel::drawnFont() const
{
    // Worked out from the label's unshrunk font at each call, so the factor is never applied twice
    // and a later setFont is followed.
    return getFont().withHeight (getFont().getHeight() * glyphHeightFactor);
}

std::vector<PageLabel::Line> PageLabel::layOutLines() const
{
    const auto font = drawnFont();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    const int lineHeight = juce::roundToInt (font.getHeight());
    const bool right = getJustificationType().testFlags (juce::Justification::right);

    // The room of a line at y: the text area less the keep-clear areas
    // beside it.
    auto roomAt = [&] (int y)
    {
        auto room = area;

        for (const auto& r : keepClear)
            if (r.getY() < y + lineHeight && r.getBottom() > y)
            {
                // Right-aligned text gives up room at its left and other text at its right, with a
                // gap of 4 pixels to the picture.
                if (right)
                    room.setLeft (juce::jmax (room.getX(), r.getRight() + 4));
                else
                    room.setRight (juce::jmin (room.getRight(), r.getX() - 4));
            }

        return room;
    };

    // Wrapping changes the number of lines, which moves them against the
    // keep-clear areas: lay out until the count stays the same.
    juce::StringArray paragraphs;
    paragraphs.addLines (getText());
    std::vector<Line> lines;
    // Starts from one line per paragraph, the fewest possible. Empty text has no paragraphs and
    // gives no lines.
    int count = paragraphs.size();

    // In an area 60 high with lines of 20, one centred line starts at 20; if it wraps into two,
    // the next pass starts them at 10, where a picture may leave different room. The limit ends
    // the loop should the counts keep changing, and the lines of the last pass then stand.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const int blockHeight = lineHeight * count;
        int y = area.getY();

        if (getJustificationType().testFlags (juce::Justification::verticallyCentred))
            y += (area.getHeight() - blockHeight) / 2;
        else if (getJustificationType().testFlags (juce::Justification::bottom))
            y += area.getHeight() - blockHeight;

        lines.clear();

        for (const auto& paragraph : paragraphs)
        {
            auto rest = paragraph;

            for (;;)
            {
                const auto room = roomAt (y);
                // The widest text that squeezing can still bring into the room: 170 pixels of room
                // take up to about 200, so a text of 190 stays on one line and one of 210 is
                // wrapped.
                const float fits = static_cast<float> (room.getWidth()) / minimumLineScale;
                juce::String line = rest;

                // Much too wide: as many words as fit, the rest on the next line.
                if (font.getStringWidthFloat (rest) > fits && rest.containsChar (' '))
                {
                    // Steps back from the last space until the words before it fit the room
                    // unsqueezed. If not even the first word fits, no cut above 0 is found and the
                    // whole rest stays on this line.
                    int cut = rest.lastIndexOfChar (' ');

                    while (cut > 0 && font.getStringWidthFloat (rest.substring (0, cut)) > static_cast<float> (room.getWidth()))
                        cut = rest.substring (0, cut).lastIndexOfChar (' ');

                    if (cut > 0)
                        line = rest.substring (0, cut);
                }

                lines.push_back ({ line, { room.getX(), y, room.getWidth(), lineHeight } });
                y += lineHeight;

                if (line.length() >= rest.length())
                    break;

                // Drops the space at the cut, so that the next line doesn't begin with it. The cut
                // is above 0, so the rest gets shorter each time and the loop ends.
                rest = rest.substring (line.length()).trimStart();
            }
        }

        if (static_cast<int> (lines.size()) == count)
            break;

        count = static_cast<int> (lines.size());
    }

    return lines;
}

//==============================================================================
namespace
{
constexpr int tickMargin = 4;   // between the edge and the tick, and the tick and the text
constexpr int textMargin = 2;   // after the text

int tickSizeFor (int height)
{
    // Leaves 2 pixels above and below until the tick reaches 20: a height of 20 gives 16, and 24
    // or more gives 20.
    return juce::jmin (20, height - 4);
}
} // namespace

CheckBox::CheckBox (const juce::String& caption, bool tickOnRight_, const PageFont& font_)
    : juce::ToggleButton (caption), tickOnRight (tickOnRight_), font (font_)
{
}

// The tick size follows the height, so the height must be set first. At height 24 a caption 80
// wide gives 4 + 20 + 4 + 80 + 2 = 110, of which textArea returns 80 with the tick at the left and
// 82 with it at the right.
void CheckBox::fitToText()
{
    const int tick = tickSizeFor (getHeight());
    setSize (tickMargin + tick + tickMargin + font.widthOf (getButtonText()) + textMargin, getHeight());
}

juce::Rectangle<int> CheckBox::tickArea() const
{
    const int tick = tickSizeFor (getHeight());
    const int x = tickOnRight ? getWidth() - tick - textMargin : tickMargin;
    return { x, (getHeight() - tick) / 2, tick, tick };
}

juce::Rectangle<int> CheckBox::textArea() const
{
    const auto tick = tickArea();

    // A box narrower than its tick and margins gets a text area of width 0, not a negative one.
    if (tickOnRight)
        return { textMargin, 0, juce::jmax (0, tick.getX() - tickMargin - textMargin), getHeight() };

    const int x = tick.getRight() + tickMargin;
    return { x, 0, juce::jmax (0, getWidth() - x - textMargin), getHeight() };
}

void CheckBox::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& lf = getLookAndFeel();

    if (hasKeyboardFocus (true))
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (getLocalBounds());
    }

    const auto tick = tickArea().toFloat();
    lf.drawTickBox (g, *this, tick.getX(), tick.getY(), tick.getWidth(), tick.getHeight(), getToggleState(),
                    isEnabled(), highlighted, down);

    g.setColour (findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (font.drawn());
    // The scale of 1.0 forbids squeezing, so a caption wider than its area is cut with an
    // ellipsis.
    g.drawFittedText (getButtonText(), textArea(),
                      tickOnRight ? juce::Justification::centredRight : juce::Justification::centredLeft, 1, 1.0f);
}

//==============================================================================
void setUpPictureButton (juce::ImageButton& button, const juce::Image& image)
{
    const juce::Colour pressedOverlay = juce::Colour (255, 179, 255).withAlpha (0.8f);
    // The first flag gives the button the image's size at once, so a size set before this call is
    // lost. The closing 0.5 is the alpha below which a pixel ignores the mouse.
    button.setImages (true, true, true,
                      image, 0.7f, juce::Colours::transparentBlack,
                      image, 1.0f, juce::Colours::transparentBlack,
                      image, 1.0f, pressedOverlay,
                      0.5f);
}

//==============================================================================
NativeNamesComboBox::NativeNamesComboBox (const juce::String& componentName, const juce::StringArray& nativeNames_,
                                          const juce::StringArray& nativeFonts_, float itemTextHeight_)
    : juce::ComboBox (componentName), nativeNames (nativeNames_), nativeFonts (nativeFonts_),
      itemTextHeight (itemTextHeight_)
{
}

juce::PopupMenu NativeNamesComboBox::createPopup()
{
    juce::PopupMenu menu;

    for (int i = 0; i < getNumItems(); ++i)
    {
        // StringArray returns an empty string past its end, so an item without a font entry falls
        // back to Arial and one without a native name shows none.
        const juce::Font nativeFont (nativeFonts[i].isNotEmpty() ? nativeFonts[i] : juce::String ("Arial"),
                                     itemTextHeight, juce::Font::plain);
        juce::PopupMenu::Item item;
        item.itemID = getItemId (i);
        item.text = getItemText (i);
        item.isTicked = item.itemID == getSelectedId();
        item.customComponent = new NativeNameItem (getItemText (i), nativeNames[i], nativeFont, itemTextHeight, item.isTicked);
        menu.addItem (std::move (item));
    }

    return menu;
}

void NativeNamesComboBox::showPopup()
{
    // The menu outlives this call, and the box may be deleted while it is open; the pointer then
    // turns null and the callback does nothing.
    juce::Component::SafePointer<NativeNamesComboBox> safeThis (this);
    createPopup().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this)
                                                         .withItemThatMustBeVisible (getSelectedId())
                                                         .withMinimumWidth (getWidth())
                                                         .withMaximumNumColumns (1),
                                 [safeThis] (int result)
                                 {
                                     if (safeThis == nullptr)
                                         return;

                                     // The toolkit's list opens only while it
                                     // thinks no menu of its own is showing.
                                     safeThis->hidePopup();

                                     // 0 means the menu was closed without a choice, so the
                                     // selection stays.
                                     if (result != 0)
                                         safeThis->setSelectedId (result);
                                 });
}

NativeNameItem::NativeNameItem (const juce::String& name_, const juce::String& nativeName_, const juce::Font& nativeFont_,
                                float textHeight_, bool ticked_)
    : juce::PopupMenu::CustomComponent (true), name (name_), nativeName (nativeName_), nativeFont (nativeFont_),
      textHeight (textHeight_), ticked (ticked_)
{
}

void NativeNameItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    const juce::Font nameFont (textHeight);
    // The first 24 is paint's inset of 4 plus the tick column of 20, the second the least gap
    // between the names, and 12 the right inset of 4 plus the 8 trimmed there. Names 60 and 70
    // wide give 190.
    idealWidth = 24 + nameFont.getStringWidth (name) + 24 + nativeFont.getStringWidth (nativeName) + 12;
    idealHeight = juce::roundToInt (juce::jmax (textHeight, nativeFont.getHeight()) * 1.3f);
}

void NativeNameItem::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();

    if (isItemHighlighted())
    {
        g.setColour (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (getLocalBounds());
        g.setColour (lf.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (lf.findColour (juce::PopupMenu::textColourId));
    }

    auto area = getLocalBounds().reduced (4, 0);

    // The column is taken off in both cases, so that the names line up whether ticked or not.
    if (ticked)
        g.fillEllipse (area.removeFromLeft (20).toFloat().withSizeKeepingCentre (7.0f, 7.0f));
    else
        area.removeFromLeft (20);

    g.setFont (juce::Font (textHeight));
    g.drawText (name, area, juce::Justification::centredLeft, false);
    g.setFont (nativeFont);
    // Shares its area with the English name; only the width asked for in getIdealSize keeps the
    // two apart.
    g.drawText (nativeName, area.withTrimmedRight (8), juce::Justification::centredRight, false);
}
} // namespace verbalynx
