// libFuzzer target: the update server's answer, as any bytes a server or a
// proxy on the road might send. Parsing never fails, the fields keep their
// shapes, a usable version only ever names a plain file, and no answer makes
// a download count as genuine without the release key's signature.
#include <cstddef>
#include <cstdint>

#include <juce_core/juce_core.h>

#include "FuzzCheck.h"
#include "engine/Utf8Text.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateAnswer.h"
#include "update/UpdateCheck.h"

namespace
{
// A public key whose private half was thrown away when it was made.
const juce::String releaseKey = "R8Bt2bFIiRIPGWiHoo/0Uw5zRV4U+W5sUf/jCrLO76g=";
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Decoded as the transport decodes every answer.
    const juce::String text = verbalynx::textFromUtf8Bytes (data, size);
    const verbalynx::UpdateAnswer answer = verbalynx::parseUpdateAnswer (text);

    VERBALYNX_FUZZ_CHECK (! answer.version.containsChar (','));
    VERBALYNX_FUZZ_CHECK (answer.digest.length() <= 32);
    VERBALYNX_FUZZ_CHECK (! answer.signature.containsAnyOf (", \t\r\n"));
    VERBALYNX_FUZZ_CHECK (! answer.statementSignature.containsAnyOf (", \t\r\n"));

    // Newer is a strict order: never both ways, never against itself.
    VERBALYNX_FUZZ_CHECK (! verbalynx::isNewerVersion (answer.version, answer.version));
    VERBALYNX_FUZZ_CHECK (! (verbalynx::isNewerVersion (answer.version, "1.74") && verbalynx::isNewerVersion ("1.74", answer.version)));

    const juce::String tag = verbalynx::versionTagFor (answer.version);
    VERBALYNX_FUZZ_CHECK (tag.length() == answer.version.length());

    if (verbalynx::isUsableVersion (answer.version))
    {
        VERBALYNX_FUZZ_CHECK (answer.version.length() >= 1 && answer.version.length() <= 4);
        VERBALYNX_FUZZ_CHECK (("Verbalynx_" + tag + ".exe").containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_."));
    }

    // The answer's own bytes as the download: whatever the answer claims,
    // only a signature by the release key could make them genuine.
    const juce::MemoryBlock download (data, size);
    verbalynx::UpdateServer server;
    server.releasePublicKey = releaseKey;
    server.product = "Verbalynx";
    VERBALYNX_FUZZ_CHECK (! verbalynx::isGenuineRelease (download, answer.digest, answer, server));
    VERBALYNX_FUZZ_CHECK (! verbalynx::verifyReleaseStatement (download, "Verbalynx", answer.version, answer.statementSignature, releaseKey));
    VERBALYNX_FUZZ_CHECK (! verbalynx::verifyReleaseSignature (download, answer.signature, releaseKey));
    return 0;
}
