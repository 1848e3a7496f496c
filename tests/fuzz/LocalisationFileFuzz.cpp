// A localisation file's bytes through decoding, parsing and JUCE's mappings:
// every text the parser reads must come back from the mappings unchanged.

#include <cstddef>
#include <cstdint>

#include "engine/LocalisationFile.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace verbalynx;

    juce::String text;

    if (! decodeLocalisationBytes (juce::MemoryBlock (data, size), text))
    {
        VERBALYNX_FUZZ_CHECK (text.isEmpty());
        return 0;
    }

    const auto file = parseLocalisationFile (text);
    const auto& keys = file.translations.getAllKeys();
    const auto& values = file.translations.getAllValues();

    const auto mappings = makeLocalisedStrings (file.translations);
    VERBALYNX_FUZZ_CHECK (mappings->getMappings().size() == keys.size());

    for (int i = 0; i < keys.size(); ++i)
    {
        VERBALYNX_FUZZ_CHECK (keys[i].isNotEmpty() && values[i].isNotEmpty());
        VERBALYNX_FUZZ_CHECK (mappings->translate (keys[i]) == values[i]);
    }

    return 0;
}
