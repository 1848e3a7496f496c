#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "NativeWindowChecks.h"
#include "ui/TranslationBubbleComponent.h"

using nativewindow::physical;
using nativewindow::pump;

namespace
{
// The main window as the bubble sees it: a small catalogue and a settings store.
class FakeOwner : public verbalynx::BubbleOwner
{
public:
    juce::PropertySet settings { true };
    bool bubbleShown = false;
    float factor = 0.65f; // an interface font with its own glyph height
    std::vector<float> factorsSet;
    juce::String targetFont = "Arial";
    bool targetRightToLeft = false;
    bool interfaceRightToLeft = false;

    juce::PropertySet& bubbleSettings() override { return settings; }
    juce::String interfaceLanguageName() const override { return "English"; }
    juce::String interfaceFontName() const override { return "Arial"; }
    bool isInterfaceRightToLeft() const override { return interfaceRightToLeft; }
    juce::String targetFontName() const override { return targetFont; }
    bool isTargetRightToLeft() const override { return targetRightToLeft; }

    int indexOfCode (const juce::String& code) const override
    {
        for (int i = 0; i < codes.size(); ++i)
            if (codes[i] == code)
                return i;

        return -1;
    }

    juce::String languageDisplayName (int index) const override { return names[index]; }
    void setBubbleShown (bool shown) override { bubbleShown = shown; }
    float glyphHeightFactor() const override { return factor; }

    void setGlyphHeightFactor (float newFactor) override
    {
        factor = newFactor;
        factorsSet.push_back (newFactor);
    }

private:
    const juce::StringArray codes { "", "de", "en" };
    const juce::StringArray names { "Automatic", "German", "English" };
};

const juce::Colour frameEdge (0xff3060a0);
const juce::Colour frameCentre (0xfff0f4ff);

// A stand-in for the frame artwork: 200 x 100, a dark edge band and a light
// centre, with transparent rounded-off corners inside the 16-pixel corners.
juce::Image standInFrame()
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (image);
    g.setColour (frameEdge);
    g.fillRoundedRectangle (0.0f, 0.0f, 200.0f, 100.0f, 12.0f);
    g.setColour (frameCentre);
    g.fillRect (8, 8, 184, 84);
    return image;
}

RECT windowRect (const juce::Component& c)
{
    RECT r {};
    GetWindowRect (static_cast<HWND> (c.getWindowHandle()), &r);
    return r;
}

// The frame's region spans the native window (its box is the window) and
// cuts its rounded corners.
void expectShapedAcrossTheWholeWindow (const juce::Component& c)
{
    const RECT r = windowRect (c);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const RECT box = nativewindow::regionBoxOf (c);
    EXPECT_EQ (box.left, 0);
    EXPECT_EQ (box.top, 0);
    EXPECT_EQ (box.right, w);
    EXPECT_EQ (box.bottom, h);

    HRGN region = CreateRectRgn (0, 0, 0, 0);
    ASSERT_EQ (GetWindowRgn (static_cast<HWND> (c.getWindowHandle()), region), COMPLEXREGION);
    EXPECT_FALSE (PtInRegion (region, 0, 0));
    EXPECT_FALSE (PtInRegion (region, w - 1, h - 1));
    EXPECT_TRUE (PtInRegion (region, w / 2, h / 2));
    EXPECT_TRUE (PtInRegion (region, w / 2, 0));
    DeleteObject (region);
}

RECT workArea()
{
    RECT work {};
    EXPECT_TRUE (SystemParametersInfoW (SPI_GETWORKAREA, 0, &work, 0));
    return work;
}

void expectInside (const RECT& r, const RECT& area)
{
    EXPECT_GE (r.left, area.left);
    EXPECT_GE (r.top, area.top);
    EXPECT_LE (r.right, area.right);
    EXPECT_LE (r.bottom, area.bottom);
}

// Words of every length up to 11 letters, about `length` characters in all.
juce::String manyWords (int length)
{
    juce::String text;

    for (int i = 0; text.length() < length; ++i)
        text << juce::String ("abcdefghijk").substring (0, 1 + i % 11) << ' ';

    return text.trimEnd();
}

void sendMouse (DWORD flags)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput (1, &input, sizeof (input));
}

// A real drag with the system pointer: press at `from`, move in steps, release.
void dragWithPointer (juce::Point<int> from, juce::Point<int> to)
{
    SetCursorPos (from.x, from.y);
    pump (100);
    sendMouse (MOUSEEVENTF_LEFTDOWN);
    pump (100);

    for (int step = 1; step <= 4; ++step)
    {
        const auto p = from + (to - from) * step / 4;
        SetCursorPos (p.x, p.y);
        sendMouse (MOUSEEVENTF_MOVE);
        pump (100);
    }

    sendMouse (MOUSEEVENTF_LEFTUP);
    pump (100);
}

// The horizontal extent of dark (text) pixels in a band of an image.
juce::Range<int> inkColumns (const juce::Image& image, int top, int bottom)
{
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = top; y < bottom; ++y)
            if (image.getPixelAt (x, y).getBrightness() < 0.4f)
            {
                if (first < 0)
                    first = x;

                last = x;
                break;
            }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

juce::Label* labelOf (juce::Component& bubble)
{
    for (auto* child : bubble.getChildren())
        if (child->getName() == "labelDetectedSourceLanguage")
            return dynamic_cast<juce::Label*> (child);

    return nullptr;
}

struct TranslationBubble : ::testing::Test
{
    static void SetUpTestSuite() { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { gui.reset(); }

    std::unique_ptr<TranslationBubbleComponent> makeBubble()
    {
        auto bubble = std::make_unique<TranslationBubbleComponent> (owner);
        bubble->setFrameSource (standInFrame());
        return bubble;
    }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    FakeOwner owner;
};
} // namespace

TEST_F (TranslationBubble, ShownBelowRightOfThePointerWithTheDetectedLanguage)
{
    auto bubble = makeBubble();
    EXPECT_FALSE (bubble->isVisible());

    bubble->showResult (200, 150, "Hello world", "de", true);
    pump (200);

    ASSERT_TRUE (bubble->isVisible());
    EXPECT_TRUE (owner.bubbleShown);
    EXPECT_TRUE (bubble->isAlwaysOnTop());
    EXPECT_EQ (bubble->getScreenPosition(), juce::Point<int> (209, 171));
    // The native window in the system's pixels (scaled on a scaled screen).
    const RECT r = windowRect (*bubble);
    EXPECT_NEAR (r.left, physical (209), 1);
    EXPECT_NEAR (r.top, physical (171), 1);
    EXPECT_NEAR (r.right - r.left, physical (bubble->getWidth()), 1);
    EXPECT_EQ (bubble->getWidth() % 2, 0);
    EXPECT_EQ (bubble->getHeight() % 2, 0);
    // At least the label's minimum width of 200 plus the frame.
    EXPECT_GE (bubble->getWidth(), 230);

    juce::Label* label = labelOf (*bubble);
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (label->getText(), "Original in German");
    EXPECT_TRUE (label->getFont().isBold());
    // Centred at the bottom.
    EXPECT_NEAR (label->getBounds().getCentreX(), bubble->getWidth() / 2, 1);
    EXPECT_EQ (label->getBottom(), bubble->getHeight() - 12);

    // The window's region is the frame's opaque area over the whole window:
    // the rounded corners are cut.
    expectShapedAcrossTheWholeWindow (*bubble);
}

TEST_F (TranslationBubble, WithoutADetectedLanguageThereIsNoLabelAndNoSpaceForIt)
{
    auto bubble = makeBubble();
    bubble->showResult (200, 150, "Hello world", "de", true);
    const int heightWithLabel = bubble->getHeight();

    const char* noLabel[] = { "", "xx" }; // none detected, and a code the catalogue does not know

    for (const char* code : noLabel)
    {
        bubble->showResult (200, 150, "Hello world", code, true);
        EXPECT_TRUE (bubble->isVisible()) << code;
        EXPECT_FALSE (labelOf (*bubble)->isVisible()) << code;
        EXPECT_LT (bubble->getHeight(), heightWithLabel) << code;
    }
}

TEST_F (TranslationBubble, StaysInsideTheWorkAreaAtItsRightAndBottomEdges)
{
    const RECT work = workArea();
    const auto logicalWork = nativewindow::logicalWorkArea();
    auto bubble = makeBubble();

    bubble->showResult (logicalWork.getRight() - 5, 150, "Hello world", "de", true);
    EXPECT_NEAR (windowRect (*bubble).right, work.right, 1);
    EXPECT_NEAR (windowRect (*bubble).top, physical (171), 1);
    expectInside (windowRect (*bubble), work);

    bubble->showResult (200, logicalWork.getBottom() - 5, "Hello world", "de", true);
    EXPECT_NEAR (windowRect (*bubble).left, physical (209), 1);
    EXPECT_NEAR (windowRect (*bubble).bottom, work.bottom, 1);
    expectInside (windowRect (*bubble), work);
}

// With the system's own pointer, wherever it is on the screen: the bubble
// opens below right of it, or as close as the work area allows, and always
// wholly inside the work area.
TEST_F (TranslationBubble, OpensNextToTheRealPointerInsideTheWorkArea)
{
    const RECT work = workArea();
    const struct
    {
        const char* where;
        int x, y;            // physical pixels, as the system's pointer moves
        bool rightOfIt;      // else against the work area's right edge
        bool belowIt;        // else against its bottom edge
    } pointers[] = {
        { "middle", (work.left + work.right) / 2 - 200, (work.top + work.bottom) / 2 - 100, true, true },
        { "top left", work.left + 3, work.top + 3, true, true },
        { "right edge", work.right - 4, (work.top + work.bottom) / 2 - 100, false, true },
        { "bottom edge", (work.left + work.right) / 2 - 200, work.bottom - 4, true, false },
        { "bottom right corner", work.right - 2, work.bottom - 2, false, false },
    };

    auto bubble = makeBubble();

    for (const auto& p : pointers)
    {
        SCOPED_TRACE (p.where);
        SetCursorPos (p.x, p.y);
        pump (50);
        const auto pointer = TranslationBubbleComponent::pointerPosition();
        bubble->showResult (pointer.x, pointer.y, "Hello world, this is a translation.", "en", true);
        pump (50);

        const RECT r = windowRect (*bubble);
        expectInside (r, work);
        expectShapedAcrossTheWholeWindow (*bubble);

        // 9 right of and 21 below the pointer (logical pixels), or pushed
        // back against the edge it would cross.
        if (p.rightOfIt)
            EXPECT_NEAR (r.left, p.x + physical (9), 2);
        else
            EXPECT_NEAR (r.right, work.right, 1);

        if (p.belowIt)
            EXPECT_NEAR (r.top, p.y + physical (21), 2);
        else
            EXPECT_NEAR (r.bottom, work.bottom, 1);
    }
}

TEST_F (TranslationBubble, EscapeHidesItAndOtherKeysDoNot)
{
    auto bubble = makeBubble();
    bubble->showResult (200, 150, "Hello world", "en", true);
    pump (100);
    const auto hwnd = static_cast<HWND> (bubble->getWindowHandle());

    PostMessageW (hwnd, WM_KEYDOWN, 'A', 0x001e0001);
    PostMessageW (hwnd, WM_KEYUP, 'A', static_cast<LPARAM> (0xc01e0001));
    pump (200);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (owner.bubbleShown);

    PostMessageW (hwnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW (hwnd, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM> (0xc0010001));
    pump (200);
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_FALSE (owner.bubbleShown);
    EXPECT_FALSE (IsWindowVisible (hwnd));
}

TEST_F (TranslationBubble, CloseButtonHidesIt)
{
    auto bubble = makeBubble();
    bubble->showResult (200, 150, "Hello world", "en", true);

    auto* close = dynamic_cast<juce::Button*> (bubble->findChildWithID ("bubbleCloseButton"));
    ASSERT_NE (close, nullptr);
    close->triggerClick();
    pump (200);

    EXPECT_FALSE (bubble->isVisible());
    EXPECT_FALSE (owner.bubbleShown);

    // Shown again by the next result.
    bubble->showResult (200, 150, "Hello world", "en", true);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (owner.bubbleShown);
}

TEST_F (TranslationBubble, DragMovesItAndRemembersThePlace)
{
    auto bubble = makeBubble();
    bubble->showResult (200, 150, "Hello world", "de", true);
    pump (200);
    const auto start = bubble->getScreenPosition();
    const auto grip = start + juce::Point<int> (bubble->getWidth() / 2, bubble->getHeight() / 2);

    dragWithPointer (grip, grip + juce::Point<int> (120, 80));

    const auto moved = start + juce::Point<int> (120, 80);
    EXPECT_EQ (bubble->getScreenPosition(), moved);
    EXPECT_EQ (windowRect (*bubble).left, moved.x);
    EXPECT_EQ (windowRect (*bubble).top, moved.y);
    EXPECT_EQ (owner.settings.getIntValue ("Internal_PopUpX", -1), moved.x);
    EXPECT_EQ (owner.settings.getIntValue ("Internal_PopUpY", -1), moved.y);

    // The logo is a drag handle too.
    auto* logo = bubble->findChildWithID ("logoButton");
    ASSERT_NE (logo, nullptr);
    ASSERT_FALSE (logo->getBounds().isEmpty());
    const auto logoGrip = logo->getScreenBounds().getCentre();
    dragWithPointer (logoGrip, logoGrip + juce::Point<int> (-60, 30));
    const auto movedAgain = moved + juce::Point<int> (-60, 30);
    EXPECT_EQ (bubble->getScreenPosition(), movedAgain);
    EXPECT_EQ (owner.settings.getIntValue ("Internal_PopUpX", -1), movedAgain.x);
    EXPECT_EQ (owner.settings.getIntValue ("Internal_PopUpY", -1), movedAgain.y);

    // Later bubbles go to the remembered place, whatever the pointer position,
    // and so does a bubble made after a restart.
    bubble->showResult (10, 10, "Another text", "de", true);
    EXPECT_EQ (bubble->getScreenPosition(), movedAgain + juce::Point<int> (9, 21));

    bubble.reset();
    auto restarted = makeBubble();
    restarted->showResult (10, 10, "Another text", "de", true);
    EXPECT_EQ (restarted->getScreenPosition(), movedAgain + juce::Point<int> (9, 21));
}

TEST_F (TranslationBubble, PaintsTheFrameAndTheTextOnTheAlignedSide)
{
    const struct
    {
        bool rightToLeft;
        const char* font;
        float factorWhilePainting;
    } cases[] = { { false, "Arial", 1.0f }, { true, "Mangal", 0.85f } };

    for (const auto& c : cases)
    {
        owner.targetRightToLeft = c.rightToLeft;
        owner.targetFont = c.font;
        owner.factorsSet.clear();
        auto bubble = makeBubble();
        bubble->showResult (200, 150, "abc", "de", true);

        const juce::Image shot = bubble->createComponentSnapshot (bubble->getLocalBounds());
        const int w = shot.getWidth();
        const int h = shot.getHeight();
        EXPECT_EQ (bubble->getFrameImage().getWidth(), w);
        EXPECT_EQ (bubble->getFrameImage().getHeight(), h);
        // Edge bands and centre come from the matching parts of the frame source.
        EXPECT_EQ (shot.getPixelAt (w / 2, 2).getARGB(), frameEdge.getARGB());
        EXPECT_EQ (shot.getPixelAt (2, h / 2).getARGB(), frameEdge.getARGB());
        EXPECT_EQ (shot.getPixelAt (w - 3, h / 2).getARGB(), frameEdge.getARGB());
        EXPECT_EQ (shot.getPixelAt (w / 2, h - 3).getARGB(), frameEdge.getARGB());
        EXPECT_EQ (shot.getPixelAt (12, h / 2).getARGB(), frameCentre.getARGB());

        // A short text is drawn at the left of the (label-wide) content, or
        // at its right for a right-to-left target.
        // Between the header (logo and close button) and the label.
        const int textTop = bubble->findChildWithID ("logoButton")->getBottom() + 12;
        const auto ink = inkColumns (shot, textTop, labelOf (*bubble)->getY() - 4);
        ASSERT_FALSE (ink.isEmpty()) << c.font;
        if (c.rightToLeft)
            EXPECT_GT (ink.getStart(), w / 2) << c.font;
        else
            EXPECT_LT (ink.getEnd(), w / 2) << c.font;

        // The target font's glyph height while painting, the interface's afterwards.
        ASSERT_GE (owner.factorsSet.size(), 2u) << c.font;
        EXPECT_FLOAT_EQ (owner.factorsSet[owner.factorsSet.size() - 2], c.factorWhilePainting) << c.font;
        EXPECT_FLOAT_EQ (owner.factor, 0.65f) << c.font;
    }
}

TEST_F (TranslationBubble, AHugeTextStaysOnTheScreenAndScrolls)
{
    const RECT work = workArea();
    auto bubble = makeBubble();
    bubble->showResult (200, 150, manyWords (4000), "de", true);
    pump (200);

    expectInside (windowRect (*bubble), work);
    EXPECT_TRUE (labelOf (*bubble)->isVisible());
    EXPECT_LE (labelOf (*bubble)->getBottom(), bubble->getHeight());

    // The rest of the text is there to be scrolled to.
    auto* viewport = dynamic_cast<juce::Viewport*> (bubble->findChildWithID ("textViewport"));
    ASSERT_NE (viewport, nullptr);
    EXPECT_TRUE (viewport->canScrollVertically());
    EXPECT_TRUE (viewport->getVerticalScrollBar().isVisible());
    EXPECT_FALSE (viewport->canScrollHorizontally());
    EXPECT_GT (viewport->getViewedComponent()->getHeight(), viewport->getViewHeight() + 100);

    // The wheel over the text scrolls it; the bubble itself stays put.
    const auto before = bubble->getScreenPosition();
    const auto over = physical (viewport->getScreenBounds().getCentre());
    SetCursorPos (over.x, over.y);
    pump (100);
    for (int i = 0; i < 3; ++i)
    {
        INPUT wheel {};
        wheel.type = INPUT_MOUSE;
        wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
        wheel.mi.mouseData = static_cast<DWORD> (-WHEEL_DELTA);
        SendInput (1, &wheel, sizeof (wheel));
        pump (100);
    }
    EXPECT_GT (viewport->getViewPositionY(), 0);
    EXPECT_EQ (bubble->getScreenPosition(), before);

    // A short text afterwards needs no scrolling and starts at the top.
    bubble->showResult (200, 150, "Hello world", "de", true);
    EXPECT_FALSE (viewport->canScrollVertically());
    EXPECT_EQ (viewport->getViewPositionY(), 0);
}

TEST_F (TranslationBubble, ALongWordWrapsInsteadOfWideningTheBubble)
{
    const RECT work = workArea();
    auto bubble = makeBubble();
    const juce::String word = juce::String::repeatedString ("abcdefg", 500);   // 3,500 letters

    for (const int x : { 200, nativewindow::logicalWorkArea().getRight() - 20 })
    {
        bubble->showResult (x, 150, word, "", true);
        expectInside (windowRect (*bubble), work);
        // At most the widest text (480) plus margin, frame and rounding.
        EXPECT_LE (bubble->getWidth(), 480 + 16 + 31);

        auto* viewport = dynamic_cast<juce::Viewport*> (bubble->findChildWithID ("textViewport"));
        ASSERT_NE (viewport, nullptr);
        EXPECT_FALSE (viewport->canScrollHorizontally());
        EXPECT_GT (viewport->getViewedComponent()->getHeight(), 20 * 5);
    }
}

TEST_F (TranslationBubble, ARememberedPlaceOffTheScreenComesBackOn)
{
    const RECT work = workArea();
    const struct { int x, y; } remembered[] = { { -5000, -5000 }, { -300, 100 }, { 100, -300 }, { 90000, 90000 } };

    for (const auto& place : remembered)
    {
        owner.settings.setValue ("Internal_PopUpX", place.x);
        owner.settings.setValue ("Internal_PopUpY", place.y);
        auto bubble = makeBubble();
        bubble->showResult (200, 150, "Hello world", "de", true);
        const RECT r = windowRect (*bubble);
        expectInside (r, work);

        if (place.x < 0)
        {
            EXPECT_EQ (r.left, work.left) << place.x;
        }

        if (place.y < 0)
        {
            EXPECT_EQ (r.top, work.top) << place.y;
        }
    }
}

TEST_F (TranslationBubble, AHandEditedScaleIsReadAsTheSliderAllows)
{
    const struct { const char* stored; const char* sameAs; } cases[] = {
        { "nan", "1.0" }, { "1e9999999999", "1.0" }, { "inf", "1.0" }, { "0.2", "1.0" }, { "40", "3.0" },
    };
    const juce::String text = manyWords (300);

    for (const auto& c : cases)
    {
        auto bubble = makeBubble();
        owner.settings.setValue ("TranslationFontScaleFactor", c.sameAs);
        bubble->showResult (200, 150, text, "de", true);
        const auto expected = bubble->getBounds();

        owner.settings.setValue ("TranslationFontScaleFactor", c.stored);
        bubble->showResult (200, 150, text, "de", true);
        EXPECT_EQ (bubble->getBounds(), expected) << c.stored;
    }
}

TEST_F (TranslationBubble, OriginalInReadsInTheInterfacesDirection)
{
    auto bubble = makeBubble();
    owner.interfaceRightToLeft = true;
    bubble->showResult (200, 150, "Hello world", "de", true);
    EXPECT_EQ (labelOf (*bubble)->getText(), "German Original in");

    owner.interfaceRightToLeft = false;
    bubble->showResult (200, 150, "Hello world", "de", true);
    EXPECT_EQ (labelOf (*bubble)->getText(), "Original in German");
}

TEST_F (TranslationBubble, ThePointerIsReadInLogicalPixels)
{
    // A scaled desktop: the system reports the pointer in physical pixels,
    // windows are placed in logical ones.
    auto& desktop = juce::Desktop::getInstance();
    desktop.setGlobalScaleFactor (2.0f);
    SetCursorPos (400, 300);
    pump (100);
    const auto pointer = TranslationBubbleComponent::pointerPosition();
    desktop.setGlobalScaleFactor (1.0f);

    EXPECT_EQ (pointer, juce::Point<int> (200, 150));
}
