#include <gtest/gtest.h>

#include "SettingsWindowRig.h"

using settingsrig::Rig;
using namespace verbalynx;

// Every page of the settings window in every interface language: no two
// widgets overlap, no text is cut, and every widget lies inside its page.
namespace
{
struct Problems
{
    juce::StringArray found;
    void add (const juce::String& language, const juce::String& page, const juce::String& what)
    {
        found.add (language + ", " + page + ": " + what);
    }
};

juce::String nameOf (const juce::Component& c)
{
    if (c.getName().isNotEmpty())
        return c.getName();

    if (auto* button = dynamic_cast<const juce::Button*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
        return "button \"" + button->getButtonText() + "\"";

    if (auto* label = dynamic_cast<const juce::Label*> (&c))
        return "label \"" + label->getText() + "\"";

    return "a " + juce::String (typeid (c).name());
}

// Where a label's text is: the lines as drawn, each as wide as its text (or
// its line, when the text is wider and gets drawn narrower).
juce::RectangleList<int> inkOf (const PageLabel& label)
{
    juce::RectangleList<int> ink;
    const auto font = label.drawnFont();

    for (const auto& line : label.layOutLines())
    {
        if (line.text.trim().isEmpty())
            continue;

        const int width = juce::jmin (line.area.getWidth(), font.getStringWidth (line.text));
        const bool right = label.getJustificationType().testFlags (juce::Justification::right);
        const int x = right ? line.area.getRight() - width : line.area.getX();
        ink.add (juce::Rectangle<int> (x, line.area.getY(), width, line.area.getHeight()) + label.getPosition());
    }

    return ink;
}

void checkTextOf (juce::Component& c, const juce::String& language, const juce::String& pageName, Problems& problems)
{
    auto report = [&] (const juce::String& what) { problems.add (language, pageName, nameOf (c) + " " + what); };

    if (auto* label = dynamic_cast<PageLabel*> (&c))
    {
        const auto font = label->drawnFont();
        const auto lines = label->layOutLines();
        const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
        const bool multiLine = lines.size() > 1;

        if (! lines.empty() && lines.back().area.getBottom() > area.getBottom() + 1)
            report ("has more lines than fit its height");

        for (const auto& line : lines)
        {
            const float width = font.getStringWidthFloat (line.text);
            // Lines of a multi-line text may be drawn narrower; nothing may
            // be left out.
            const float allowed = static_cast<float> (line.area.getWidth()) / (multiLine ? PageLabel::minimumLineScale : 1.0f);

            if (width > allowed + 0.5f)
                report ("cuts \"" + line.text + "\" (" + juce::String (width) + " > " + juce::String (allowed) + ")");
        }
    }
    else if (auto* box = dynamic_cast<CheckBox*> (&c))
    {
        const float width = box->pageFont().drawn().getStringWidthFloat (box->getButtonText());

        if (width > static_cast<float> (box->textArea().getWidth()) + 0.5f)
            report ("cuts its caption");

        if (box->textArea().intersects (box->tickArea()))
            report ("draws its caption over the tick");
    }
    else if (auto* button = dynamic_cast<juce::TextButton*> (&c))
    {
        auto& lf = button->getLookAndFeel();
        const auto font = lf.getTextButtonFont (*button, button->getHeight());
        // The toolkit's indents: at most the font's height * 0.6 each side.
        const int indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), 2 + button->getHeight() / 4);

        if (font.getStringWidth (button->getButtonText()) > button->getWidth() - 2 * indent)
            report ("cuts its caption");
    }
    else if (auto* list = dynamic_cast<juce::ComboBox*> (&c))
    {
        const auto font = list->getLookAndFeel().getComboBoxFont (*list);
        // The text box of the toolkit's list, less its border, at the
        // narrowest the fitted text drawing goes.
        const float available = static_cast<float> (list->getWidth() + 3 - list->getHeight() - 10);

        for (int i = 0; i < list->getNumItems(); ++i)
            if (font.getStringWidthFloat (list->getItemText (i)) * 0.7f > available)
                report ("cannot show \"" + list->getItemText (i) + "\"");
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (&c))
    {
        auto* page = dynamic_cast<CSettingsPage2Comp*> (slider->getParentComponent());

        if (page != nullptr)
        {
            const float width = page->pageLookAndFeel.sliderFont.drawn().getStringWidthFloat (slider->getTextFromValue (300.0));

            if (width > static_cast<float> (slider->getTextBoxWidth()) + 0.5f)
                report ("cuts its value text");
        }
    }
}

void checkPage (juce::Component& page, const juce::String& language, const juce::String& pageName, Problems& problems)
{
    const auto pageBounds = page.getLocalBounds();
    std::vector<std::pair<juce::Component*, juce::RectangleList<int>>> areas;

    for (auto* child : page.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (! pageBounds.contains (child->getBounds()))
            problems.add (language, pageName, nameOf (*child) + " " + child->getBounds().toString() + " is not inside the page "
                                                  + pageBounds.toString());

        checkTextOf (*child, language, pageName, problems);

        // The instructions label spans the page; its text must keep clear
        // of the pictures and the button placed beside its lines.
        if (child->getName() == "Infotext")
            areas.push_back ({ child, inkOf (dynamic_cast<PageLabel&> (*child)) });
        else
            areas.push_back ({ child, juce::RectangleList<int> (child->getBounds()) });
    }

    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j)
            if (areas[i].second.intersects (areas[j].second))
                problems.add (language, pageName, nameOf (*areas[i].first) + " and " + nameOf (*areas[j].first) + " overlap");
}

void checkTabs (CTabbedComponent& window, const juce::String& language, Problems& problems)
{
    auto& bar = window.getTabbedButtonBar();
    auto& lf = bar.getLookAndFeel();
    const int depth = bar.getHeight();
    const int overlap = lf.getTabButtonOverlap (depth) + lf.getTabButtonSpaceAroundImage() * 2;
    int length = juce::jmax (0, overlap);

    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        auto* tab = bar.getTabButton (i);
        length += tab->getBestTabLength (depth) - overlap;

        if (! tab->isVisible())
            problems.add (language, "tab bar", "tab " + juce::String (i) + " is hidden");
    }

    // Wider than the bar, the toolkit would squeeze the captions.
    if (length > bar.getWidth())
        problems.add (language, "tab bar", "the tabs need " + juce::String (length) + " of " + juce::String (bar.getWidth()));
}

void checkWindow (Rig& rig, const juce::String& language, Problems& problems)
{
    checkTabs (*rig.window, language, problems);
    checkPage (rig.instructions(), language, "instructions", problems);
    checkPage (rig.translation(), language, "translation", problems);
    checkPage (rig.options(), language, "options", problems);
    checkPage (rig.about(), language, "about", problems);
}

struct SettingsLanguages : ::testing::Test
{
    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};
} // namespace

TEST_F (SettingsLanguages, EveryPageFitsInEveryInterfaceLanguage)
{
    const auto languages = settingsrig::interfaceLanguageNames();
    ASSERT_EQ (languages.size(), 53);
    Problems problems;

    for (const auto& language : languages)
    {
        Rig rig (language);
        ASSERT_EQ (rig.cached.interfaceLanguage, language);
        checkWindow (rig, language, problems);
    }

    EXPECT_TRUE (problems.found.isEmpty()) << problems.found.size() << " problems:\n"
                                           << problems.found.joinIntoString ("\n");
}

// The same checks with the window on the screen at the screen's scale (the
// run at 150 % has them there), for the languages of the page tests. The
// pages lay out in logical pixels and the toolkit draws them scaled, text
// included, so what fits at 100 % must fit here too.
TEST_F (SettingsLanguages, ThePagesFitOnTheScreenAtItsScale)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    Problems problems;

    for (const auto& language : settingsrig::pageLanguages)
    {
        Rig rig (language.name);
        auto& window = *rig.window;
        window.addToDesktop (0);
        window.setVisible (true);
        EXPECT_DOUBLE_EQ (window.getPeer()->getPlatformScaleFactor(), display->scale) << language.name;
        RECT r {};
        GetWindowRect (static_cast<HWND> (window.getWindowHandle()), &r);
        EXPECT_EQ (r.right - r.left, juce::roundToInt (window.getWidth() * display->scale)) << language.name;

        for (const int tab : { window.instructionsTabIndex(), window.translationTabIndex(), window.optionsTabIndex(), window.aboutTabIndex() })
            window.setCurrentTabIndex (tab);

        checkWindow (rig, language.name, problems);
    }

    EXPECT_TRUE (problems.found.isEmpty()) << problems.found.size() << " problems:\n"
                                           << problems.found.joinIntoString ("\n");
}

// The README's pictures of the settings window: each tab of the real window
// in four languages, drawn as the program draws them, into the folder that
// VERBALYNX_SCREENSHOT_DIR names (scripts/screenshots.sh sets it).
TEST_F (SettingsLanguages, PicturesOfTheTabsWhenAsked)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VERBALYNX_SCREENSHOT_DIR", {});

    if (folder.isEmpty())
        GTEST_SKIP() << "VERBALYNX_SCREENSHOT_DIR is not set";

    for (const auto* language : { "German", "English", "Arabic", "Japanese" })
    {
        Rig rig (language);
        auto& window = *rig.window;
        const int pages[] = { window.instructionsTabIndex(), window.translationTabIndex(),
                              window.optionsTabIndex(), window.aboutTabIndex() };

        for (int n = 0; n < 4; ++n)
        {
            window.setCurrentTabIndex (pages[n]);
            const auto image = window.createComponentSnapshot (window.getLocalBounds());
            const auto file = juce::File (folder).getChildFile ("settings-" + juce::String (language).toLowerCase()
                                                                + "-" + juce::String (n + 1) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }
    }
}
