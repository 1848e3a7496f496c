/*
 * Publishes one program release out of a folder and builds the text that answers a client's
 * version check. A call to current() compares the folder's file stamps with those last published
 * or refused, and only a new state is read, parsed and checked against the public key. A state
 * that passes every check replaces the shared release object in one assignment; a failure leaves
 * the earlier one in place. validate() covers the settings alone and changes nothing, so it can
 * run before any release is read.
 */
#include "update/ReleaseStore.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "update/Md5.h"
#include "update/ReleaseSigning.h"

namespace vlx {

const char* ReleaseStore::kVersionFile = "VERSION";
const char* ReleaseStore::kProgramFile = "Verbalynx.exe";

namespace {
// An empty file counts as read: the result is true with an empty string, so callers that need
// content test for it themselves.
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

// Size and modification time stand in for the content, for example "1200:1700000000.5". A missing
// file has a stamp of its own, so its appearance or removal also counts as a change. Stamps are
// only compared for equality, so the nanoseconds need no padding.
std::string fileStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

// The client reads the version up to the next comma and treats anything
// empty or longer than four characters as a blocked connection; it also
// names a file after it, so only letters, digits and dots are used.
bool isAcceptableVersion(const std::string& v) {
    // "1.75" just fits; "1.7.5" has five characters and is refused.
    if (v.empty() || v.size() > 4) return false;
    for (char c : v)
        if (!((c >= '0' && c <= '9') || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

bool readReleaseVersion(const std::string& path, std::string& version, std::string& error) {
    std::string text;
    if (!readFile(path, text, error)) return false;
    // For "1.75\n" the last kept index is 3, so four characters remain. A file of white space
    // alone becomes an empty version, which the check below refuses.
    size_t end = text.find_last_not_of(" \t\r\n");
    version = end == std::string::npos ? std::string() : text.substr(0, end + 1);
    size_t begin = version.find_first_not_of(" \t\r\n");
    version = begin == std::string::npos ? std::string() : version.substr(begin);
    if (!isAcceptableVersion(version)) {
        error = path + " must hold 1 to 4 characters of letters, digits and dots";
        return false;
    }
    return true;
}

ReleaseStore::ReleaseStore(std::string folder, std::string currentVersion, std::string publicKey)
    : folder_(std::move(folder)), currentVersion_(std::move(currentVersion)), publicKey_(std::move(publicKey)) {
    auto none = std::make_shared<Release>();
    // Taken from the member, because the parameter has already been moved from.
    none->version = currentVersion_;
    none->md5 = md5Hex("");
    release_ = none;
}

bool ReleaseStore::validate(std::string& error) {
    if (!isAcceptableVersion(currentVersion_)) {
        error = "current_version must be 1 to 4 characters of letters, digits and dots";
        return false;
    }
    // Without a folder no signature is ever checked, so the key may be left empty.
    if (folder_.empty()) return true;
    if (!isPublicKey(publicKey_)) {
        error = "release_public_key must be the base64 public key of the release key "
                "(see verbalynx-service release-key)";
        return false;
    }
    struct stat st {};
    if (stat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "release_dir " + folder_ + " is not a folder";
        return false;
    }
    return true;
}

bool ReleaseStore::load(std::string& error) {
    std::string versionPath = folder_ + "/" + kVersionFile;
    std::string programPath = folder_ + "/" + kProgramFile;
    std::string signaturePath = folder_ + "/" + kSignatureFile;
    std::string statementPath = folder_ + "/" + kStatementFile;
    auto stampNow = [&] {
        return fileStamp(versionPath) + "|" + fileStamp(programPath) + "|" + fileStamp(signaturePath) + "|" +
               fileStamp(statementPath);
    };
    std::string stamp = stampNow();
    // stamp_ starts empty while a joined stamp has at least its separators, so the first call
    // always goes on to read.
    if (stamp == stamp_) return true;
    // Refused before and unchanged since: reading it again would only say so again.
    if (stamp == refusedStamp_) return false;
    // Marked as refused in advance, so every early return below leaves the mark in place. The
    // stamp dates from before the reads: a file that changes during a failed attempt gives a
    // different stamp next time and is read again.
    refusedStamp_ = stamp;

    std::string version, bytes, signatureText, signedVersion, signature, statementText, statement,
        statementSignature;
    if (!readReleaseVersion(versionPath, version, error) || !readFile(programPath, bytes, error))
        return false;
    if (bytes.empty()) {
        error = programPath + " is empty";
        return false;
    }
    // An unsigned release is never published: clients would refuse it anyway,
    // and only the holder of the release key may decide what they run.
    if (!readFile(statementPath, statementText, error) || !readFile(signaturePath, signatureText, error)) {
        error = "not published, not signed: " + error;
        return false;
    }
    if (!parseStatementFile(statementText, statement, statementSignature, error) ||
        !parseSignatureFile(signatureText, signedVersion, signature, error)) {
        error = "not published: " + error;
        return false;
    }
    // The expected statement is rebuilt from VERSION and the bytes just read, then compared as a
    // whole. The signature check on it further down therefore vouches for exactly this version and
    // this program.
    if (statement != releaseStatement(kProduct, version, bytes)) {
        error = "not published: " + statementPath + " does not state " + kProduct + " " + version + " with " +
                std::to_string(bytes.size()) + " bytes of SHA-256 " + sha256Hex(bytes) +
                " (made for another version or another program file)";
        return false;
    }
    // The signature in this file covers the program bytes alone, so its version has to be compared
    // separately.
    if (signedVersion != version) {
        error = "not published: " + signaturePath + " was made for version " + signedVersion + ", " +
                versionPath + " says " + version;
        return false;
    }
    if (!verifySignature(publicKey_, statement, statementSignature)) {
        error = "not published: the signature in " + statementPath + " is not the release key's";
        return false;
    }
    if (!verifySignature(publicKey_, bytes, signature)) {
        error = "not published: " + signaturePath + " is not a signature of " + programPath +
                " by the release key";
        return false;
    }
    // A file replaced while we read it would give a digest of mixed bytes.
    if (stamp != stampNow()) {
        // Forgetting the mark lets the next call try again, even if the files show the same stamp
        // as before.
        refusedStamp_.clear();
        error = "the release changed while it was read";
        return false;
    }
    // A new object is filled rather than the old one edited: callers still holding the earlier
    // pointer keep a version, digest and bytes that belong together.
    auto release = std::make_shared<Release>();
    release->version = version;
    release->md5 = md5Hex(bytes);
    release->signature = signature;
    release->statementSignature = statementSignature;
    // Moved last, since the digest above still needs the bytes.
    release->bytes = std::move(bytes);
    release_ = release;
    stamp_ = stamp;
    refusedStamp_.clear();
    return true;
}

std::shared_ptr<const ReleaseStore::Release> ReleaseStore::current(std::string& error) {
    if (folder_.empty()) return release_;
    // Held across both the reload and the copy of the pointer, so one caller at a time reads the
    // folder and the others wait for its result.
    std::lock_guard<std::mutex> lock(mutex_);
    // On failure the last complete release stays published (error tells why);
    // its digest still matches the bytes it serves.
    load(error);
    return release_;
}

// A signed release gives "v=1.75,MD5=...,SIG=...,STATEMENT=..."; an empty signature drops its
// whole field, label included.
std::string checkAnswer(const ReleaseStore::Release& release) {
    std::string answer = "v=" + release.version + ",MD5=" + release.md5;
    if (!release.signature.empty()) answer += ",SIG=" + release.signature;
    if (!release.statementSignature.empty()) answer += ",STATEMENT=" + release.statementSignature;
    return answer;
}

}  // namespace vlx
