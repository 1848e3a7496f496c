#pragma once

// The layout rules of the settings pages as plain arithmetic over measured
// text widths: the pages measure their texts in their fonts, these functions
// place the widgets. All integer arithmetic; halvings drop the fraction.
namespace verbalynx
{
struct WidgetBounds
{
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }

    bool operator== (const WidgetBounds& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Height of labels and check boxes, size of the lists.
inline constexpr int rowHeight = 24;
inline constexpr int listWidth = 240;
inline constexpr int listHeight = 24;

// The first row of the translation and options pages: the block of rows,
// the apply button and the gaps, centred on the page height.
int firstRowTop (int pageHeight, int applyButtonHeight);

//==============================================================================
// The translation page. The label column is as wide as its widest label: the
// lists start 6 pixels after it, and labels and lists together are centred.
struct TranslationPageMeasures
{
    int pageWidth = 492, pageHeight = 270;
    int sourceLabelWidth = 0, targetLabelWidth = 0;
    int additionalActionLabelWidth = 0, hotkeyLabelWidth = 0;
    int swapWidth = 18, swapHeight = 18;
    int applyWidth = 0, applyHeight = 36;
    int checkBoxWidth = 0; // fitted to its caption
    bool rightToLeft = false;
};

struct TranslationPageLayout
{
    WidgetBounds labelSource, labelTarget, labelAdditionalAction, labelHotkey;
    WidgetBounds comboSource, comboTarget, additionalAction, hotkey;
    WidgetBounds swapButton, applyButton, startWithWindowsToggle;
};

TranslationPageLayout layOutTranslationPage (const TranslationPageMeasures& m);

//==============================================================================
// The options page: the language list with its label, the text size of the
// bubble, the apply button and two check boxes.
struct OptionsPageMeasures
{
    int pageWidth = 492, pageHeight = 270;
    int labelWidth = 0;       // "Interface Language"
    int sliderTextWidth = 0;  // "100" and the slider's suffix in its text box
    int applyWidth = 0, applyHeight = 36;
    int showInstructionsWidth = 0, dictionaryWidth = 0; // fitted check boxes
    bool rightToLeft = false;
};

struct OptionsPageLayout
{
    WidgetBounds labelUILang, comboUILang, fontScaleSlider, applyButton;
    WidgetBounds showInstructionsToggle, dictionaryToggle;
};

// The slider's two increment buttons beside its text box.
inline constexpr int sliderButtonsWidth = 48;

OptionsPageLayout layOutOptionsPage (const OptionsPageMeasures& m);

//==============================================================================
// The proxy page: fixed rows from the top-left, labels as wide as their
// texts, buttons and check boxes as wide as their captions need.
struct ProxyPageMeasures
{
    int useProxyWidth = 0, authenticationWidth = 0; // fitted check boxes
    int hostLabelWidth = 0, portLabelWidth = 0, usernameLabelWidth = 0, passwordLabelWidth = 0;
    int detectWidth = 0, cancelWidth = 0, applyWidth = 0; // fitted buttons
    int buttonHeight = 36;
};

struct ProxyPageLayout
{
    WidgetBounds useProxyToggle, labelProxyserver, hostEditor, labelPort, portEditor;
    WidgetBounds authenticationToggle, labelUsername, usernameEditor, labelPassword, passwordEditor;
    WidgetBounds detectButton, cancelButton, applyButton;
};

inline constexpr int proxyHostEditorWidth = 360;
inline constexpr int proxyPortEditorWidth = 56;
inline constexpr int proxyCredentialEditorWidth = 196;

ProxyPageLayout layOutProxyPage (const ProxyPageMeasures& m);

//==============================================================================
// The instructions page's two pictures, beside the lines they illustrate:
// `lineHeight` is the label's font height times the glyph height factor,
// whole pixels.
struct InstructionPicturesLayout
{
    WidgetBounds keyboard, mouse, showInfoAreaButton;
};

InstructionPicturesLayout layOutInstructionPictures (const WidgetBounds& label, int lineHeight, bool rightToLeft,
                                                     int keyboardWidth, int keyboardHeight, int mouseWidth,
                                                     int mouseHeight, int buttonWidth, int buttonHeight,
                                                     int windowHeight, int tabBarDepth);
} // namespace verbalynx
