/*
 * Builds the instructions page as one label of ready-broken text. The constructor takes the page
 * style from the main window, translates five German sentences and lets instructionText join them
 * to fit the interface language's line length. The font and factor are kept so that lineHeight can
 * answer later.
 */
#include "MainPageComp.h"

#include "settings/SettingsRules.h"

using namespace verbalynx;

MainPageComp::MainPageComp (int pageWidth, SettingsWindowHost& mainWindow)
{
    const auto style = PageStyle::of (mainWindow);
    glyphHeightFactor = style.glyphHeightFactor;
    infoFont = style.labelFont.font;

    InstructionSentences sentences;
    sentences.selectWords = translated (u8"Wählen Sie die Wörter in Ihrem Dokument aus.");
    sentences.pressKey = translated (u8"Drücken Sie die Windowstaste auf Ihrer Tastatur.");
    sentences.shownAtOnce = translated (u8"Die Übersetzung Ihrer Auswahl wird sofort angezeigt.");
    sentences.mainWindow = translated (u8"Das Hauptfenster des Programms wird über den Verbalynx im Infobereich Ihres Desktops aufgerufen.");
    sentences.closing = translated (u8"Dort finden Sie alle weiteren Einstellungen.");

    const int lineLength = mainWindow.cachedSettings().uiLanguages != nullptr
                               ? mainWindow.cachedSettings().uiLanguages->instructionLineLength()
                               : 54;
    const auto text = instructionText (sentences, style.interfaceLanguage, style.rightToLeft, lineLength);

    infoTextLabel = std::make_unique<PageLabel> ("Infotext", text, style.labelFont, style.labelJustification());
    // The lines are broken by the text itself; the label keeps its border.
    infoTextLabel->setBorderSize ({ 1, 5, 1, 5 });
    // 36 pixels stay free on either side: a page 600 wide gives a label from 36 to 564.
    infoTextLabel->setBounds (36, 0, pageWidth - 72, 250);
    addAndMakeVisible (*infoTextLabel);
}

MainPageComp::~MainPageComp() = default;

int MainPageComp::lineHeight() const
{
    // The cast drops the fraction: height 15 with factor 1.25 is 18.75, so 18.
    return static_cast<int> (infoFont.getHeight() * glyphHeightFactor);
}

MainPageComp* createInstructionsPage (int pageWidth, SettingsWindowHost& mainWindow)
{
    // Ownership passes to the caller through the raw pointer.
    return new MainPageComp (pageWidth, mainWindow);
}
