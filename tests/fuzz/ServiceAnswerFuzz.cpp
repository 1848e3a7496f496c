// The answer parsers on any body the service might send: detection,
// translation, the dictionary page and the unescaping.

#include <cstddef>
#include <cstdint>

#include "engine/ServiceProtocol.h"
#include "engine/Utf8Text.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace verbalynx;

    // The transport turns a body into text this way.
    const juce::String body = textFromUtf8Bytes (data, size);

    const auto detection = parseDetectionResponse (body);
    VERBALYNX_FUZZ_CHECK (detection.found || (detection.languageCode.isEmpty() && ! detection.reliable));
    VERBALYNX_FUZZ_CHECK (! detection.languageCode.containsChar ('"'));

    // Every backslash goes and every tilde marks a deletion.
    const auto translation = parseTranslationResponse (body);
    VERBALYNX_FUZZ_CHECK (! translation.translatedText.containsAnyOf ("\\~"));
    VERBALYNX_FUZZ_CHECK (! translation.detectedSourceCode.containsChar ('"'));

    const auto unescaped = unescapeServiceText (body);
    VERBALYNX_FUZZ_CHECK (! unescaped.containsAnyOf ("\\~"));

    // Numbered lines from 1, each ended by CR LF.
    const auto entries = extractDictionaryEntries (body);
    VERBALYNX_FUZZ_CHECK (entries.isEmpty() || (entries.startsWith ("1. ") && entries.endsWith ("\r\n")));
    return 0;
}
