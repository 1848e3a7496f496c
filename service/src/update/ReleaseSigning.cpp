#include "update/ReleaseSigning.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sodium.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "update/ReleaseStore.h"

namespace vlx {

const char* const kSignatureFile = "Verbalynx.exe.sig";

namespace {
bool ensureSodium() { return sodium_init() >= 0; }

std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

bool readText(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read " + path + ": " + std::strerror(errno), false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Written beside the target and renamed over it, so the service never reads
// half a file.
bool writeFileAtomically(const std::string& path, const std::string& content, mode_t mode, bool mayReplace,
                         std::string& error) {
    std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0) return error = "cannot create " + temporary + ": " + std::strerror(errno), false;
    bool ok = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && !mayReplace) {
        // link() fails when the target exists, unlike rename().
        ok = link(temporary.c_str(), path.c_str()) == 0;
        if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return ok;
    }
    if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
    }
    return ok;
}

int usage() {
    std::fputs(
        "usage: verbalynx-service release-key SECRET_KEY_FILE\n"
        "       verbalynx-service sign-release --secret-key SECRET_KEY_FILE RELEASE_DIR\n",
        stderr);
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "verbalynx-service: %s\n", error.c_str());
    return 1;
}
}  // namespace

bool decodeBase64Exactly(const std::string& text, unsigned char* out, size_t size) {
    if (!ensureSodium()) return false;
    size_t decoded = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out, size, text.data(), text.size(), nullptr, &decoded, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    return decoded == size && end == text.data() + text.size();
}

std::string encodeBase64(const unsigned char* data, size_t size) {
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&text[0], text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

bool isPublicKey(const std::string& base64) {
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    return decodeBase64Exactly(base64, key, sizeof key);
}

bool verifySignature(const std::string& publicKey, const std::string& bytes, const std::string& signature) {
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    unsigned char sig[crypto_sign_BYTES];
    if (!decodeBase64Exactly(publicKey, key, sizeof key) || !decodeBase64Exactly(signature, sig, sizeof sig))
        return false;
    return crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                       key) == 0;
}

std::string formatSignatureFile(const std::string& version, const std::string& signature) {
    return version + " " + signature + "\n";
}

bool parseSignatureFile(const std::string& text, std::string& version, std::string& signature,
                        std::string& error) {
    std::string line = trimmed(text);
    size_t space = line.find(' ');
    if (space == std::string::npos || line.find_first_of(" \t\r\n", space + 1) != std::string::npos) {
        error = std::string(kSignatureFile) + " must hold \"<version> <signature>\" on one line";
        return false;
    }
    version = line.substr(0, space);
    signature = line.substr(space + 1);
    return true;
}

SigningKey::SigningKey() {
    sodium_memzero(secret_, sizeof secret_);
    sodium_memzero(public_, sizeof public_);
}

SigningKey::~SigningKey() { sodium_memzero(secret_, sizeof secret_); }

bool SigningKey::load(const std::string& path, std::string& error) {
    if (!ensureSodium()) return error = "libsodium did not start", false;
    std::string text;
    if (!readText(path, text, error)) return false;
    unsigned char seed[crypto_sign_SEEDBYTES];
    bool ok = decodeBase64Exactly(trimmed(text), seed, sizeof seed);
    sodium_memzero(&text[0], text.size());
    if (!ok) return error = path + " is not a release secret key (base64 of 32 bytes)", false;
    crypto_sign_seed_keypair(public_, secret_, seed);
    sodium_memzero(seed, sizeof seed);
    return true;
}

bool SigningKey::create(const std::string& path, std::string& error) {
    if (!ensureSodium()) return error = "libsodium did not start", false;
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    crypto_sign_seed_keypair(public_, secret_, seed);
    std::string text = encodeBase64(seed, sizeof seed) + "\n";
    sodium_memzero(seed, sizeof seed);
    bool ok = writeFileAtomically(path, text, 0600, false, error);
    sodium_memzero(&text[0], text.size());
    return ok;
}

std::string SigningKey::publicKey() const { return encodeBase64(public_, sizeof public_); }

std::string SigningKey::sign(const std::string& bytes) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_);
    return encodeBase64(sig, sizeof sig);
}

bool isReleaseCommand(int argc, const char* const* argv) {
    if (argc < 2) return false;
    std::string command = argv[1];
    return command == "release-key" || command == "sign-release";
}

int runReleaseCommand(int argc, const char* const* argv) {
    std::string command = argv[0];
    std::string error;
    SigningKey key;

    if (command == "release-key") {
        if (argc != 2) return usage();
        if (!key.create(argv[1], error)) return fail(error);
        std::printf("release_public_key = %s\n", key.publicKey().c_str());
        return 0;
    }

    if (argc != 4 || std::string(argv[1]) != "--secret-key") return usage();
    std::string dir = argv[3];
    std::string version, bytes;
    if (!key.load(argv[2], error)) return fail(error);
    if (!readReleaseVersion(dir + "/" + ReleaseStore::kVersionFile, version, error)) return fail(error);
    std::string program = dir + "/" + ReleaseStore::kProgramFile;
    if (!readText(program, bytes, error)) return fail(error);
    if (bytes.empty()) return fail(program + " is empty");

    std::string signature = key.sign(bytes);
    if (!verifySignature(key.publicKey(), bytes, signature)) return fail("the new signature does not verify");
    std::string path = dir + "/" + kSignatureFile;
    if (!writeFileAtomically(path, formatSignatureFile(version, signature), 0644, true, error)) return fail(error);
    std::printf("signed %s (version %s, %zu bytes) for release_public_key = %s\n", program.c_str(),
                version.c_str(), bytes.size(), key.publicKey().c_str());
    return 0;
}

}  // namespace vlx
