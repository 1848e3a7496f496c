#pragma once

#include <juce_core/juce_core.h>

#include "engine/HttpClient.h"

namespace verbalynx
{
// Where the translation and dictionary requests go.
struct ServiceEndpoints
{
    juce::String serviceBase;    // "http(s)://" + host of the translate/detect endpoints
    juce::String dictionaryBase; // "http(s)://" + host of the dictionary page
    juce::String apiKey;         // sent as key=
    juce::String referer;        // sent as the Referer of every service request

    // The values the build was configured with (CMake cache values).
    static ServiceEndpoints fromBuildConfiguration();
    // The same, with both bases taken from the "ServiceAddress" setting when
    // it names a usable address (ServiceAddress.h).
    static ServiceEndpoints fromSettings (const juce::PropertySet& settings);
};

//==============================================================================
// Sentence ends, in the order in which the splitter tries their encoded forms.
inline constexpr juce::juce_wchar sentenceEndCharacters[] = {
    '.', ':', '!', '?', 0x3002, 0xff1f, 0xff1a, 0xff01, 0x061f
};

// 2 for a sentence end, 1 for a space when countSpaces is set, else 0.
int sentenceEndKind (juce::juce_wchar ch, bool countSpaces);

inline bool isSentenceEnd (juce::juce_wchar ch) { return sentenceEndKind (ch, false) == 2; }

//==============================================================================
// Encoded pieces never exceed this length, except by one encoded sentence end.
inline constexpr int maxPieceLength = 1524;

// ASCII letters and digits stay; every other character becomes its UTF-8
// bytes as %XX with upper-case hex digits. No "+" form for spaces.
juce::String percentEncode (const juce::String& text);

// Encodes the text and cuts it into request pieces (at least one), preferring
// a cut after a sentence end, then after a space, else a hard cut.
juce::StringArray splitEncodedText (const juce::String& text);

// True when the encoded piece holds at most two encoded spaces (three words).
bool isDictionaryCandidate (const juce::String& encodedPiece);

//==============================================================================
juce::String detectionUrl (const ServiceEndpoints&, const juce::String& encodedPiece);
juce::String translationUrl (const ServiceEndpoints&, const juce::String& encodedPiece,
                             const juce::String& sourceCode, const juce::String& targetCode);
juce::String dictionaryUrl (const ServiceEndpoints&, const juce::String& encodedPiece,
                            const juce::String& sourceCode, const juce::String& targetCode);

// The body of a service answer and the transport's result code.
struct ServiceReply
{
    juce::String text;
    int errorCode = transportOk;
};

ServiceReply requestDetection (HttpClient&, const ServiceEndpoints&, const juce::String& encodedPiece);
ServiceReply requestTranslation (HttpClient&, const ServiceEndpoints&, const juce::String& encodedPiece,
                                 const juce::String& sourceCode, const juce::String& targetCode);
ServiceReply requestDictionary (HttpClient&, const ServiceEndpoints&, const juce::String& encodedPiece,
                                const juce::String& sourceCode, const juce::String& targetCode);

//==============================================================================
struct DetectionResult
{
    bool found = false;
    juce::String languageCode;
    bool reliable = false;
};

struct TranslationAnswer
{
    bool hasTranslation = false;
    juce::String translatedText;   // already unescaped
    juce::String detectedSourceCode;
};

// The answers are searched for fixed markers; an answer of another shape
// yields empty or partial values, never an error.
DetectionResult parseDetectionResponse (const juce::String& response);
TranslationAnswer parseTranslationResponse (const juce::String& response);
juce::String unescapeServiceText (const juce::String& text);

// The meanings of a dictionary page as numbered lines ("1. ...\r\n"),
// empty when the page holds none.
juce::String extractDictionaryEntries (const juce::String& page);
} // namespace verbalynx
