#pragma once
#include <string>

namespace vlx {

// Ed25519 signatures of releases (libsodium). The client verifies the
// signature over the downloaded program file with the public key it was
// built with, so only the holder of the private key can publish a program
// that clients will run.
//
// Files, all one line of text:
//   secret key file     base64 of the 32-byte private key (the seed); kept
//                       outside the repository and outside the release folder
//   public key          base64 of 32 bytes; the client's build and the
//                       service's release_public_key
//   Verbalynx.exe.sig   "<version> <base64 of the 64-byte signature>", written
//                       beside Verbalynx.exe by `verbalynx-service sign-release`

extern const char* const kSignatureFile;  // "Verbalynx.exe.sig"

// Decodes standard base64 (with padding) into exactly `size` bytes.
bool decodeBase64Exactly(const std::string& text, unsigned char* out, size_t size);
std::string encodeBase64(const unsigned char* data, size_t size);

bool isPublicKey(const std::string& base64);

// True when `signature` (base64) is the release key's signature of `bytes`.
bool verifySignature(const std::string& publicKey, const std::string& bytes, const std::string& signature);

// "<version> <signature>" and back; false with a reason on anything else.
std::string formatSignatureFile(const std::string& version, const std::string& signature);
bool parseSignatureFile(const std::string& text, std::string& version, std::string& signature,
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

    std::string publicKey() const;  // base64
    std::string sign(const std::string& bytes) const;  // base64

private:
    unsigned char secret_[64];
    unsigned char public_[32];
};

// The release subcommands of the service binary; argv[0] is the subcommand.
//   release-key FILE                      make a key pair; prints the public key
//   sign-release --secret-key FILE DIR    sign DIR/Verbalynx.exe for DIR/VERSION
// Returns the process exit code. isReleaseCommand says whether argv[1] is one.
bool isReleaseCommand(int argc, const char* const* argv);
int runReleaseCommand(int argc, const char* const* argv);

}  // namespace vlx
