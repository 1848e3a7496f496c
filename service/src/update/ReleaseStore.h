#pragma once
#include <memory>
#include <mutex>
#include <string>

namespace vlx {

// The published program release. A release folder holds four files:
//   VERSION                   the version string the client compares with its own
//   Verbalynx.exe             the program file /update/download.php serves
//   Verbalynx.exe.statement   the signed release statement: product, version,
//                             length and SHA-256 of the program file
//   Verbalynx.exe.sig         the version and the signature of the program
//                             file alone, for clients older than the statement
// (ReleaseSigning.h). The digest is computed from the very bytes that are
// served, and all four are reloaded together when any of them changes, so a
// check and the download that follows it always agree. A release is
// published only when both signatures verify with the configured public key
// and describe the version in VERSION; otherwise the last good release stays
// published.
//
// Without a published release (no folder configured, or none of its states
// valid yet, e.g. while it is being copied at start) the store announces the
// running client version with an empty download: the client then sees "no
// update" and goes on, which is what the check means to it besides being its
// connectivity test.
class ReleaseStore {
public:
    struct Release {
        std::string version;
        std::string md5;
        std::string signature;           // base64 over the program file; empty without a release
        std::string statementSignature;  // base64 over the release statement; empty without a release
        std::string bytes;
    };

    // publicKey: base64 of the release key's public half; needed with a folder.
    ReleaseStore(std::string folder, std::string currentVersion, std::string publicKey = {});

    // Checks the configuration (the key, the version announced without a
    // release, the folder's existence); false with a reason. What the folder
    // holds is not part of it: current() reports that.
    bool validate(std::string& error);

    // The release to publish, never nullptr. (Re)reads the folder when one of
    // its files changed; error tells why a changed folder is not published.
    // A folder state that was refused once is not read again until one of
    // its files changes, and its error is reported only that once.
    std::shared_ptr<const Release> current(std::string& error);

    static const char* kVersionFile;
    static const char* kProgramFile;

private:
    bool load(std::string& error);

    std::string folder_;
    std::string currentVersion_;
    std::string publicKey_;
    std::mutex mutex_;
    std::shared_ptr<const Release> release_;
    std::string stamp_;         // sizes and mtimes of the files last published
    std::string refusedStamp_;  // the same of the state last refused
};

// The check's answer for a release, as the client reads it: "v=" and "MD5="
// first (the version up to the next comma, the first 32 characters after
// "MD5="), then the two signatures when there is a release.
std::string checkAnswer(const ReleaseStore::Release& release);

// What the client accepts as a version: 1 to 4 letters, digits and dots.
bool isAcceptableVersion(const std::string& version);

// Reads a VERSION file (surrounding white space dropped) and checks it.
bool readReleaseVersion(const std::string& path, std::string& version, std::string& error);

}  // namespace vlx
