#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The widgets of the settings pages where the toolkit's own need a little
// more: labels and check boxes drawn at the interface font's glyph height,
// check boxes with the tick on the right for right-to-left interfaces, and
// the interface language list whose drop-down names each language in its
// own script and font.
namespace verbalynx
{
// Text of the pages' labels, check boxes and lists: the interface font at
// its height. `glyphHeightFactor` shrinks the drawn glyphs of fonts that
// draw tall for their size (Mangal, Angsana New); widths are measured at
// the full height, so the drawn text always fits what was measured.
struct PageFont
{
    juce::Font font;
    float glyphHeightFactor = 1.0f;

    juce::Font drawn() const { return font.withHeight (font.getHeight() * glyphHeightFactor); }
    int widthOf (const juce::String& text) const { return font.getStringWidth (text); }
};

// A label whose text area is its whole width (no side border), so that a
// label as wide as its text shows all of it. Text with line breaks keeps
// them. A line a little wider than its room is drawn narrower (down to
// minimumLineScale); a line much wider is wrapped at its spaces. Lines keep
// clear of the areas in keepClear (pictures beside the text).
class PageLabel : public juce::Label
{
public:
    PageLabel (const juce::String& componentName, const juce::String& text, const PageFont& font,
               juce::Justification justification);

    void paint (juce::Graphics& g) override;

    struct Line
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    // Where each line of the text is drawn, in the label's coordinates.
    std::vector<Line> layOutLines() const;
    // The font the text is drawn in: the label's, at the glyph height.
    juce::Font drawnFont() const;

    float glyphHeightFactor = 1.0f;
    // Areas in the label's coordinates that no line may run into.
    std::vector<juce::Rectangle<int>> keepClear;
    static constexpr float minimumLineScale = 0.85f;
};

// A check box whose tick sits at the left, or at the right end with the
// text right-aligned before it for a right-to-left interface.
class CheckBox : public juce::ToggleButton
{
public:
    CheckBox (const juce::String& caption, bool tickOnRight, const PageFont& font);

    // Sets the width so that tick and caption fit exactly.
    void fitToText();

    bool isTickOnRight() const noexcept { return tickOnRight; }
    // Where the tick box is drawn, in the check box's own coordinates.
    juce::Rectangle<int> tickArea() const;
    // Where the caption is drawn.
    juce::Rectangle<int> textArea() const;
    const PageFont& pageFont() const noexcept { return font; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool tickOnRight;
    PageFont font;
};

// The standard picture button of the pages: the same image in every state,
// 0.7 opaque until the pointer is over it, a pink overlay while pressed, and
// clicks only on its solid pixels. Sized to its image.
void setUpPictureButton (juce::ImageButton& button, const juce::Image& image);

// The interface language list: its items are the English names; its
// drop-down shows each with the language's own name beside it, in that
// language's font, so a user can find their language whatever the current
// interface language is. Its own text is drawn in Arial.
class NativeNamesComboBox : public juce::ComboBox
{
public:
    NativeNamesComboBox (const juce::String& componentName, const juce::StringArray& nativeNames,
                         const juce::StringArray& nativeFonts, float itemTextHeight);

    void showPopup() override;

    const juce::StringArray& getNativeNames() const noexcept { return nativeNames; }
    const juce::StringArray& getNativeFonts() const noexcept { return nativeFonts; }

    // The drop-down as it would be shown, for inspection.
    juce::PopupMenu createPopup();

private:
    juce::StringArray nativeNames, nativeFonts;
    float itemTextHeight;
};

// One item of the language drop-down: English name at the left, native name
// at the right in its own font.
class NativeNameItem : public juce::PopupMenu::CustomComponent
{
public:
    NativeNameItem (const juce::String& name, const juce::String& nativeName, const juce::Font& nativeFont,
                    float textHeight, bool ticked);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;

    const juce::String name, nativeName;
    const juce::Font nativeFont;

private:
    float textHeight;
    bool ticked;
};
} // namespace verbalynx
