// Encoding, splitting and answer parsing on 100 KB inputs: a long selection
// and the service's answer to it.

#include <benchmark/benchmark.h>

#include "engine/ServiceProtocol.h"
#include "engine/TranslationWorkflow.h"

namespace
{
constexpr int targetBytes = 100 * 1024;

juce::String repeatToSize (const juce::String& unit)
{
    juce::String text;
    while (text.getNumBytesAsUTF8() < (size_t) targetBytes)
        text << unit;
    return text;
}

// German prose with umlauts, punctuation and line breaks.
const juce::String& selection()
{
    static const auto text = repeatToSize (juce::String (juce::CharPointer_UTF8 (
        u8"Die Übersetzung eines längeren Absatzes enthält Sätze, Zahlen wie 42 und Zeichen: äöüß!\n"
        u8"Zweiter Satz mit einem Schrägstrich/Backslash\\ und „Anführungszeichen“? Ja.\n")));
    return text;
}

// A translation answer whose text carries the usual JSON escapes (and no
// quote-comma, which would end the text early).
const juce::String& answer()
{
    static const auto text = "{\"responseData\": {\"translatedText\":\""
        + repeatToSize ("The translation of a longer paragraph \\u0026 its \\\"quotes\\\" \\u003cmarks\\u003e and it\\u0026#39;s done. ")
        + "\",\"detectedSourceLanguage\":\"de\"}, \"responseDetails\": null, \"responseStatus\": 200}";
    return text;
}

const juce::String& dictionaryPage()
{
    static const auto text = "<div class=\"dct-elb\">\n"
        + repeatToSize ("<li><span class=\"dct-tt\">a meaning of the word</span>\n<span class=\"x\">example</span></li>\n");
    return text;
}

void setBytes (benchmark::State& state, const juce::String& input)
{
    state.SetBytesProcessed (state.iterations() * (int64_t) input.getNumBytesAsUTF8());
}
} // namespace

static void percentEncode100KB (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (verbalynx::percentEncode (selection()));
    setBytes (state, selection());
}
BENCHMARK (percentEncode100KB);

static void splitEncodedText100KB (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (verbalynx::splitEncodedText (selection()));
    setBytes (state, selection());
}
BENCHMARK (splitEncodedText100KB);

static void normaliseAndSplit100KB (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto lineBreaks = verbalynx::recordLineBreaks (selection(), false);
        benchmark::DoNotOptimize (lineBreaks);
        benchmark::DoNotOptimize (verbalynx::splitEncodedText (verbalynx::normaliseWhitespace (selection())));
    }
    setBytes (state, selection());
}
BENCHMARK (normaliseAndSplit100KB);

// Every line break of the selection put back into its translation (here the
// normalised selection itself), from the start and, for right-to-left
// targets, from the end.
static void restoreLineBreaks100KB (benchmark::State& state)
{
    const bool fromEnd = state.range (0) != 0;
    const auto lineBreaks = verbalynx::recordLineBreaks (selection(), fromEnd);
    const auto translation = verbalynx::normaliseWhitespace (selection());

    for (auto _ : state)
    {
        auto text = translation;
        verbalynx::restoreLineBreaks (text, lineBreaks, fromEnd);
        benchmark::DoNotOptimize (text);
    }
    setBytes (state, selection());
}
BENCHMARK (restoreLineBreaks100KB)->Arg (0)->Arg (1);

// What the GUI thread does with a 10 MB selection before the bound refuses
// it: its line breaks recorded, its white space normalised, its length
// taken. Linear: a hundred times the 100 KB case, not ten thousand times.
static void workBeforeRefusing10MB (benchmark::State& state)
{
    static const auto huge = juce::String::repeatedString (selection(), 100);

    for (auto _ : state)
    {
        auto lineBreaks = verbalynx::recordLineBreaks (huge, false);
        benchmark::DoNotOptimize (lineBreaks);
        const auto normalised = verbalynx::normaliseWhitespace (huge);
        benchmark::DoNotOptimize (normalised.length() > verbalynx::maxCaptureCharacters);
    }
    setBytes (state, huge);
}
BENCHMARK (workBeforeRefusing10MB)->Unit (benchmark::kMillisecond);

static void parseTranslationResponse100KB (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (verbalynx::parseTranslationResponse (answer()));
    setBytes (state, answer());
}
BENCHMARK (parseTranslationResponse100KB);

static void extractDictionaryEntries100KB (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (verbalynx::extractDictionaryEntries (dictionaryPage()));
    setBytes (state, dictionaryPage());
}
BENCHMARK (extractDictionaryEntries100KB);
