// libFuzzer target: the update server's answer, as any bytes a server or a
// proxy on the road might send. Parsing never fails, the fields keep their
// shapes, a usable version only ever names a plain file, and no answer makes
// a download count as genuine without the release key's signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <juce_core/juce_core.h>

#include "engine/Utf8Text.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateAnswer.h"
#include "update/UpdateCheck.h"

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

// A public key whose private half nobody has.
const juce::String releaseKey = "IeUaguTuy2oqIxT6GJ3AlKv02cKpEe5hykvq7nKgG+E=";
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Decoded as the transport decodes every answer.
    const juce::String text = verbalynx::textFromUtf8Bytes (data, size);
    const verbalynx::UpdateAnswer answer = verbalynx::parseUpdateAnswer (text);

    require (! answer.version.containsChar (','));
    require (answer.digest.length() <= 32);
    require (! answer.signature.containsAnyOf (", \t\r\n"));

    const juce::String tag = verbalynx::versionTagFor (answer.version);
    require (tag.length() == answer.version.length());

    if (verbalynx::isUsableVersion (answer.version))
    {
        require (answer.version.length() >= 1 && answer.version.length() <= 4);
        require (("Verbalynx_" + tag + ".exe").containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_."));
    }

    // The answer's own bytes as the download: whatever the answer claims,
    // only a signature by the release key could make them genuine.
    const juce::MemoryBlock download (data, size);
    require (! verbalynx::isGenuineRelease (download, answer.digest, answer, releaseKey));
    require (! verbalynx::verifyReleaseSignature (download, answer.signature, releaseKey));
    return 0;
}
