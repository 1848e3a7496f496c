#pragma once
#include <memory>
#include <mutex>
#include <string>

namespace vlx {

// The published program release. A release folder holds three files:
//   VERSION             the version string the client compares with its own
//   Verbalynx.exe       the program file /update/download.php serves
//   Verbalynx.exe.sig   the version and the Ed25519 signature of the program
//                       file (ReleaseSigning.h), made with the release key
// The digest is computed from the very bytes that are served, and all three
// are reloaded together when any of them changes, so a check and the
// download that follows it always agree. A release is published only when
// its signature verifies with the configured public key and was made for the
// version in VERSION; otherwise the last good release stays published.
//
// Without a release folder the store announces the running client version
// with an empty download: the client then sees "no update" and goes on,
// which is what the check means to it besides being its connectivity test.
class ReleaseStore {
public:
    struct Release {
        std::string version;
        std::string md5;
        std::string signature;  // base64; empty without a release folder
        std::string bytes;
    };

    // publicKey: base64 of the release key's public half; needed with a folder.
    ReleaseStore(std::string folder, std::string currentVersion, std::string publicKey = {});

    // Checks the folder once; false with a reason if it is configured but unusable.
    bool validate(std::string& error);

    // The release to publish; nullptr only if none was ever loaded. error is
    // set when the folder could not be (re)read.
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
    std::string stamp_;  // sizes and mtimes of the three files last loaded
};

// What the client accepts as a version: 1 to 4 letters, digits and dots.
bool isAcceptableVersion(const std::string& version);

// Reads a VERSION file (surrounding white space dropped) and checks it.
bool readReleaseVersion(const std::string& path, std::string& version, std::string& error);

}  // namespace vlx
