#pragma once

#include <juce_core/juce_core.h>

namespace verbalynx
{
// The update server's answer to the version check, for example
//   v=1.75,MD5=<32 hex digits>,SIG=<base64>,STATEMENT=<base64>
// "v=" and "MD5=" are read as every version of the program reads them:
// from wherever their marker first appears, so an error page from a proxy
// simply yields empty fields. The signatures are whole comma-separated
// fields, matched by name. SIG= signs the program file alone and is there
// for older versions of the program; this one installs only what
// STATEMENT= vouches for (ReleaseSignature.h).
struct UpdateAnswer
{
    juce::String version;            // after the first "v=", up to the next "," or the end
    juce::String digest;             // the first 32 characters after the first "MD5="
    juce::String signature;          // after the first "SIG=", up to the next "," or the end, without white space
    juce::String statementSignature; // the field "STATEMENT=...", without white space
};

UpdateAnswer parseUpdateAnswer (const juce::String& text);

// A version the program can act on: 1 to 4 letters, digits or dots. It names
// the downloaded file, so nothing that could reach outside the program's
// folder gets through.
bool isUsableVersion (const juce::String& version);

// True when `candidate` is a later version than `running`: both are numbers
// separated by dots, compared as numbers part by part ("1.75" after "1.8",
// "2" after "1.99", "1.75.0" equal to "1.75"). A version with anything else
// in it is never later, so it is never installed.
bool isNewerVersion (const juce::String& candidate, const juce::String& running);

// The version with every "." replaced by "_", as used in the file name
// "Verbalynx_" + tag + ".exe".
juce::String versionTagFor (const juce::String& version);
} // namespace verbalynx
