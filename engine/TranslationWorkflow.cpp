#include "TranslationWorkflow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Utf8Text.h"
#include "engine/WhiteSpace.h"

namespace verbalynx
{
namespace
{
constexpr char32_t rightDoubleQuotationMark = 0x201d;

juce::String localised (const char* germanText)
{
    return juce::translate (juce::String (juce::CharPointer_UTF8 (germanText)));
}
} // namespace

//==============================================================================
void swapLanguages (TranslationState& state, const LanguageLookup& languages, bool useAlternative)
{
    int newTarget = state.sourceLanguageIndex;

    if (useAlternative && newTarget == languages.automaticIndex() && state.alternativeLanguageCode.isNotEmpty())
    {
        const int alternative = languages.indexOfCode (state.alternativeLanguageCode);
        if (alternative >= 0)
            newTarget = alternative;
    }

    state.sourceLanguageIndex = state.targetLanguageIndex;
    state.targetLanguageIndex = newTarget;
}

juce::Array<int> recordLineBreaks (const juce::String& text, bool fromEnd)
{
    auto characters = codePointsOf (text);
    if (fromEnd)
        std::reverse (characters.begin(), characters.end());

    juce::Array<int> lineBreaks;
    int count = 0;

    for (auto ch : characters)
    {
        if (isSentenceEnd (static_cast<juce::juce_wchar> (ch)))
            ++count;
        else if (ch == '\n' && count > 0)
            lineBreaks.add (count);
    }

    return lineBreaks;
}

void restoreLineBreaks (juce::String& text, const juce::Array<int>& lineBreaks, bool fromEnd)
{
    const auto t = codePointsOf (text);
    const size_t n = t.size();

    // The recorded counts as a lookup table: one pass over the text, however
    // many sentences and breaks it has.
    std::vector<bool> breakAfter;
    for (const int count : lineBreaks)
    {
        if (count <= 0)
            continue;
        if (static_cast<size_t> (count) >= breakAfter.size())
            breakAfter.resize (static_cast<size_t> (count) + 1, false);
        breakAfter[static_cast<size_t> (count)] = true;
    }

    auto isBreakCount = [&breakAfter] (int count)
    {
        return static_cast<size_t> (count) < breakAfter.size() && breakAfter[static_cast<size_t> (count)];
    };

    std::u32string result;
    result.reserve (n + 2 * static_cast<size_t> (lineBreaks.size()));
    int count = 0;

    if (! fromEnd)
    {
        for (size_t i = 0; i < n;)
        {
            result += t[i];

            if (! isSentenceEnd (static_cast<juce::juce_wchar> (t[i])) || ! isBreakCount (++count))
            {
                ++i;
                continue;
            }

            size_t rest = i + 1;
            if (rest < n && t[rest] == rightDoubleQuotationMark)
                result += t[rest++];

            while (rest < n && isWhiteSpace (t[rest]))
                ++rest;

            result += U"\r\n";
            i = rest; // the walk goes on after the CR LF
        }
    }
    else
    {
        // Each break replaces the stretch [from, to) of the text, which is
        // empty or the one space before the break point. Found from the end;
        // the text before a break is never changed by it, so the walk reads
        // the original, and the pieces are put together once at the end.
        struct Cut
        {
            size_t from, to;
        };
        std::vector<Cut> cuts;
        size_t firstChanged = n; // where the text already holds a break

        for (size_t i = n; i-- > 0;)
        {
            if (! isSentenceEnd (static_cast<juce::juce_wchar> (t[i])) || ! isBreakCount (++count))
                continue;

            size_t p = i;
            if (p + 1 < firstChanged && t[p + 1] == rightDoubleQuotationMark && p > 1)
                --p;

            // A sentence end at the very start leaves nothing to break from.
            if (p == 0)
                continue;

            // The space between two sentences gives way to the line break;
            // any other character stays.
            const size_t keepUpTo = isWhiteSpace (t[p - 1]) ? p - 1 : p;
            cuts.push_back ({ keepUpTo, p });
            firstChanged = keepUpTo;
            i = keepUpTo;
        }

        size_t copied = 0;
        for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut)
        {
            result.append (t, copied, cut->from - copied);
            result += U"\r\n";
            copied = cut->to;
        }
        result.append (t, copied, n - copied);
    }

    text = textFromCodePoints (result);
}

juce::String normaliseWhitespace (const juce::String& text)
{
    const auto trimmed = trimWhiteSpace (text.replaceCharacters ("\r\n\t/\\", "     "));

    // Every run of spaces becomes one, as repeated replacing of two spaces by one would do.
    std::u32string result;
    result.reserve (static_cast<size_t> (trimmed.length()));

    for (auto ch : codePointsOf (trimmed))
        if (ch != ' ' || result.empty() || result.back() != ' ')
            result += ch;

    return textFromCodePoints (result);
}

juce::String restoreSentenceOrder (const juce::String& text)
{
    auto reversed = codePointsOf (text);
    std::reverse (reversed.begin(), reversed.end());

    std::vector<std::u32string> segments (1);
    for (auto ch : reversed)
    {
        segments.back() += ch;
        if (isSentenceEnd (static_cast<juce::juce_wchar> (ch)))
            segments.emplace_back();
    }

    std::u32string result;
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment)
        result += *segment;

    std::reverse (result.begin(), result.end());
    return textFromCodePoints (result);
}

//==============================================================================
TranslationWorkflow::TranslationWorkflow (HttpClient& transportToUse, const LanguageLookup& languageList,
                                          WorkflowClipboard& clipboardToUse, ResultPresenter& presenterToUse,
                                          CaptureSession& captureToUse, ServiceEndpoints serviceEndpoints)
    : transport (transportToUse), languages (languageList), clipboard (clipboardToUse),
      presenter (presenterToUse), capture (captureToUse), endpoints (std::move (serviceEndpoints))
{
}

void TranslationWorkflow::translateCapturedText (TranslationState& state, const WorkflowOptions& options,
                                                 WindowHandle foregroundWindowAtCapture)
{
    const bool writesClipboard = options.copyToClipboard || options.substitute;

    // 1. Nothing of ours will land on the clipboard: give the user's text back now.
    if (! writesClipboard)
        clipboard.restoreBackup();

    // 2.-5. Prepare the text.
    const int savedSource = state.sourceLanguageIndex;
    juce::String detectedLanguage;
    bool swapped = false, translated = false, reliable = false;

    const auto lineBreaks = recordLineBreaks (state.capturedText, languages.isTargetRightToLeft());
    state.capturedText = normaliseWhitespace (state.capturedText);
    state.translationResult = {};

    // Beyond the bound nothing is sent. Nothing of ours reaches the
    // clipboard either: it keeps the selection, or the user's text came back
    // in step 1.
    if (state.capturedText.length() > maxCaptureCharacters)
    {
        const auto pointer = presenter.pointerPosition();
        presenter.showResult (pointer.x, pointer.y,
                              localised (u8"Der markierte Text ist zu lang. Bitte markieren Sie höchstens 10000 Zeichen."),
                              {}, false);
        capture.restoreBusyPointer();
        capture.clearCaptureInProgress();
        return;
    }

    const auto pieces = splitEncodedText (state.capturedText);

    const auto connectionErrorText = localised (u8"Verbindung zu Google Übersetzung konnte nicht hergestellt werden!");
    const auto untranslatedErrorText = localised (u8"Google hat diesen Text nicht übersetzen können!");

    auto sourceCode = [&] { return languages.codeAt (state.sourceLanguageIndex); };
    auto targetCode = [&] { return languages.codeAt (state.targetLanguageIndex); };
    auto swap = [&] (bool useAlternative)
    {
        swapLanguages (state, languages, useAlternative);
        swapped = ! swapped;
    };

    // 6. What this run may do.
    const bool useDictionary = options.useDictionary && isDictionaryCandidate (pieces[0]);
    const bool sourceIsAutomatic = state.sourceLanguageIndex == languages.automaticIndex();
    const bool canSwap = ! sourceIsAutomatic
                      || (state.alternativeLanguageCode.isNotEmpty() && state.alternativeLanguageCode != targetCode());

    // 7. Detection. A failed request or an answer without a language is ignored.
    if (canSwap || useDictionary)
    {
        const auto reply = requestDetection (transport, endpoints, pieces[0]);
        const auto detection = parseDetectionResponse (reply.text);

        if (reply.errorCode == transportOk && detection.found && detection.languageCode.isNotEmpty())
        {
            const auto& code = detection.languageCode;
            reliable = detection.reliable;
            const bool detectedIsTarget = code == targetCode();
            const bool detectedIsSource = ! sourceIsAutomatic && code == sourceCode();

            bool accepted = false;
            if (! useDictionary && (detectedIsTarget || detectedIsSource))
            {
                reliable = true;
                accepted = true;
            }
            else
            {
                accepted = reliable || (useDictionary && sourceIsAutomatic);
            }

            if (accepted)
            {
                detectedLanguage = code;

                if ((detectedIsTarget || detectedIsSource) && canSwap)
                {
                    if (! sourceIsAutomatic)
                        detectedLanguage = {};

                    if (! detectedIsSource)
                        swap (true);
                }
                else if (const int index = languages.indexOfCode (code); index >= 0)
                {
                    state.sourceLanguageIndex = index;
                }
            }
            else if (useDictionary && ! sourceIsAutomatic)
            {
                // A fixed source and an uncertain detection: trust the source
                // unless the text looks like the target language.
                if (detectedIsTarget && ! detectedIsSource)
                {
                    swap (true);
                    detectedLanguage = {};
                }
                else
                {
                    detectedLanguage = sourceCode();
                }
            }
        }
    }

    // 8. Dictionary lookup, at most two attempts.
    if (useDictionary && (detectedLanguage.isNotEmpty() || swapped))
    {
        for (int attempt = 0; attempt < 2 && ! translated; ++attempt)
        {
            const auto reply = requestDictionary (transport, endpoints, pieces[0], sourceCode(), targetCode());

            if (reply.errorCode == transportOk)
            {
                state.translationResult = extractDictionaryEntries (reply.text);
                translated = state.translationResult.isNotEmpty();
            }

            if (! translated && attempt == 0 && ! sourceIsAutomatic && ! reliable && canSwap)
            {
                swap (! swapped);
                detectedLanguage = {};
            }
        }
    }

    // 9. Translation, piece by piece.
    if (! translated)
    {
        bool connectionLost = false;

        for (int i = 0; i < pieces.size() && ! connectionLost; ++i)
        {
            juce::String answer;
            bool retry = false;

            for (int attempts = 0;; ++attempts)
            {
                const auto reply = requestTranslation (transport, endpoints, pieces[i], sourceCode(), targetCode());

                if (reply.errorCode != transportOk)
                {
                    state.translationResult << connectionErrorText;
                    connectionLost = true;
                    break;
                }

                const auto parsed = parseTranslationResponse (reply.text);

                if (parsed.hasTranslation)
                {
                    if (detectedLanguage.isEmpty() && parsed.detectedSourceCode.isNotEmpty())
                        detectedLanguage = parsed.detectedSourceCode;

                    translated = true;
                    answer = parsed.translatedText;

                    // The text came back unchanged: it is already in the
                    // target language, so try the other direction.
                    if (percentEncode (answer) == pieces[i] && sourceCode() != targetCode())
                    {
                        retry = true;
                        swap (! swapped);
                        detectedLanguage = {};
                    }
                }
                else
                {
                    state.translationResult << untranslatedErrorText;
                    answer = reply.text;
                }

                if (! (retry && attempts + 1 < 2))
                    break;
            }

            if (connectionLost)
                break;

            state.translationResult << answer;
            if (i < pieces.size() - 1)
                state.translationResult << " ";
        }
    }

    // 10. Undo the swaps and finish the text.
    if (swapped)
        swapLanguages (state, languages, false);

    state.sourceLanguageIndex = savedSource;

    bool onClipboard = false;

    if (translated)
    {
        const bool rightToLeft = languages.isTargetRightToLeft();

        if (! rightToLeft)
            restoreLineBreaks (state.translationResult, lineBreaks, false);

        // For a right-to-left target the clipboard gets the logical order.
        if (writesClipboard)
            onClipboard = clipboard.putText (state.translationResult);

        if (rightToLeft)
        {
            // Without the bidi library nothing comes back: the logical order
            // is still readable, an empty bubble is not.
            const auto visual = presenter.reorderForDisplay (state.translationResult);

            if (visual.isNotEmpty() || state.translationResult.isEmpty())
            {
                state.translationResult = restoreSentenceOrder (visual);
                restoreLineBreaks (state.translationResult, lineBreaks, true);
            }
            else
            {
                restoreLineBreaks (state.translationResult, lineBreaks, false);
            }
        }

        // Name the language of the text only when it tells the user something.
        if (swapped && ! sourceIsAutomatic)
            detectedLanguage = {};
        else if (state.foregroundWindowOfLastResult == foregroundWindowAtCapture
                 && state.alternativeLanguageCode == detectedLanguage && ! swapped)
            detectedLanguage = {};

        if (detectedLanguage.isNotEmpty() && detectedLanguage != targetCode() && languages.indexOfCode (detectedLanguage) >= 0)
            state.alternativeLanguageCode = detectedLanguage;

        state.foregroundWindowOfLastResult = foregroundWindowAtCapture;
    }

    // 11. Hand-off. A paste needs the translation on the clipboard; when it
    // could not be put there, a paste would put back the selection itself,
    // so the bubble shows the translation instead.
    if (options.substitute && translated && onClipboard)
    {
        capture.sendPasteKeystroke();
    }
    else
    {
        const auto pointer = presenter.pointerPosition();
        presenter.showResult (pointer.x, pointer.y, state.translationResult, detectedLanguage, translated);
    }

    capture.restoreBusyPointer();
    capture.clearCaptureInProgress();
}
} // namespace verbalynx
