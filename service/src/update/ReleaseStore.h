#pragma once
#include <memory>
#include <mutex>
#include <string>

namespace vlx {

// The published program release. A release folder holds two files:
//   VERSION         the version string the client compares with its own
//   Verbalynx.exe   the program file /update/download.php serves
// The digest is computed from the very bytes that are served, and both are
// reloaded together when either file changes, so a check and the download
// that follows it always agree.
//
// Without a release folder the store announces the running client version
// with an empty download: the client then sees "no update" and goes on,
// which is what the check means to it besides being its connectivity test.
class ReleaseStore {
public:
    struct Release {
        std::string version;
        std::string md5;
        std::string bytes;
    };

    ReleaseStore(std::string folder, std::string currentVersion);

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
    std::mutex mutex_;
    std::shared_ptr<const Release> release_;
    std::string stamp_;  // sizes and mtimes of the two files last loaded
};

}  // namespace vlx
