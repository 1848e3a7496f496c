#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/TranslationWorkflow.h"
#include "engine/WhiteSpace.h"

using namespace verbalynx;

namespace
{
// Decodes the bytes explicitly as UTF-8, because the plain juce::String constructor for const
// char* expects ASCII and would garble umlauts, curly quotes and Chinese text.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// The values are positions in FakeLanguages::codes, so both lists must keep the same order: arabic
// is 4 and codes[4] is "ar".
enum LanguageIndex { automatic = 0, german, english, french, arabic, portuguese };

// The translation language list, reduced to what the workflow asks of it.
// The right-to-left question follows the state's current target, as the
// catalogue follows the main window's.
struct FakeLanguages : LanguageLookup
{
    explicit FakeLanguages (const TranslationState& s) : state (s) {}

    int automaticIndex() const override { return automatic; }
    juce::String codeAt (int index) const override { return codes[index]; }
    // Gives -1 for a code outside the list such as "xx", while the empty code is found at index 0,
    // the automatic entry.
    int indexOfCode (const juce::String& code) const override { return codes.indexOf (code); }
    // Reads the state at the moment of the call, so the answer changes as soon as the workflow
    // exchanges the pair.
    bool isTargetRightToLeft() const override { return codeAt (state.targetLanguageIndex) == "ar"; }

    // Held by reference, so the state must outlive this object and be constructed before it.
    const TranslationState& state;
    const juce::StringArray codes { "", "de", "en", "fr", "ar", "pt-PT" };
};

struct Reply
{
    // Handed out as resultCode. The helpers below use 0 for a request that got through and
    // transportRequestFailed for one that did not.
    int code;
    juce::String text;
};

// Answers the requests in order from a script and records every URL.
struct ScriptedService : HttpClient
{
    // Takes one reply per call, whatever the URL is. Whether the right thing was asked shows only
    // when the test compares urls afterwards. The memory block is ignored.
    juce::String get (const juce::String& url, const juce::String& referer, int& resultCode, juce::MemoryBlock*) override
    {
        // Recorded before the script is checked, so a request nobody expected still appears in the
        // list.
        urls.add (url);
        EXPECT_EQ (referer, "http://home.test/index.htm");

        if (replies.empty())
        {
            // ADD_FAILURE marks the test as failed without leaving the function, so the workflow
            // gets a transport failure and can finish, and front() is not called on an empty
            // deque.
            ADD_FAILURE() << "unexpected request " << url;
            resultCode = transportRequestFailed;
            return {};
        }

        const auto reply = replies.front();
        replies.pop_front();
        resultCode = reply.code;
        return reply.text;
    }

    std::deque<Reply> replies;
    juce::StringArray urls;
};

// Clipboard, bubble and capture in one log of events.
struct RecordingDesktop : WorkflowClipboard, ResultPresenter, CaptureSession
{
    // One object implements all three interfaces so that their calls land in a single list, which
    // lets a test assert the order between a clipboard write, a bubble and a paste.
    void restoreBackup() override { events.add ("restore clipboard"); }
    bool putText (const juce::String& text) override
    {
        // Logged even when the write is refused, so a "clipboard:" entry means that a write was
        // tried, not that it succeeded.
        events.add ("clipboard: " + text);
        return clipboardWritable;
    }

    // Stands in for the bidi reordering: pure right-to-left text is reversed.
    // Without the library the reordering gives nothing back.
    juce::String reorderForDisplay (const juce::String& text) override
    {
        // Logged before the missing library is considered, so the attempt shows up in both cases.
        events.add ("reorder: " + text);

        if (bidiMissing)
            return {};

        juce::String reversed;
        // Walks from the last character to the first: "ABC. DEF." becomes ".FED .CBA". For an
        // empty text the first decrement gives -1 and the loop doesn't run.
        for (int i = text.length(); --i >= 0;)
            reversed += text[i];
        return reversed;
    }

    ScreenPoint pointerPosition() override { return { 640, 480 }; }

    void showResult (int x, int y, const juce::String& text, const juce::String& detectedCode, bool translated) override
    {
        // The brackets hold the language code named in the bubble and stay empty when none is
        // named. The label tells a translation from an error message, which the text alone would
        // not.
        events.add ("bubble at " + juce::String (x) + "," + juce::String (y) + " [" + detectedCode + "] "
                    + (translated ? "translation: " : "message: ") + text);
    }

    void sendPasteKeystroke() override { events.add ("paste"); }
    void restoreBusyPointer() override { events.add ("restore pointer"); }
    void clearCaptureInProgress() override { events.add ("capture ended"); }

    juce::StringArray events;
    bool clipboardWritable = true; // false: another program holds the clipboard
    bool bidiMissing = false;
};

// The last entry is the referer that ScriptedService::get expects with each request.
const ServiceEndpoints endpoints { "http://svc.test", "http://dict.test", "KEY", "http://home.test/index.htm" };

// The expected URLs come from the same builders the workflow's header offers, so these tests check
// which requests are made and in what order, not how a URL is spelled.
juce::String detectUrl (const juce::String& text) { return detectionUrl (endpoints, percentEncode (text)); }

juce::String translateUrl (const juce::String& text, const char* source, const char* target)
{
    return translationUrl (endpoints, percentEncode (text), source, target);
}

juce::String dictUrl (const juce::String& text, const char* source, const char* target)
{
    return dictionaryUrl (endpoints, percentEncode (text), source, target);
}

// Only the language and the reliable flag vary; the confidence is the same in each reply, so no
// test here depends on it.
Reply detected (const char* code, bool reliable)
{
    return { 0, juce::String (R"({"responseData": {"language":")") + code + R"(","isReliable":)"
                    + (reliable ? "true" : "false") + R"(,"confidence":0.4}, "responseDetails": null, "responseStatus": 200})" };
}

Reply translation (const juce::String& text, const char* detectedSource = nullptr)
{
    // Only double quotes are escaped, so a text passed in must be free of backslashes and line
    // breaks or the reply is no longer valid JSON.
    juce::String answer = R"({"responseData": {"translatedText":")" + text.replace ("\"", "\\\"") + "\"";
    // Without a detected source the field is left out altogether rather than sent empty.
    if (detectedSource != nullptr)
        answer << R"(,"detectedSourceLanguage":")" << detectedSource << "\"";
    return { 0, answer + R"(}, "responseDetails": null, "responseStatus": 200})" };
}

// An empty list gives a page with the container but no entries, which is how a lookup without a
// result is played.
Reply dictionaryPage (std::initializer_list<const char*> meanings)
{
    juce::String page = "<html><div class=\"dct-elb\">\n";
    for (auto* meaning : meanings)
        page << "<span class=\"dct-tt\">" << meaning << "</span>\n";
    return { 0, page + "</div></html>" };
}

const Reply connectionFailure { transportRequestFailed, {} };

const juce::String connectionError = utf8 (u8"Verbindung zu Google Übersetzung konnte nicht hergestellt werden!");
const juce::String untranslatedError = utf8 (u8"Google hat diesen Text nicht übersetzen können!");

int windowA, windowB; // their addresses stand in for two foreground windows

class TranslationWorkflowRun : public ::testing::Test
{
protected:
    // Runs one translation and checks what every run must leave behind.
    void run (const juce::String& text, std::initializer_list<Reply> replies, WindowHandle foreground = &windowA)
    {
        // Replaces whatever an earlier run left over, so one failed run doesn't feed its replies
        // to the next.
        service.replies.assign (replies.begin(), replies.end());
        state.capturedText = text;
        // The workflow may exchange the pair in the state while it works, so the values are copied
        // first and compared after the run.
        const auto before = std::make_pair (state.sourceLanguageIndex, state.targetLanguageIndex);

        workflow.translateCapturedText (state, options, foreground);

        // A leftover reply means that the workflow stopped earlier than the test says, just as a
        // surplus request fails inside get().
        EXPECT_TRUE (service.replies.empty()) << "requests not made: " << service.replies.size();
        EXPECT_EQ (std::make_pair (state.sourceLanguageIndex, state.targetLanguageIndex), before)
            << "the language pair must be the same after a run";
        // Guards the two index accesses below. A failed ASSERT leaves only run(), so the calling
        // test goes on with its own checks.
        ASSERT_GE (desktop.events.size(), 2);
        EXPECT_EQ (desktop.events[desktop.events.size() - 2], "restore pointer");
        EXPECT_EQ (desktop.events[desktop.events.size() - 1], "capture ended");
        // Drops the closing pair that was just verified, so the tests list only the events that
        // differ between them.
        desktop.events.removeRange (desktop.events.size() - 2, 2);
    }

    // Sets the pair and the second language only. The remembered foreground window, the last
    // result and the logs keep their values from the run before.
    void setPair (int source, int target, const char* alternative)
    {
        state.sourceLanguageIndex = source;
        state.targetLanguageIndex = target;
        state.alternativeLanguageCode = alternative;
    }

    // Members are constructed in this order: languages needs state, and workflow needs the
    // service, the languages and the desktop, so it has to stay last.
    TranslationState state;
    WorkflowOptions options;
    FakeLanguages languages { state };
    ScriptedService service;
    RecordingDesktop desktop;
    TranslationWorkflow workflow { service, languages, desktop, desktop, desktop, endpoints };
};
} // namespace

//==============================================================================
TEST (TranslationWorkflowHelpers, SwapLanguages)
{
    // The second language matters only for an automatic source. Automatic to english with "fr"
    // becomes english to french, because automatic can't be a useful target; without a usable code
    // the exchange is plain and the target becomes automatic.
    const struct { int source, target; const char* alternative; bool useAlternative; int newSource, newTarget; } cases[] = {
        { german, english, "fr", true, english, german },        // a fixed source is simply exchanged
        { automatic, english, "fr", true, english, french },     // automatic: into the second language
        { automatic, english, "fr", false, english, automatic }, // plain exchange, used to swap back
        { automatic, english, "", true, english, automatic },
        { automatic, english, "xx", true, english, automatic },  // not in the list
    };

    for (auto& c : cases)
    {
        TranslationState state;
        state.sourceLanguageIndex = c.source;
        state.targetLanguageIndex = c.target;
        state.alternativeLanguageCode = c.alternative;
        FakeLanguages languages (state);

        swapLanguages (state, languages, c.useAlternative);
        EXPECT_EQ (state.sourceLanguageIndex, c.newSource) << c.source << c.alternative << c.useAlternative;
        EXPECT_EQ (state.targetLanguageIndex, c.newTarget) << c.source << c.alternative << c.useAlternative;
        // The exchange reads the second language but must not write it; remembering a new one is a
        // separate step.
        EXPECT_EQ (state.alternativeLanguageCode, c.alternative);
    }
}

TEST (TranslationWorkflowHelpers, NormaliseWhitespace)
{
    // Slashes and backslashes count as gaps like white space, each run of gaps shrinks to one
    // space, and the ends are trimmed, so a text of line feeds alone becomes empty.
    const struct { const char* text; const char* normalised; } cases[] = {
        { "  Hallo\r\n\tWelt  ", "Hallo Welt" },
        { "a/b\\c", "a b c" },
        { "one     two\n\n\nthree", "one two three" },
        { "\n\n", "" },
        { u8"schon gut", u8"schon gut" },
    };

    for (auto& c : cases)
        EXPECT_EQ (normaliseWhitespace (utf8 (c.text)), utf8 (c.normalised)) << c.text;
}

TEST (TranslationWorkflowHelpers, RecordLineBreaks)
{
    // A count is the number of sentence ends passed when a line break is met. In the first text
    // "Two!" is the second end and "Three?" the third, and the blank line records 3 twice. A break
    // met before any sentence end leaves nothing, which is why the last text gives an empty list
    // when read from the end.
    const struct { const char* text; bool fromEnd; std::vector<int> counts; } cases[] = {
        { "One. Two!\nThree?\n\nFour", false, { 2, 3, 3 } },
        { "\nLeading break. Then text.\nEnd.", false, { 2 } }, // the leading line feed is lost
        { u8"第一句。\n第二句？\n", false, { 1, 2 } },
        { "One.\nTwo.\nThree.", true, { 1, 2 } },
        { "No sentence end\nat all", false, {} },
        { "Ends with a break.\n", true, {} },
    };

    for (auto& c : cases)
    {
        // Copied into a std::vector below so that it can be compared with the table's list.
        const auto counts = recordLineBreaks (utf8 (c.text), c.fromEnd);
        EXPECT_EQ (std::vector<int> (counts.begin(), counts.end()), c.counts) << c.text << " fromEnd " << c.fromEnd;
    }
}

TEST (TranslationWorkflowHelpers, RestoreLineBreaksFromTheStart)
{
    // Each count names the sentence end that gets a break after it. With { 2 } the second end is
    // the last character, so the break is appended to the text; with { 5 } the fifth end is never
    // reached and nothing changes.
    const struct { const char* text; std::vector<int> counts; const char* restored; } cases[] = {
        { "One. Two. Three.", { 1, 2 }, "One.\r\nTwo.\r\nThree." },
        { "One.   Two.", { 1 }, "One.\r\nTwo." },                       // all leading space of the rest goes
        { u8"He said “no.” Then left.", { 1 }, u8"He said “no.”\r\nThen left." }, // after the closing quote
        { "One. Two.", { 1, 1 }, "One.\r\nTwo." },                      // a count is used once
        { "One. Two.", { 2 }, "One. Two.\r\n" },
        { "One. Two.", { 5 }, "One. Two." },
        { "One: Two! Three? Four", {}, "One: Two! Three? Four" },
    };

    for (auto& c : cases)
    {
        auto text = utf8 (c.text);
        juce::Array<int> counts;
        for (auto n : c.counts)
            counts.add (n);
        restoreLineBreaks (text, counts, false);
        EXPECT_EQ (text, utf8 (c.restored)) << c.text;
    }
}

TEST (TranslationWorkflowHelpers, RestoreLineBreaksFromTheEndOnVisualText)
{
    // In visual order a sentence end stands to the left of its sentence, so the scan runs from the
    // right and the break goes before the mark. In ".A .B .C" the mark of "C" is number 1 and that
    // of "B" number 2, and both get a break in front.
    const struct { const char* text; std::vector<int> counts; const char* restored; } cases[] = {
        // A space before the break point gives way to the line break.
        { ".CBA .FED", { 1 }, ".CBA\r\n.FED" },
        // Any other character stays.
        { ".CBA.FED ", { 1 }, ".CBA\r\n.FED " },
        { ".A .B .C", { 1, 2 }, ".A\r\n.B\r\n.C" },
        // A sentence end at the very start has nothing before it to break from.
        { ".CBA", { 1 }, ".CBA" },
        { ".CBA", {}, ".CBA" },
    };

    for (auto& c : cases)
    {
        auto text = utf8 (c.text);
        juce::Array<int> counts;
        for (auto n : c.counts)
            counts.add (n);
        restoreLineBreaks (text, counts, true);
        EXPECT_EQ (text, utf8 (c.restored)) << c.text;
    }
}

namespace
{
// The first way of putting the breaks back: the same rules, with the text
// rebuilt at every break (time in the square of the text's length). The
// one-pass version must give exactly its results.
juce::String restoredAsBefore (const juce::String& text, const juce::Array<int>& lineBreaks, bool fromEnd)
{
    // The closing curly quotation mark, which belongs to the sentence it follows and must not be
    // parted from it.
    constexpr char32_t quote = 0x201d;
    auto isSpace = [] (char32_t c) { return isWhiteSpace (static_cast<juce::juce_wchar> (c)); };
    auto isEnd = [] (char32_t c) { return isSentenceEnd (static_cast<juce::juce_wchar> (c)); };
    // Decoded into whole characters so that an index means one character; juce::String by default
    // stores UTF-8, where reaching the n-th character means walking there.
    std::u32string t;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        t += static_cast<char32_t> (p.getAndAdvance());
    int count = 0;

    if (! fromEnd)
    {
        for (size_t i = 0; i < t.size(); ++i)
        {
            // The order of the two tests matters: count rises only at a sentence end, and it rises
            // there whether or not a break is due.
            if (! isEnd (t[i]) || ! lineBreaks.contains (++count))
                continue;
            size_t breakPoint = i + 1;
            if (breakPoint < t.size() && t[breakPoint] == quote)
                ++breakPoint;
            // All white space after the break point goes, so the new line doesn't begin with a
            // gap.
            size_t restStart = breakPoint;
            while (restStart < t.size() && isSpace (t[restStart]))
                ++restStart;
            t = t.substr (0, breakPoint) + U"\r\n" + t.substr (restStart);
            // This is the index of the inserted line feed, so the loop's increment lands on the
            // rest. In "One. Two." with count 1 the mark is at 3, breakPoint is 4, i becomes 5 and
            // the scan resumes at the "T" at 6.
            i = breakPoint + 1;
        }
    }
    else
    {
        // Tests before decrementing, so index 0 is still visited and the unsigned index doesn't
        // wrap round inside the loop.
        for (size_t i = t.size(); i-- > 0;)
        {
            if (! isEnd (t[i]) || ! lineBreaks.contains (++count))
                continue;
            size_t p = i;
            // With a closing quote to the right of the mark, the break moves one character further
            // left. The p > 1 condition keeps p at 1 or more, so t[p - 1] below stays within the
            // text.
            if (p + 1 < t.size() && t[p + 1] == quote && p > 1)
                --p;
            if (p == 0)
                continue;
            // Drops one white space character at most, unlike the forward pass, which skips the
            // whole run.
            const size_t keepUpTo = isSpace (t[p - 1]) ? p - 1 : p;
            t = t.substr (0, keepUpTo) + U"\r\n" + t.substr (p);
            // The next decrement gives the last character before the inserted break. In ".CBA
            // .FED" with count 1 the mark is at 5 and the space at 4, so i becomes 4 and the scan
            // goes on at 3, the "A".
            i = keepUpTo;
        }
    }

    t += U'\0';
    // The cast only changes the type: juce_wchar is 32 bits wide like char32_t.
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (t.data())));
}
} // namespace

TEST (TranslationWorkflowHelpers, RestoreLineBreaksGivesTheResultsOfTheFirstWay)
{
    // Texts made of the characters the rules look at, the breaks recorded
    // from another such text, as a translation has them.
    const char32_t alphabet[] = { 'a', 'b', ' ', ' ', '.', '!', '?', ':', 0x3002, 0x201d, 0x201d, '\n', '\t', 0x3000 };
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    juce::Random random (24);

    auto makeText = [&] (int length)
    {
        juce::String text;
        // Spaces and closing quotes are listed twice in the alphabet and so come up twice as
        // often, which makes the quote and gap rules meet sentence ends more frequently.
        for (int i = 0; i < length; ++i)
            text += juce::String::charToString (static_cast<juce::juce_wchar> (alphabet[random.nextInt ((int) std::size (alphabet))]));
        return text;
    };

    for (int round = 0; round < 3000; ++round)
    {
        const bool fromEnd = random.nextBool();
        // Lengths run from 0 to 39, so empty texts are covered too. Source and translation are
        // drawn separately, and the recorded counts may exceed the sentence ends of the
        // translation.
        const auto source = makeText (random.nextInt (40));
        const auto translation = makeText (random.nextInt (40));
        const auto counts = recordLineBreaks (source, fromEnd);

        auto restored = translation;
        restoreLineBreaks (restored, counts, fromEnd);
        // Stops at the first difference, since thousands of further mismatches would hide the
        // useful one.
        ASSERT_EQ (restored, restoredAsBefore (translation, counts, fromEnd))
            << "translation '" << translation << "', breaks from " << source << (fromEnd ? ", from the end" : "");
    }
}

TEST (TranslationWorkflowHelpers, RestoreSentenceOrder)
{
    // The text is cut in front of each sentence end and the pieces are put together in reverse.
    // ".FED .CBA" gives ".FED " and ".CBA", so the result is ".CBA.FED " with the gap now at the
    // end.
    const struct { const char* visual; const char* ordered; } cases[] = {
        { ".FED .CBA", ".CBA.FED " },
        { "!C ?B .A", ".A?B !C " },
        { "FED", "FED" },
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (restoreSentenceOrder (utf8 (c.visual)), utf8 (c.ordered)) << c.visual;
}

//==============================================================================
TEST_F (TranslationWorkflowRun, TextInTheTargetLanguageGoesIntoTheSecondLanguage)
{
    // Finding the target language is enough for the exchange even though the detection is not
    // reliable. The text has four words, so no dictionary request comes between detection and
    // translation.
    setPair (automatic, english, "fr");
    run ("This is my text", { detected ("en", false), translation ("Ceci est mon texte") });

    EXPECT_EQ (service.urls, juce::StringArray (detectUrl ("This is my text"), translateUrl ("This is my text", "en", "fr")));
    EXPECT_EQ (desktop.events, juce::StringArray ("clipboard: Ceci est mon texte",
                                                  "bubble at 640,480 [en] translation: Ceci est mon texte"));
    EXPECT_EQ (state.translationResult, "Ceci est mon texte");
    EXPECT_EQ (state.alternativeLanguageCode, "fr");
}

TEST_F (TranslationWorkflowRun, DetectedLanguageIsRememberedAndNamedOnlyWhenNew)
{
    const struct { WindowHandle lastWindow; const char* language; const char* shown; const char* remembered; } cases[] = {
        { &windowA, "fr", "", "fr" },   // same window, same second language: no "Original in" line
        { &windowB, "fr", "fr", "fr" }, // another window: named
        { &windowA, "de", "de", "de" }, // a new language becomes the second language
        { &windowA, "xx", "xx", "fr" }, // a code outside the list is never remembered
    };

    for (auto& c : cases)
    {
        // Set anew for each case, because the "de" case replaces the second language and would
        // otherwise change the one after it.
        setPair (automatic, english, "fr");
        state.foregroundWindowOfLastResult = c.lastWindow;
        desktop.events.clear();
        service.urls.clear();

        run ("Le texte est long", { detected (c.language, true), translation ("The text is long") }, &windowA);

        // A detected code outside the list can't become the source, so the request goes out with
        // the empty code of the automatic entry.
        const auto source = juce::String (c.language) == "xx" ? "" : c.language;
        EXPECT_EQ (service.urls[1], translateUrl ("Le texte est long", source, "en")) << c.language;
        EXPECT_EQ (desktop.events[1], "bubble at 640,480 [" + juce::String (c.shown) + "] translation: The text is long");
        EXPECT_EQ (state.alternativeLanguageCode, c.remembered);
        // The window is stored after every run, also when it was already known or when the
        // language was not remembered.
        EXPECT_EQ (state.foregroundWindowOfLastResult, &windowA);
    }
}

TEST_F (TranslationWorkflowRun, FixedSourceIsExchangedWhenDetectionFindsTheTarget)
{
    setPair (german, english, "fr");
    run ("This is English text", { detected ("en", false), translation ("Das ist englischer Text") });

    EXPECT_EQ (service.urls, juce::StringArray (detectUrl ("This is English text"),
                                                translateUrl ("This is English text", "en", "de")));
    // The source was chosen by the user here, so the bubble names no language although one was
    // detected.
    EXPECT_EQ (desktop.events[1], "bubble at 640,480 [] translation: Das ist englischer Text");
    EXPECT_EQ (state.alternativeLanguageCode, "fr");
}

TEST_F (TranslationWorkflowRun, UnchangedAnswerRetriesOnceWithTheExchangedPair)
{
    setPair (german, english, "fr");

    // Detection unavailable: the identical answer reveals the language.
    run ("This is English text", { connectionFailure, translation ("This is English text", "de"),
                                   translation ("Das ist englischer Text") });
    EXPECT_EQ (service.urls, juce::StringArray (detectUrl ("This is English text"),
                                                translateUrl ("This is English text", "de", "en"),
                                                translateUrl ("This is English text", "en", "de")));
    EXPECT_EQ (desktop.events[1], "bubble at 640,480 [] translation: Das ist englischer Text");

    // A second identical answer exchanges the pair back and is used as it is.
    service.urls.clear();
    desktop.events.clear();
    // A single word, yet no dictionary request follows: when detection fails, the run goes
    // straight to the translation.
    run ("Text", { connectionFailure, translation ("Text"), translation ("Text") });
    EXPECT_EQ (service.urls, juce::StringArray (detectUrl ("Text"),
                                                translateUrl ("Text", "de", "en"), translateUrl ("Text", "en", "de")));
    EXPECT_EQ (state.translationResult, "Text");
}

TEST_F (TranslationWorkflowRun, DictionaryResultEndsTheRun)
{
    setPair (automatic, english, "fr");
    run ("Haus", { detected ("de", false), dictionaryPage ({ "house", "home" }) });

    EXPECT_EQ (service.urls, juce::StringArray (detectUrl ("Haus"), dictUrl ("Haus", "de", "en")));
    // Entries are numbered from 1 and each ends with a line break, the last one included.
    EXPECT_EQ (state.translationResult, "1. house\r\n2. home\r\n");
    EXPECT_EQ (desktop.events[1], "bubble at 640,480 [de] translation: 1. house\r\n2. home\r\n");
    // A dictionary hit also makes the detected language the second language, although the
    // detection was marked unreliable.
    EXPECT_EQ (state.alternativeLanguageCode, "de");
}

TEST_F (TranslationWorkflowRun, DictionaryIsSkippedWithoutTheOptionOrForFourWords)
{
    setPair (automatic, english, "fr");
    options.useDictionary = false;
    run ("Haus", { detected ("de", false), translation ("house") });
    // The first URL is the detection, so the translation request is at index 1.
    EXPECT_EQ (service.urls[1], translateUrl ("Haus", "", "en")); // unreliable and not the pair: ignored

    options.useDictionary = true;
    service.urls.clear();
    run ("das ist ein Haus", { detected ("de", true), translation ("this is a house") });
    EXPECT_EQ (service.urls, juce::StringArray (detectUrl ("das ist ein Haus"), translateUrl ("das ist ein Haus", "de", "en")));
}

TEST_F (TranslationWorkflowRun, UncertainDictionaryLookupTriesBothDirectionsThenTranslates)
{
    setPair (german, english, "fr");
    // "Gift" looks English: the pair is exchanged; no entries; exchanged back;
    // the second lookup fails in the transport; the translation follows.
    run ("Gift", { detected ("en", false), dictionaryPage ({}), connectionFailure, translation ("poison") });

    // The translation at the end uses the pair as it was set, since both exchanges have cancelled
    // out by then.
    EXPECT_EQ (service.urls, juce::StringArray (detectUrl ("Gift"), dictUrl ("Gift", "en", "de"), dictUrl ("Gift", "de", "en"),
                                                translateUrl ("Gift", "de", "en")));
    EXPECT_EQ (desktop.events, juce::StringArray ("clipboard: poison", "bubble at 640,480 [] translation: poison"));
}

TEST_F (TranslationWorkflowRun, ConnectionLossOnTheSecondOfThreePiecesKeepsTheFirst)
{
    setPair (german, english, "fr");
    // Each sentence has 180 * 5 + 5 = 905 characters. Two of them with a space make 1811 before
    // encoding, more than the 1524 encoded characters a piece may hold, so each sentence becomes a
    // piece of its own.
    const auto sentence = juce::String::repeatedString ("Wort ", 180) + "Ende.";
    const auto text = sentence + " " + sentence + " " + sentence;
    const auto pieces = splitEncodedText (text);
    // The expected URLs below index into pieces, so a different split must end the test here.
    ASSERT_EQ (pieces.size(), 3);

    run (text, { detected ("de", true), translation ("first part"), connectionFailure });

    // Detection is asked with the first piece only, and after the failure on the second piece the
    // third is not requested at all.
    EXPECT_EQ (service.urls, juce::StringArray (detectionUrl (endpoints, pieces[0]),
                                                translationUrl (endpoints, pieces[0], "de", "en"),
                                                translationUrl (endpoints, pieces[1], "de", "en")));
    EXPECT_EQ (state.translationResult, "first part " + connectionError);
    // Labelled as a translation, not as a message, because part of the text was translated before
    // the connection was lost.
    EXPECT_EQ (desktop.events[1], "bubble at 640,480 [] translation: first part " + connectionError);
}

TEST_F (TranslationWorkflowRun, PiecesAreJoinedWithSpaces)
{
    setPair (automatic, english, "en"); // no swap possible, so no detection
    const auto sentence = juce::String::repeatedString ("Wort ", 180) + "Ende.";
    // Only the first reply names a source language, and that is enough for the bubble to show
    // "de".
    run (sentence + " " + sentence, { translation ("One.", "de"), translation ("Two.") });

    EXPECT_EQ (service.urls.size(), 2);
    EXPECT_EQ (state.translationResult, "One. Two.");
    EXPECT_EQ (desktop.events[1], "bubble at 640,480 [de] translation: One. Two.");
}

TEST_F (TranslationWorkflowRun, AnswerWithoutTranslationShowsTheErrorAndTheRawAnswer)
{
    // The request itself succeeds with code 0; the failure is visible only inside the answer,
    // which has no response data.
    const juce::String raw = R"({"responseData": null, "responseDetails": "invalid translation language pair", "responseStatus": 400})";

    const struct { bool copy, substitute; } choices[] = { { true, false }, { false, true }, { false, false } };
    for (auto& choice : choices)
    {
        setPair (automatic, english, "");
        options.copyToClipboard = choice.copy;
        options.substitute = choice.substitute;
        desktop.events.clear();

        run ("Text ohne Antwort hier", { { 0, raw } });

        // No translation: the clipboard stays as it is and the bubble shows
        // the message, even when substitution is set.
        juce::StringArray expected ("bubble at 640,480 [] message: " + untranslatedError + raw);
        // Only without either option is the saved clipboard put back. With copying or substitution
        // no clipboard event occurs at all.
        if (! choice.copy && ! choice.substitute)
            expected.insert (0, "restore clipboard");
        EXPECT_EQ (desktop.events, expected);
    }
}

TEST_F (TranslationWorkflowRun, AdditionalActionDecidesClipboardAndPaste)
{
    // The events are in the order they must happen: the text has to be on the clipboard before the
    // paste keystroke, and a successful paste replaces the bubble.
    const struct { bool copy, substitute, writable; std::vector<const char*> events; } cases[] = {
        { true, false, true, { "clipboard: Hello there my friend", "bubble at 640,480 [de] translation: Hello there my friend" } },
        { false, true, true, { "clipboard: Hello there my friend", "paste" } },
        { false, false, true, { "restore clipboard", "bubble at 640,480 [de] translation: Hello there my friend" } },
        // The clipboard stayed busy: a paste would only put the selection
        // back, so the translation is shown instead.
        { false, true, false, { "clipboard: Hello there my friend", "bubble at 640,480 [de] translation: Hello there my friend" } },
    };

    for (auto& c : cases)
    {
        // An empty second language means that no detection is requested, so one reply is enough
        // and the "de" in the bubble comes from the translation answer.
        setPair (automatic, english, "");
        options.copyToClipboard = c.copy;
        options.substitute = c.substitute;
        desktop.clipboardWritable = c.writable;
        desktop.events.clear();

        run ("Hallo mein lieber Freund", { translation ("Hello there my friend", "de") });
        EXPECT_EQ (desktop.events, juce::StringArray (c.events.data(), (int) c.events.size()));
    }
}

TEST_F (TranslationWorkflowRun, LineBreaksAreCarriedOverForLeftToRightTargets)
{
    setPair (german, english, "fr");
    // The break in the source follows the first sentence end, so count 1 is recorded. The text is
    // sent on one line, and the break returns after "First sentence." in the answer.
    run ("Erster Satz.\r\nZweiter Satz.", { connectionFailure, translation ("First sentence. Second sentence.") });

    EXPECT_EQ (service.urls[1], translateUrl ("Erster Satz. Zweiter Satz.", "de", "en"));
    EXPECT_EQ (desktop.events, juce::StringArray ("clipboard: First sentence.\r\nSecond sentence.",
                                                  "bubble at 640,480 [] translation: First sentence.\r\nSecond sentence."));
}

TEST_F (TranslationWorkflowRun, RightToLeftClipboardGetsLogicalOrderBubbleGetsVisualLines)
{
    setPair (english, arabic, "fr");
    // The reordered answer ".FED .CBA" becomes ".CBA.FED " once the sentences are back in reading
    // order. Counted from the right, the mark before "FED" is number 1 and gets the break, giving
    // two visual lines. The clipboard text is written before all this and has no break.
    run ("First line.\nSecond line.", { connectionFailure, translation ("ABC. DEF.") });

    EXPECT_EQ (service.urls[1], translateUrl ("First line. Second line.", "en", "ar"));
    EXPECT_EQ (desktop.events, juce::StringArray ("clipboard: ABC. DEF.", "reorder: ABC. DEF.",
                                                  "bubble at 640,480 [] translation: .CBA\r\n.FED "));
}

TEST_F (TranslationWorkflowRun, RightToLeftWithoutTheBidiLibraryShowsTheLogicalText)
{
    desktop.bidiMissing = true;
    setPair (english, arabic, "fr");
    run ("First line.\nSecond line.", { connectionFailure, translation ("ABC. DEF.") });

    // The empty result of the reordering is not shown. The logical text is used instead, with its
    // break placed after the first sentence as for a left-to-right target.
    EXPECT_EQ (desktop.events, juce::StringArray ("clipboard: ABC. DEF.", "reorder: ABC. DEF.",
                                                  "bubble at 640,480 [] translation: ABC.\r\nDEF."));
}

TEST_F (TranslationWorkflowRun, RightToLeftFailureIsNotReordered)
{
    setPair (english, arabic, "fr");
    run ("Some words to translate", { connectionFailure, connectionFailure });

    // No "reorder:" entry may appear, since the message is not in the target language, and nothing
    // is written to the clipboard.
    EXPECT_EQ (desktop.events, juce::StringArray ("bubble at 640,480 [] message: " + connectionError));
}

TEST_F (TranslationWorkflowRun, MessagesAreShownInTheInterfaceLanguage)
{
    // JUCE takes ownership of the object passed here. The mappings apply to the whole process, and
    // the key has to match the German message exactly or the message stays untranslated.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        utf8 (u8"language: English\n\"Verbindung zu Google Übersetzung konnte nicht hergestellt werden!\" = \"No connection!\"\n"),
        false));

    setPair (automatic, english, "");
    run ("Some words to translate", { connectionFailure });
    // Reset before the check so that the tests that follow see the German messages again.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    EXPECT_EQ (desktop.events, juce::StringArray ("bubble at 640,480 [] message: No connection!"));
}

TEST_F (TranslationWorkflowRun, ASelectionBeyondTheBoundIsNotSentAndSaysSo)
{
    const juce::String tooLong = utf8 (u8"Der markierte Text ist zu lang. Bitte markieren Sie höchstens 10000 Zeichen.");
    // Sentences of "Ab." with the white space given between them, long
    // enough to be the given number of characters once normalised (each gap
    // becomes one space).
    auto selection = [] (int characters, const char* gap)
    {
        juce::String normalised;
        // Adds groups of four characters while they fit. For 10 characters that gives "Ab. Ab. ",
        // trimmed to 7 and filled with three "x" to exactly 10.
        while (normalised.length() + 4 <= characters)
            normalised << "Ab. ";
        // A space left at the end would be removed by normalising and make the text shorter than
        // asked for.
        normalised = normalised.trimEnd();
        normalised << juce::String::repeatedString ("x", characters - normalised.length());
        // Applied last, so the raw text may be far longer than the given number while its
        // normalised length stays the same.
        return normalised.replace (" ", gap);
    };

    const struct
    {
        const char* name;
        juce::String text;
        bool copy, substitute;
        bool refused;
        std::vector<const char*> events;
    } cases[] = {
        { "beyond the bound, clipboard untouched by us", selection (maxCaptureCharacters + 1, " "), false, false, true,
          { "restore clipboard" } },
        { "beyond the bound with the copy option", selection (maxCaptureCharacters + 1, " "), true, false, true, {} },
        { "beyond the bound with substitution: nothing is pasted", selection (maxCaptureCharacters + 1, " "), false, true, true, {} },
        { "at the bound after normalising", selection (maxCaptureCharacters, " \r\n\t  "), true, false, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setPair (automatic, english, "");
        options.copyToClipboard = c.copy;
        options.substitute = c.substitute;
        desktop.events.clear();
        service.urls.clear();

        if (c.refused)
        {
            // The empty script makes any request fail the test, in addition to the check of urls
            // below.
            run (c.text, {});
            auto expected = juce::StringArray (c.events.data(), (int) c.events.size());
            expected.add ("bubble at 640,480 [] message: " + tooLong);
            EXPECT_EQ (desktop.events, expected);
            EXPECT_TRUE (service.urls.isEmpty());
        }
        else
        {
            // Pieces of at most 1524 encoded characters, each translated once.
            std::vector<Reply> replies (splitEncodedText (normaliseWhitespace (c.text)).size(), translation ("ok"));
            // Loaded by hand because run() takes an initializer list, while the number of replies
            // is known only after splitting. The two closing events therefore stay in the log.
            service.replies.assign (replies.begin(), replies.end());
            state.capturedText = c.text;
            workflow.translateCapturedText (state, options, &windowA);
            // Equal counts show that each piece was requested once and that no detection was
            // added.
            EXPECT_EQ (service.urls.size(), (int) replies.size());
            EXPECT_FALSE (desktop.events.contains ("bubble at 640,480 [] message: " + tooLong));
        }
    }
}
