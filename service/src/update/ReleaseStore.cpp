#include "update/ReleaseStore.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "update/Md5.h"

namespace vlx {

const char* ReleaseStore::kVersionFile = "VERSION";
const char* ReleaseStore::kProgramFile = "Verbalynx.exe";

namespace {
bool readFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string fileStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The client reads the version up to the next comma and treats anything
// empty or longer than four characters as a blocked connection.
bool acceptableVersion(const std::string& v) {
    if (v.empty() || v.size() > 4) return false;
    for (char c : v)
        if (!((c >= '0' && c <= '9') || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}
}  // namespace

ReleaseStore::ReleaseStore(std::string folder, std::string currentVersion)
    : folder_(std::move(folder)), currentVersion_(std::move(currentVersion)) {
    if (folder_.empty()) {
        auto release = std::make_shared<Release>();
        release->version = currentVersion_;
        release->md5 = md5Hex("");
        release_ = release;
    }
}

bool ReleaseStore::validate(std::string& error) {
    if (folder_.empty()) {
        if (!acceptableVersion(currentVersion_)) {
            error = "current_version must be 1 to 4 characters of letters, digits and dots";
            return false;
        }
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return load(error);
}

bool ReleaseStore::load(std::string& error) {
    std::string versionPath = folder_ + "/" + kVersionFile;
    std::string programPath = folder_ + "/" + kProgramFile;
    std::string stamp = fileStamp(versionPath) + "|" + fileStamp(programPath);
    if (release_ && stamp == stamp_) return true;

    std::string versionText, bytes;
    if (!readFile(versionPath, versionText, error) || !readFile(programPath, bytes, error))
        return false;
    size_t end = versionText.find_last_not_of(" \t\r\n");
    std::string version = end == std::string::npos ? std::string() : versionText.substr(0, end + 1);
    size_t begin = version.find_first_not_of(" \t\r\n");
    version = begin == std::string::npos ? std::string() : version.substr(begin);
    if (!acceptableVersion(version)) {
        error = versionPath + " must hold 1 to 4 characters of letters, digits and dots";
        return false;
    }
    if (bytes.empty()) {
        error = programPath + " is empty";
        return false;
    }
    // A file replaced while we read it would give a digest of mixed bytes.
    if (stamp != fileStamp(versionPath) + "|" + fileStamp(programPath)) {
        error = "the release changed while it was read";
        return false;
    }
    auto release = std::make_shared<Release>();
    release->version = version;
    release->md5 = md5Hex(bytes);
    release->bytes = std::move(bytes);
    release_ = release;
    stamp_ = stamp;
    return true;
}

std::shared_ptr<const ReleaseStore::Release> ReleaseStore::current(std::string& error) {
    if (folder_.empty()) return release_;
    std::lock_guard<std::mutex> lock(mutex_);
    // On failure the last complete release stays published (error tells why);
    // its digest still matches the bytes it serves.
    load(error);
    return release_;
}

}  // namespace vlx
