#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The update server's answer to the version check, for example
//   v=1.75,MD5=<32 hexadecimal digits>,SIG=<Ed25519 signature, base64>
// Every field is taken from wherever its marker first appears, so an error
// page from a proxy simply yields empty fields.
struct UpdateAnswer
{
    juce::String version;   // after the first "v=", up to the next "," or the end
    juce::String digest;    // the first 32 characters after the first "MD5="
    juce::String signature; // after the first "SIG=", up to the next "," or the end, without white space
};

UpdateAnswer parseUpdateAnswer (const juce::String& text);

// A version the program can act on: 1 to 4 letters, digits or dots. It names
// the downloaded file, so nothing that could reach outside the program's
// folder gets through.
bool isUsableVersion (const juce::String& version);

// The version with every "." replaced by "_", as used in the file name
// "Verbalynx_" + tag + ".exe".
juce::String versionTagFor (const juce::String& version);
} // namespace verbalynx
