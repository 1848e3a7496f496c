#include "PageLayout.h"

#include <algorithm>

namespace verbalynx
{
int firstRowTop (int pageHeight, int applyButtonHeight)
{
    // Two and a half list heights, whole pixels (-60 for 24-pixel lists).
    const int k = static_cast<int> (listHeight * -2.5);
    return pageHeight / 2 - (applyButtonHeight - k + 93) / 2;
}

TranslationPageLayout layOutTranslationPage (const TranslationPageMeasures& m)
{
    TranslationPageLayout r;
    const int W = m.pageWidth;
    const bool rtl = m.rightToLeft;

    // 1.-2. The language label column and the first row.
    const int L = std::max (m.sourceLabelWidth, m.targetLabelWidth);
    const int total = listWidth + m.swapWidth + L + 12;
    const int x0 = W / 2 - total / 2;
    const int y0 = firstRowTop (m.pageHeight, m.applyHeight);

    // 3.-6. The two language lists, the swap button in the gap between them,
    // their labels.
    r.comboSource = { rtl ? x0 + m.swapWidth + 6 : x0 + L + 6, y0, listWidth, listHeight };
    r.comboTarget = { r.comboSource.x, r.comboSource.bottom() + 6, listWidth, listHeight };
    r.swapButton = { rtl ? r.comboSource.x - m.swapWidth - 6 : r.comboSource.right() + 6,
                     r.comboSource.bottom() + 3 - m.swapHeight / 2, m.swapWidth, m.swapHeight };
    r.labelSource = { rtl ? x0 + m.swapWidth + listWidth + 12 : x0, y0, L, rowHeight };
    r.labelTarget = { r.labelSource.x, r.comboTarget.y, L, rowHeight };

    // 7. The apply button, centred below.
    r.applyButton = { W / 2 - m.applyWidth / 2, r.comboTarget.bottom() + 12, m.applyWidth, m.applyHeight };

    // 8.-9. The additional action and the hotkey, labels right-aligned to the column.
    const int wA = m.additionalActionLabelWidth;
    const int wH = m.hotkeyLabelWidth;
    r.labelAdditionalAction = { x0 + L - wA, r.applyButton.bottom() + 12, wA, rowHeight };
    r.additionalAction = { r.comboSource.x, r.labelAdditionalAction.y, listWidth, listHeight };
    r.labelHotkey = { r.labelAdditionalAction.x, r.labelAdditionalAction.bottom() + 6, wH, rowHeight };
    r.hotkey = { r.comboSource.x, r.labelHotkey.y, listWidth, listHeight };

    // The column holds all four labels, so it is as wide as the widest;
    // otherwise a wider label runs under its list.
    const int column = std::max ({ L, wA, wH });

    // 10. Right to left: the lower labels end where the language labels end.
    if (rtl)
    {
        r.labelAdditionalAction.x = r.labelSource.right() - wA;
        r.additionalAction.x = r.labelSource.right() - column - listWidth - 6;
        r.labelHotkey.x = r.labelSource.right() - wH;
        r.hotkey.x = r.labelSource.right() - column - listWidth - 6;
    }

    // 11. The check box below the hotkey.
    if (! rtl)
        r.startWithWindowsToggle = { x0, r.labelHotkey.y + rowHeight + 6, m.checkBoxWidth, rowHeight };
    else
        r.startWithWindowsToggle = { r.labelSource.right() - m.checkBoxWidth, r.applyButton.bottom() + 2 * rowHeight + 24,
                                     m.checkBoxWidth, rowHeight };

    if (! rtl)
    {
        // 12. Labels in one left-aligned column, the lists 6 pixels after
        // it, the whole block centred; the apply button stays centred.
        const int left = x0 + L - column;
        const int extent = r.swapButton.right() - left;
        const int newLeft = W / 2 - extent / 2;
        const int delta = newLeft + column + 6 - r.comboSource.x;

        for (auto* label : { &r.labelSource, &r.labelTarget, &r.labelAdditionalAction, &r.labelHotkey, &r.startWithWindowsToggle })
            label->x = newLeft;

        for (auto* list : { &r.comboSource, &r.comboTarget, &r.additionalAction, &r.hotkey, &r.swapButton })
            list->x += delta;
    }
    else
    {
        // 13. Mirrored: labels right-aligned at the block's right edge, the
        // lists 6 pixels left of the column, the swap button left of them.
        const int extent = listWidth + m.swapWidth + column + 12;
        const int newRight = W - W / 2 + extent / 2;
        const int listX = newRight - column - 6 - listWidth;

        for (auto* list : { &r.additionalAction, &r.hotkey, &r.comboSource, &r.comboTarget })
            list->x = listX;

        r.swapButton.x = r.comboSource.x - m.swapWidth - 6;

        for (auto* label : { &r.labelSource, &r.labelTarget, &r.labelAdditionalAction, &r.labelHotkey, &r.startWithWindowsToggle })
            label->x = newRight - label->width;
    }

    return r;
}

OptionsPageLayout layOutOptionsPage (const OptionsPageMeasures& m)
{
    OptionsPageLayout r;
    const int W = m.pageWidth;
    const bool rtl = m.rightToLeft;

    // 1.-2. The label and list row, centred.
    const int L = m.labelWidth;
    const int total = listWidth + L + 6;
    const int x0 = W / 2 - total / 2;
    const int y0 = firstRowTop (m.pageHeight, m.applyHeight);

    // 3.-8.
    r.comboUILang = { rtl ? x0 : x0 + L + 6, y0, listWidth, listHeight };
    r.labelUILang = { rtl ? x0 + listWidth + 6 : x0, y0, L, rowHeight };
    const int sliderWidth = m.sliderTextWidth + sliderButtonsWidth;
    r.fontScaleSlider = { rtl ? r.labelUILang.right() - sliderWidth : x0, r.labelUILang.bottom() + 6, sliderWidth, rowHeight };
    r.applyButton = { W / 2 - m.applyWidth / 2, r.comboUILang.y + 2 * rowHeight + 18, m.applyWidth, m.applyHeight };
    r.showInstructionsToggle = { rtl ? r.labelUILang.right() - m.showInstructionsWidth : x0, r.applyButton.bottom() + 12,
                                 m.showInstructionsWidth, rowHeight };
    r.dictionaryToggle = { rtl ? r.showInstructionsToggle.right() - m.dictionaryWidth : x0,
                           r.showInstructionsToggle.bottom() + 6, m.dictionaryWidth, rowHeight };

    // 9. Right to left: the label and the check boxes right-aligned at the
    // block's right edge; the list keeps its distance to the label.
    if (rtl)
    {
        const int newRight = W - W / 2 + total / 2;
        const int delta = r.labelUILang.right() - newRight;

        for (auto* w : { &r.labelUILang, &r.showInstructionsToggle, &r.dictionaryToggle })
            w->x = newRight - w->width;

        r.comboUILang.x -= delta;
    }

    return r;
}

ProxyPageLayout layOutProxyPage (const ProxyPageMeasures& m)
{
    ProxyPageLayout r;

    // The proxy switch, then the host and port below it, indented one step.
    r.useProxyToggle = { 12, 8, m.useProxyWidth, rowHeight };
    const int labelsTop = r.useProxyToggle.y + rowHeight + 4;
    const int editorsTop = labelsTop + rowHeight + 4;
    r.labelProxyserver = { 36, labelsTop, m.hostLabelWidth, rowHeight };
    r.hostEditor = { 36, editorsTop, proxyHostEditorWidth, rowHeight };
    r.labelPort = { proxyHostEditorWidth + 44, labelsTop, m.portLabelWidth, rowHeight };
    r.portEditor = { r.labelPort.x, editorsTop, proxyPortEditorWidth, rowHeight };

    // The authentication switch and the two credentials, one step further in.
    r.authenticationToggle = { 36, r.hostEditor.bottom() + 4, m.authenticationWidth, rowHeight };
    const int credentialLabelsTop = r.authenticationToggle.bottom() + 4;
    const int credentialsTop = credentialLabelsTop + rowHeight + 4;
    r.labelUsername = { 60, credentialLabelsTop, m.usernameLabelWidth, rowHeight };
    r.usernameEditor = { 60, credentialsTop, proxyCredentialEditorWidth, rowHeight };
    r.labelPassword = { proxyCredentialEditorWidth + 68, credentialLabelsTop, m.passwordLabelWidth, rowHeight };
    r.passwordEditor = { r.labelPassword.x, credentialsTop, proxyCredentialEditorWidth, rowHeight };

    // Detect under the switch; cancel and apply end where the port editor ends.
    r.detectButton = { r.useProxyToggle.x, r.usernameEditor.bottom() + 8, m.detectWidth, m.buttonHeight };
    const int lastRowTop = r.detectButton.y + r.hostEditor.height + 24;
    r.cancelButton = { r.portEditor.right() - m.cancelWidth, lastRowTop, m.cancelWidth, m.buttonHeight };
    r.applyButton = { r.cancelButton.x - m.applyWidth - 8, lastRowTop, m.applyWidth, m.buttonHeight };
    return r;
}

InstructionPicturesLayout layOutInstructionPictures (const WidgetBounds& label, int lineHeight, bool rightToLeft,
                                                     int keyboardWidth, int keyboardHeight, int mouseWidth,
                                                     int mouseHeight, int buttonWidth, int buttonHeight,
                                                     int windowHeight, int tabBarDepth)
{
    InstructionPicturesLayout r;

    // 30 is where the pages' content starts below the tab bar, 27 the mouse
    // picture's height: the keyboard stands beside sentences 1 and 2, the
    // mouse beside sentence 3 of a ten-line text centred in the label.
    constexpr int contentTop = 30;
    constexpr int pictureLift = 27;
    const int keyboardTop = contentTop + 4 * lineHeight - pictureLift;
    const int mouseTop = contentTop + 9 * lineHeight - pictureLift;

    r.keyboard = { rightToLeft ? label.x : label.right() - keyboardWidth, keyboardTop, keyboardWidth, keyboardHeight };
    r.mouse = { rightToLeft ? label.x : label.right() - mouseWidth, mouseTop, mouseWidth, mouseHeight };
    r.showInfoAreaButton = { rightToLeft ? label.right() - buttonWidth : label.x,
                             windowHeight - buttonHeight - tabBarDepth - 8, buttonWidth, buttonHeight };
    return r;
}
} // namespace verbalynx
