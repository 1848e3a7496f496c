/*
 * Pins the pixel positions that the settings page layouts compute from measured text widths. Each
 * test fills in a set of widths, runs one layout function and compares the returned rectangles,
 * given as x, y, width and height, with worked-out values. No window or font is involved.
 * Left-to-right and right-to-left results are checked separately where the page has both.
 */
#include <gtest/gtest.h>

#include "settings/PageLayout.h"

using namespace verbalynx;

namespace
{
TranslationPageMeasures translationMeasures (int source, int target, int additional, int hotkey, bool rtl)
{
    TranslationPageMeasures m;
    m.sourceLabelWidth = source;
    m.targetLabelWidth = target;
    m.additionalActionLabelWidth = additional;
    m.hotkeyLabelWidth = hotkey;
    m.applyWidth = 120;
    m.checkBoxWidth = 230;
    m.rightToLeft = rtl;
    return m;
}

// Every label ends at least 6 pixels before (left to right) or after (right
// to left) the list of its row.
void expectLabelsClearOfTheirLists (const TranslationPageLayout& r, bool rtl)
{
    // The pairs hold pointers into the caller's layout, so they are valid only while it lives.
    const std::pair<const WidgetBounds*, const WidgetBounds*> rows[] = {
        { &r.labelSource, &r.comboSource }, { &r.labelTarget, &r.comboTarget },
        { &r.labelAdditionalAction, &r.additionalAction }, { &r.labelHotkey, &r.hotkey },
    };

    for (const auto& [label, list] : rows)
    {
        EXPECT_EQ (label->y, list->y);

        if (rtl)
            EXPECT_GE (label->x, list->right() + 6);
        else
            EXPECT_LE (label->right() + 6, list->x);
    }
}
} // namespace

TEST (PageLayout, FirstRowOfTheStandardPage)
{
    // The translation and options pages below both expect their first row at this same 41.
    EXPECT_EQ (firstRowTop (270, 36), 41);
}

TEST (PageLayout, TranslationPageWithTheAdditionalActionLabelWidest)
{
    // The block is 150 for the widest label, 6, 240 for the list, 6, and 18 for the swap button,
    // 420 in all. Half of the remaining 72 pixels gives the left margin of 36.
    const auto r = layOutTranslationPage (translationMeasures (110, 100, 150, 110, false));

    // Labels in one column at 36, lists 6 after the widest label, the block
    // [36, 456] centred on the 492-pixel page.
    for (const auto* label : { &r.labelSource, &r.labelTarget, &r.labelAdditionalAction, &r.labelHotkey })
        EXPECT_EQ (label->x, 36);

    EXPECT_EQ (r.labelSource, (WidgetBounds { 36, 41, 110, 24 }));
    EXPECT_EQ (r.labelTarget, (WidgetBounds { 36, 71, 110, 24 }));
    EXPECT_EQ (r.comboSource, (WidgetBounds { 192, 41, 240, 24 }));
    EXPECT_EQ (r.comboTarget, (WidgetBounds { 192, 71, 240, 24 }));
    // In the middle of the gap between the two lists.
    EXPECT_EQ (r.swapButton, (WidgetBounds { 438, 59, 18, 18 }));
    // Centred by itself: (492 - 120) / 2 = 186. It stands 12 pixels below the second list, which
    // ends at 95, and the next row follows 12 pixels after its end at 143.
    EXPECT_EQ (r.applyButton, (WidgetBounds { 186, 107, 120, 36 }));
    EXPECT_EQ (r.labelAdditionalAction, (WidgetBounds { 36, 155, 150, 24 }));
    EXPECT_EQ (r.additionalAction, (WidgetBounds { 192, 155, 240, 24 }));
    EXPECT_EQ (r.labelHotkey, (WidgetBounds { 36, 185, 110, 24 }));
    EXPECT_EQ (r.hotkey, (WidgetBounds { 192, 185, 240, 24 }));
    EXPECT_EQ (r.startWithWindowsToggle, (WidgetBounds { 36, 215, 230, 24 }));
    EXPECT_EQ (492 - r.swapButton.right(), r.labelSource.x);
    expectLabelsClearOfTheirLists (r, false);
}

TEST (PageLayout, TranslationPageColumnIsAsWideAsItsWidestLabel)
{
    // Measured in some languages: the hotkey label or a language label is
    // wider than the additional-action label.
    const struct
    {
        const char* what;
        int source, target, additional, hotkey;
        int labelX, listX;
    } cases[] = {
        { "hotkey label widest", 110, 100, 120, 173, 25, 204 },
        { "source label widest", 160, 150, 120, 100, 31, 197 },
        { "target label widest", 100, 165, 120, 100, 29, 200 },
    };

    // With the 173-pixel hotkey label the block is 173 + 6 + 240 + 6 + 18 = 443, which leaves 49.
    // The half, 24.5, becomes 25 on the left, the lists start at 25 + 173 + 6 = 204, and 24
    // remains on the right. The 165-pixel case rounds 28.5 up to 29 in the same way.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto r = layOutTranslationPage (translationMeasures (c.source, c.target, c.additional, c.hotkey, false));
        expectLabelsClearOfTheirLists (r, false);

        for (const auto* label : { &r.labelSource, &r.labelTarget, &r.labelAdditionalAction, &r.labelHotkey, &r.startWithWindowsToggle })
            EXPECT_EQ (label->x, c.labelX);

        for (const auto* list : { &r.comboSource, &r.comboTarget, &r.additionalAction, &r.hotkey })
            EXPECT_EQ (list->x, c.listX);

        // Centred: the margins differ by a pixel at most.
        EXPECT_NEAR (492 - r.swapButton.right(), r.labelSource.x, 1);
    }
}

TEST (PageLayout, TranslationPageRightToLeftIsMirrored)
{
    // The block is 120 + 6 + 240 + 6 + 18 = 390 wide, so the margin is 51. From the left come the
    // swap button at 51, the lists at 75 and the label column from 321 to 441. Narrower labels
    // keep the right edge: 441 - 80 = 361 for the hotkey.
    const auto r = layOutTranslationPage (translationMeasures (100, 90, 120, 80, true));

    // Labels right-aligned at 441, lists 6 left of the 120-pixel column, the
    // swap button left of the lists.
    EXPECT_EQ (r.labelSource, (WidgetBounds { 341, 41, 100, 24 }));
    EXPECT_EQ (r.labelTarget, (WidgetBounds { 341, 71, 100, 24 }));
    EXPECT_EQ (r.labelAdditionalAction, (WidgetBounds { 321, 155, 120, 24 }));
    EXPECT_EQ (r.labelHotkey, (WidgetBounds { 361, 185, 80, 24 }));
    EXPECT_EQ (r.startWithWindowsToggle, (WidgetBounds { 211, 215, 230, 24 }));

    for (const auto* list : { &r.comboSource, &r.comboTarget, &r.additionalAction, &r.hotkey })
        EXPECT_EQ (list->x, 75);

    EXPECT_EQ (r.comboTarget.y, 71);
    EXPECT_EQ (r.swapButton, (WidgetBounds { 51, 59, 18, 18 }));
    EXPECT_EQ (r.applyButton, (WidgetBounds { 186, 107, 120, 36 }));
    EXPECT_EQ (r.swapButton.x, 492 - r.labelSource.right());
    expectLabelsClearOfTheirLists (r, true);

    // A wide hotkey label pushes the lists left, not under itself.
    const auto wide = layOutTranslationPage (translationMeasures (100, 90, 120, 170, true));
    expectLabelsClearOfTheirLists (wide, true);
    // The widest label fills its column, so exactly the 6-pixel gap is left; a narrower one would
    // start further right.
    EXPECT_EQ (wide.labelHotkey.x, wide.hotkey.right() + 6);
}

TEST (PageLayout, OptionsPageBothDirections)
{
    OptionsPageMeasures m;
    m.labelWidth = 140;
    m.sliderTextWidth = 250;
    m.applyWidth = 120;
    m.showInstructionsWidth = 220;
    m.dictionaryWidth = 200;

    // Label, gap and list take 140 + 6 + 240 = 386 pixels, so the block starts at (492 - 386) / 2
    // = 53 and ends at 439. The slider is 48 pixels wider than its text.
    const auto ltr = layOutOptionsPage (m);
    EXPECT_EQ (ltr.labelUILang, (WidgetBounds { 53, 41, 140, 24 }));
    EXPECT_EQ (ltr.comboUILang, (WidgetBounds { 199, 41, 240, 24 }));
    EXPECT_EQ (ltr.fontScaleSlider, (WidgetBounds { 53, 71, 298, 24 }));
    EXPECT_EQ (ltr.applyButton, (WidgetBounds { 186, 107, 120, 36 }));
    EXPECT_EQ (ltr.showInstructionsToggle, (WidgetBounds { 53, 155, 220, 24 }));
    EXPECT_EQ (ltr.dictionaryToggle, (WidgetBounds { 53, 185, 200, 24 }));

    // The block keeps its edges at 53 and 439 while label and list change sides. The slider and
    // the check boxes now end at 439, for example 439 - 298 = 141.
    m.rightToLeft = true;
    const auto rtl = layOutOptionsPage (m);
    EXPECT_EQ (rtl.comboUILang, (WidgetBounds { 53, 41, 240, 24 }));
    EXPECT_EQ (rtl.labelUILang, (WidgetBounds { 299, 41, 140, 24 }));
    EXPECT_EQ (rtl.fontScaleSlider, (WidgetBounds { 141, 71, 298, 24 }));
    EXPECT_EQ (rtl.showInstructionsToggle, (WidgetBounds { 219, 155, 220, 24 }));
    EXPECT_EQ (rtl.dictionaryToggle, (WidgetBounds { 239, 185, 200, 24 }));
}

TEST (PageLayout, InstructionPicturesStandBesideTheirLines)
{
    // The label spans 36 to 456. Left to right, the pictures end at 456, so the keyboard starts at
    // 456 - 172 = 284, while the button starts at 36. Right to left these sides are swapped, but
    // the heights stay the same.
    const WidgetBounds label { 36, 0, 420, 250 };
    const auto ltr = layOutInstructionPictures (label, 17, false, 172, 73, 29, 27, 150, 36, 300, 30);
    EXPECT_EQ (ltr.keyboard, (WidgetBounds { 284, 71, 172, 73 }));
    EXPECT_EQ (ltr.mouse, (WidgetBounds { 427, 156, 29, 27 }));
    EXPECT_EQ (ltr.showInfoAreaButton, (WidgetBounds { 36, 226, 150, 36 }));

    const auto rtl = layOutInstructionPictures (label, 17, true, 172, 73, 29, 27, 150, 36, 300, 30);
    EXPECT_EQ (rtl.keyboard, (WidgetBounds { 36, 71, 172, 73 }));
    EXPECT_EQ (rtl.mouse, (WidgetBounds { 36, 156, 29, 27 }));
    EXPECT_EQ (rtl.showInfoAreaButton, (WidgetBounds { 306, 226, 150, 36 }));

    // Thai: 28-pixel text drawn at 0.65 gives 18-pixel lines.
    EXPECT_EQ (layOutInstructionPictures (label, 18, false, 172, 73, 29, 27, 150, 36, 300, 30).mouse.y, 165);
}

TEST (PageLayout, ProxyPageFollowsItsTable)
{
    ProxyPageMeasures m;
    m.useProxyWidth = 190;
    m.authenticationWidth = 290;
    m.hostLabelWidth = 80;
    m.portLabelWidth = 33;
    m.usernameLabelWidth = 95;
    m.passwordLabelWidth = 70;
    m.detectWidth = 160;
    m.cancelWidth = 100;
    m.applyWidth = 115;
    // Each nesting level indents by 24 pixels: 12, 36, 60. Rows down to the name and password
    // editors are 28 apart. Both editor rows end at 460: 36 + 360 + 8 + 56, and 60 + 196 + 8 +
    // 196.
    const auto r = layOutProxyPage (m);

    EXPECT_EQ (r.useProxyToggle, (WidgetBounds { 12, 8, 190, 24 }));
    EXPECT_EQ (r.labelProxyserver, (WidgetBounds { 36, 36, 80, 24 }));
    EXPECT_EQ (r.hostEditor, (WidgetBounds { 36, 64, 360, 24 }));
    EXPECT_EQ (r.labelPort, (WidgetBounds { 404, 36, 33, 24 }));
    EXPECT_EQ (r.portEditor, (WidgetBounds { 404, 64, 56, 24 }));
    EXPECT_EQ (r.authenticationToggle, (WidgetBounds { 36, 92, 290, 24 }));
    EXPECT_EQ (r.labelUsername, (WidgetBounds { 60, 120, 95, 24 }));
    EXPECT_EQ (r.usernameEditor, (WidgetBounds { 60, 148, 196, 24 }));
    EXPECT_EQ (r.labelPassword, (WidgetBounds { 264, 120, 70, 24 }));
    EXPECT_EQ (r.passwordEditor, (WidgetBounds { 264, 148, 196, 24 }));
    EXPECT_EQ (r.detectButton, (WidgetBounds { 12, 180, 160, 36 }));
    // Cancel ends at the port editor's right edge, apply 8 pixels before it.
    EXPECT_EQ (r.cancelButton, (WidgetBounds { 360, 228, 100, 36 }));
    EXPECT_EQ (r.applyButton, (WidgetBounds { 237, 228, 115, 36 }));
}

TEST (PageLayout, ProxyPageButtonsFollowTheirCaptions)
{
    // Button widths differ from the test above, yet the right edge stays at 460. Cancel starts at
    // 460 - 140 = 320 and apply at 320 - 8 - 90 = 222, so a longer caption grows to the left. The
    // detect button keeps its left edge and grows to the right.
    ProxyPageMeasures m;
    m.cancelWidth = 140;
    m.applyWidth = 90;
    m.detectWidth = 230;
    const auto r = layOutProxyPage (m);

    EXPECT_EQ (r.cancelButton.right(), r.portEditor.right());
    EXPECT_EQ (r.cancelButton.x, 320);
    EXPECT_EQ (r.applyButton.x, 222);
    EXPECT_EQ (r.applyButton.right() + 8, r.cancelButton.x);
    EXPECT_EQ (r.detectButton.width, 230);
    EXPECT_EQ (r.detectButton.x, r.useProxyToggle.x);
}
