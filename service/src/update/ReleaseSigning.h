#pragma once
#include <string>

namespace vlx {

// Ed25519 signatures of releases (libsodium). The client installs a download
// only when the release key's signature of its release statement verifies:
// the product, the version, the program file's length and its SHA-256. So
// only the holder of the private key can publish a program that clients will
// run, and a signed release can neither be announced under another version
// nor for another product.
//
// Files:
//   secret key file     "verbalynx release secret key" on the first line,
//                       then base64 of the 64-byte secret key (the seed
//                       followed by the public key); kept outside the
//                       repository and outside the release folder. It can
//                       never be mistaken for the public key, which is the
//                       only key text of exactly 32 bytes.
//   public key          base64 of 32 bytes; the client's build and the
//                       service's release_public_key
//   Verbalynx.exe.statement
//                       the release statement (releaseStatement) followed by
//                       "signature=<base64 of its 64-byte signature>"
//   Verbalynx.exe.sig   "<version> <base64 signature of the program file>",
//                       for clients that predate the statement
// Both are written beside Verbalynx.exe by `verbalynx-service sign-release`.

extern const char* const kSignatureFile;  // "Verbalynx.exe.sig"
extern const char* const kStatementFile;  // "Verbalynx.exe.statement"
extern const char* const kProduct;        // "Verbalynx", the product the statements name

// Decodes standard base64 (with padding) into exactly `size` bytes.
bool decodeBase64Exactly(const std::string& text, unsigned char* out, size_t size);
std::string encodeBase64(const unsigned char* data, size_t size);

bool isPublicKey(const std::string& base64);

// True when `signature` (base64) is the release key's signature of `bytes`.
bool verifySignature(const std::string& publicKey, const std::string& bytes, const std::string& signature);

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string& bytes);

// What a release signature vouches for, exactly these bytes:
//   "Verbalynx release statement 1\n"
//   "product=<product>\n" "version=<version>\n"
//   "length=<decimal byte count>\n" "sha256=<sha256Hex of the program>\n"
// The client builds the same text from its own product name, the announced
// version and the bytes it downloaded.
std::string releaseStatement(const std::string& product, const std::string& version, const std::string& program);

// A version the client can compare and so install: numbers separated by
// dots ("1.75"), within the four characters the client reads.
bool isReleaseVersion(const std::string& version);

// "<version> <signature>" and back; false with a reason on anything else.
std::string formatSignatureFile(const std::string& version, const std::string& signature);
bool parseSignatureFile(const std::string& text, std::string& version, std::string& signature,
                        std::string& error);

// The statement followed by "signature=<signature>\n", and back.
std::string formatStatementFile(const std::string& statement, const std::string& signature);
bool parseStatementFile(const std::string& text, std::string& statement, std::string& signature,
                        std::string& error);

// A private key read from its file; wiped when it goes.
class SigningKey {
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    bool load(const std::string& path, std::string& error);
    // Makes a new key and writes it to `path`, readable by its owner only;
    // an existing file is never overwritten.
    bool create(const std::string& path, std::string& error);
    // Reads a key file of the former format (base64 of the 32-byte seed
    // alone) and writes it to `path` in the current one.
    bool convertSeedFile(const std::string& seedPath, const std::string& path, std::string& error);

    std::string publicKey() const;  // base64
    std::string sign(const std::string& bytes) const;  // base64

private:
    bool write(const std::string& path, std::string& error) const;

    unsigned char secret_[64];
    unsigned char public_[32];
};

// The release subcommands of the service binary; argv[0] is the subcommand.
//   release-key FILE                      make a key pair; prints the public key
//   release-key --from-seed OLD FILE      rewrite a seed-only key file
//   sign-release --secret-key FILE DIR    sign DIR/Verbalynx.exe for DIR/VERSION
// Returns the process exit code. isReleaseCommand says whether argv[1] is one.
bool isReleaseCommand(int argc, const char* const* argv);
int runReleaseCommand(int argc, const char* const* argv);

}  // namespace vlx
