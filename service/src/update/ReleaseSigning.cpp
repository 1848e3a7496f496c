/*
 * Creates release keys, signs a release folder and checks or parses the resulting files. A
 * SigningKey is filled by load, create or convertSeedFile, and only then can it give its public
 * key or sign. The sign-release command loads the key, reads the version and program, signs both
 * the statement and the bare program bytes, verifies the two results and only then writes the
 * files. Keys and signatures pass between functions as base64 text and become raw bytes just
 * around the libsodium calls. Failures travel up as false with a reason in the error string, and
 * the command turns them into an exit code.
 */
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
const char* const kStatementFile = "Verbalynx.exe.statement";
const char* const kProduct = "Verbalynx";

namespace {
// sodium_init returns 0 the first time, 1 when already started and -1 on failure, so repeated
// calls are fine.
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
    // O_EXCL makes this fail when the temporary file already exists, so a leftover ".new" file
    // blocks writing until it is removed.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0) return error = "cannot create " + temporary + ": " + std::strerror(errno), false;
    // A short write counts as failure. The fsync puts the content on disk before the file gets its
    // final name.
    bool ok = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) && fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    ok = close(fd) == 0 && ok;
    if (ok && !mayReplace) {
        // link() fails when the target exists, unlike rename().
        ok = link(temporary.c_str(), path.c_str()) == 0;
        if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
        // After link() the file has two names, or just the temporary one if linking failed; either
        // way the temporary name goes.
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

// The first line of a secret key file.
const char* const kSecretKeyHeader = "verbalynx release secret key";
// Part of the signed bytes, newline included: changing it changes every statement, and the client
// must build the same text.
const char* const kStatementHeader = "Verbalynx release statement 1\n";
const char* const kSignatureLine = "signature=";

int usage() {
    std::fputs(
        "usage: verbalynx-service release-key SECRET_KEY_FILE\n"
        "       verbalynx-service release-key --from-seed OLD_SEED_FILE SECRET_KEY_FILE\n"
        "       verbalynx-service sign-release --secret-key SECRET_KEY_FILE RELEASE_DIR\n",
        stderr);
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "verbalynx-service: %s\n", error.c_str());
    return 1;
}
}  // namespace

// Callers must trim the text first, because no characters are ignored while decoding. The buffer
// must hold `size` bytes, and its content counts only when the result is true.
bool decodeBase64Exactly(const std::string& text, unsigned char* out, size_t size) {
    if (!ensureSodium()) return false;
    size_t decoded = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out, size, text.data(), text.size(), nullptr, &decoded, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // With an end pointer given, libsodium accepts text that stops being base64 partway, so the
    // end is checked here; the size check refuses keys or signatures that are too short.
    return decoded == size && end == text.data() + text.size();
}

std::string encodeBase64(const unsigned char* data, size_t size) {
    // The length macro counts a terminating zero: 32 bytes need 44 characters, so 45 are reserved
    // and one is cut off again.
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
    // libsodium reads a fixed 32 and 64 bytes from these buffers, so both must decode to the full
    // length first. Malformed base64 gives the same false as a wrong signature.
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
    // The search after the first space refuses a third field, a second line and also two spaces in
    // a row. Whether the version and signature make sense is left to the caller.
    if (space == std::string::npos || line.find_first_of(" \t\r\n", space + 1) != std::string::npos) {
        error = std::string(kSignatureFile) + " must hold \"<version> <signature>\" on one line";
        return false;
    }
    version = line.substr(0, space);
    signature = line.substr(space + 1);
    return true;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (!ensureSodium()) return {};
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 15]);
    }
    return out;
}

// Field order, line ends and the decimal length are all covered by the signature. A program of the
// three bytes "abc" gives "length=3", followed by the hash line and its newline.
std::string releaseStatement(const std::string& product, const std::string& version, const std::string& program) {
    return std::string(kStatementHeader) + "product=" + product + "\nversion=" + version +
           "\nlength=" + std::to_string(program.size()) + "\nsha256=" + sha256Hex(program) + "\n";
}

bool isReleaseVersion(const std::string& version) {
    if (!isAcceptableVersion(version) || version.front() == '.' || version.back() == '.') return false;
    for (size_t i = 0; i < version.size(); ++i) {
        // A dot must not be followed by another dot, and anything else must be a digit: "1.75"
        // passes, "1..5" does not. Reading version[i + 1] stays inside the text because a final
        // dot was refused above.
        if (version[i] == '.' ? version[i + 1] == '.' : (version[i] < '0' || version[i] > '9')) return false;
    }
    return true;
}

std::string formatStatementFile(const std::string& statement, const std::string& signature) {
    return statement + kSignatureLine + signature + "\n";
}

bool parseStatementFile(const std::string& text, std::string& statement, std::string& signature,
                        std::string& error) {
    // The signature is the last line; everything before it is the statement.
    std::string body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    // With trailing line ends gone, the last newline left is the one just before the signature
    // line. No newline at all means there is no statement, which the check on 0 refuses.
    size_t lineStart = body.rfind('\n');
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    if (lineStart == 0 || body.compare(lineStart, std::strlen(kSignatureLine), kSignatureLine) != 0) {
        error = std::string(kStatementFile) + " must end with a \"signature=\" line after the statement";
        return false;
    }
    // Keeps the newline that ends the statement, since the signature was made over it; trimming
    // here would make verification fail.
    statement = body.substr(0, lineStart);
    signature = trimmed(body.substr(lineStart + std::strlen(kSignatureLine)));
    return true;
}

// An all-zero key only marks the object as empty. sign and publicKey do not check for this, so
// call them only after load, create or convertSeedFile has returned true.
SigningKey::SigningKey() {
    sodium_memzero(secret_, sizeof secret_);
    sodium_memzero(public_, sizeof public_);
}

// sodium_memzero is used because the compiler may drop a plain memset on memory that is about to
// go.
SigningKey::~SigningKey() { sodium_memzero(secret_, sizeof secret_); }

// Accepts only the format with the header line and 64 bytes. A file in the seed-only format is
// recognised too, but just to give an error that names the conversion command.
bool SigningKey::load(const std::string& path, std::string& error) {
    if (!ensureSodium()) return error = "libsodium did not start", false;
    std::string text;
    if (!readText(path, text, error)) return false;
    std::string body = trimmed(text);
    // The text holds the secret key, so each buffer with it is wiped as soon as it has been used,
    // on the failing paths as well.
    sodium_memzero(&text[0], text.size());

    const std::string header = std::string(kSecretKeyHeader) + "\n";
    // The comparison must come first: substr would throw on a body shorter than the header. A file
    // with the header alone fails here, because trimming took its newline.
    bool ok = body.compare(0, header.size(), header) == 0 &&
              decodeBase64Exactly(trimmed(body.substr(header.size())), secret_, sizeof secret_);
    unsigned char seed[crypto_sign_SEEDBYTES];
    if (!ok && decodeBase64Exactly(body, seed, sizeof seed)) {
        sodium_memzero(seed, sizeof seed);
        sodium_memzero(&body[0], body.size());
        error = path + " holds a bare 32-byte seed, the former key file format, which looks just like a "
                       "public key; rewrite it with: verbalynx-service release-key --from-seed " + path + " NEW_FILE";
        return false;
    }
    sodium_memzero(&body[0], body.size());
    if (!ok) return error = path + " is not a release secret key (see verbalynx-service release-key)", false;

    // The stored public half must be the one the seed gives.
    unsigned char derived[crypto_sign_PUBLICKEYBYTES], secret[crypto_sign_SECRETKEYBYTES];
    // The first 32 bytes of secret_ are the seed, from which the whole pair is computed again; the
    // 32 bytes after it are the stored public half compared below.
    crypto_sign_seed_keypair(derived, secret, secret_);
    sodium_memzero(secret, sizeof secret);
    if (sodium_memcmp(derived, secret_ + crypto_sign_SEEDBYTES, sizeof derived) != 0) {
        // A key that fails the check must not stay in the object, where sign would still use it.
        sodium_memzero(secret_, sizeof secret_);
        return error = path + " is damaged: its public half does not belong to its seed", false;
    }
    std::memcpy(public_, derived, sizeof public_);
    return true;
}

bool SigningKey::write(const std::string& path, std::string& error) const {
    std::string text = std::string(kSecretKeyHeader) + "\n" + encodeBase64(secret_, sizeof secret_) + "\n";
    // Mode 0600 keeps the file to its owner, and the false makes writing fail when the path
    // exists, so a key in use cannot be lost.
    bool ok = writeFileAtomically(path, text, 0600, false, error);
    sodium_memzero(&text[0], text.size());
    return ok;
}

bool SigningKey::create(const std::string& path, std::string& error) {
    if (!ensureSodium()) return error = "libsodium did not start", false;
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    // Fills both halves before the file is written, so when writing fails the object holds a key
    // that was not saved; go by the return value.
    crypto_sign_seed_keypair(public_, secret_, seed);
    sodium_memzero(seed, sizeof seed);
    return write(path, error);
}

bool SigningKey::convertSeedFile(const std::string& seedPath, const std::string& path, std::string& error) {
    if (!ensureSodium()) return error = "libsodium did not start", false;
    std::string text;
    if (!readText(seedPath, text, error)) return false;
    unsigned char seed[crypto_sign_SEEDBYTES];
    bool ok = decodeBase64Exactly(trimmed(text), seed, sizeof seed);
    sodium_memzero(&text[0], text.size());
    if (!ok) return error = seedPath + " is not a seed file (base64 of 32 bytes)", false;
    // The same seed gives the same pair, so the public key stays as it was and clients built with
    // it still accept new signatures. The old seed file is left in place.
    crypto_sign_seed_keypair(public_, secret_, seed);
    sodium_memzero(seed, sizeof seed);
    return write(path, error);
}

std::string SigningKey::publicKey() const { return encodeBase64(public_, sizeof public_); }

std::string SigningKey::sign(const std::string& bytes) const {
    unsigned char sig[crypto_sign_BYTES];
    // Ed25519 signatures need no random input: the same key and bytes give the same signature each
    // time.
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_);
    return encodeBase64(sig, sizeof sig);
}

bool isReleaseCommand(int argc, const char* const* argv) {
    if (argc < 2) return false;
    std::string command = argv[1];
    return command == "release-key" || command == "sign-release";
}

// Expects the arguments shifted by one from those of isReleaseCommand: argv[0] is the subcommand,
// so "release-key FILE" has argc 2.
int runReleaseCommand(int argc, const char* const* argv) {
    std::string command = argv[0];
    std::string error;
    SigningKey key;

    if (command == "release-key") {
        if (argc == 4 && std::string(argv[1]) == "--from-seed") {
            // The leading dash test keeps a mistyped option from becoming the name of a new key
            // file.
            if (!key.convertSeedFile(argv[2], argv[3], error)) return fail(error);
        } else if (argc != 2 || argv[1][0] == '-') {
            return usage();
        } else if (!key.create(argv[1], error)) {
            return fail(error);
        }
        std::printf("release_public_key = %s\n", key.publicKey().c_str());
        return 0;
    }

    if (argc != 4 || std::string(argv[1]) != "--secret-key") return usage();
    std::string dir = argv[3];
    std::string version, bytes;
    if (!key.load(argv[2], error)) return fail(error);
    std::string versionPath = dir + "/" + ReleaseStore::kVersionFile;
    if (!readReleaseVersion(versionPath, version, error)) return fail(error);
    // Checked before signing, since a release whose version clients cannot compare would be signed
    // but not installed.
    if (!isReleaseVersion(version))
        return fail(versionPath + " must hold numbers separated by dots (clients compare them to install "
                                  "only newer releases)");
    std::string program = dir + "/" + ReleaseStore::kProgramFile;
    if (!readText(program, bytes, error)) return fail(error);
    if (bytes.empty()) return fail(program + " is empty");

    std::string statement = releaseStatement(kProduct, version, bytes);
    std::string statementSignature = key.sign(statement);
    // Covers the program bytes alone; the version written beside it in the signature file is not
    // signed, unlike the one in the statement.
    std::string signature = key.sign(bytes);
    // Runs before anything is written, so a failure here leaves the signature files of the folder
    // as they were.
    if (!verifySignature(key.publicKey(), statement, statementSignature) ||
        !verifySignature(key.publicKey(), bytes, signature))
        return fail("the new signatures do not verify");
    // Unlike key files, these may replace existing ones, so a folder can be signed again after its
    // program or version changes. Mode 0644 lets other users, such as the service's, read them.
    if (!writeFileAtomically(dir + "/" + kStatementFile, formatStatementFile(statement, statementSignature), 0644,
                             true, error) ||
        !writeFileAtomically(dir + "/" + kSignatureFile, formatSignatureFile(version, signature), 0644, true, error))
        return fail(error);
    std::printf("signed %s (%s %s, %zu bytes) for release_public_key = %s\n", program.c_str(), kProduct,
                version.c_str(), bytes.size(), key.publicKey().c_str());
    return 0;
}

}  // namespace vlx
