// Signed releases: the release folder is published only with a signature by
// the release key made for its version, and the two release commands make
// the key and the signature that the store (and the client) accept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "update/Md5.h"
#include "update/ReleaseSigning.h"
#include "update/ReleaseStore.h"

using namespace vlx;

namespace {
struct Folder {
    Folder() {
        char pattern[] = "/tmp/vlx-signing-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string path;
};

int run(std::vector<std::string> args) {
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    return runReleaseCommand(static_cast<int>(argv.size()), argv.data());
}

const std::string kProgram = std::string("MZ\x90\0 version 1.75", 18);
}  // namespace

TEST(ReleaseStore, OnlyReleasesSignedForTheirVersionArePublished) {
    Folder keys;
    SigningKey key, other;
    std::string error;
    ASSERT_TRUE(key.create(keys.file("release.key"), error)) << error;
    ASSERT_TRUE(other.create(keys.file("other.key"), error)) << error;

    const struct {
        const char* what;
        std::string signatureFile;  // nullptr-like: "-" leaves the file out
        const char* reason;
    } cases[] = {
        {"no signature file", "-", "no signature"},
        {"made by another key", formatSignatureFile("1.75", other.sign(kProgram)), "not a signature"},
        {"over other bytes", formatSignatureFile("1.75", key.sign(kProgram + "x")), "not a signature"},
        {"for another version", formatSignatureFile("1.74", key.sign(kProgram)), "made for version 1.74"},
        {"signature cut short", formatSignatureFile("1.75", key.sign(kProgram).substr(8)), "not a signature"},
        {"signature alone", key.sign(kProgram) + "\n", "must hold"},
        {"two lines", "1.75\n" + key.sign(kProgram) + "\n", "must hold"},
        {"empty", "", "must hold"},
    };
    for (const auto& c : cases) {
        Folder release;
        release.write("VERSION", "1.75\n");
        release.write("Verbalynx.exe", kProgram);
        if (c.signatureFile != "-") release.write("Verbalynx.exe.sig", c.signatureFile);
        ReleaseStore store(release.path, "1.74", key.publicKey());
        error.clear();
        EXPECT_FALSE(store.validate(error)) << c.what;
        EXPECT_NE(error.find("not published"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(store.current(error)) << c.what;
    }

    // Signed properly, it is published with its signature.
    Folder release;
    release.write("VERSION", "1.75\n");
    release.write("Verbalynx.exe", kProgram);
    release.write("Verbalynx.exe.sig", formatSignatureFile("1.75", key.sign(kProgram)));
    ReleaseStore store(release.path, "1.74", key.publicKey());
    ASSERT_TRUE(store.validate(error)) << error;
    error.clear();
    auto published = store.current(error);
    ASSERT_TRUE(published);
    EXPECT_EQ(error, "");
    EXPECT_EQ(published->version, "1.75");
    EXPECT_EQ(published->bytes, kProgram);
    EXPECT_EQ(published->md5, md5Hex(kProgram));
    EXPECT_TRUE(verifySignature(key.publicKey(), kProgram, published->signature));

    // A release folder needs the public key to check against.
    for (const char* badKey : {"", "c2hvcnQ=", "not base64 at all"}) {
        ReleaseStore unkeyed(release.path, "1.74", badKey);
        EXPECT_FALSE(unkeyed.validate(error)) << badKey;
        EXPECT_NE(error.find("release_public_key"), std::string::npos) << error;
    }
}

TEST(ReleaseCommands, KeyThenSignatureThatTheStoreAccepts) {
    Folder keys, release;
    const std::string keyFile = keys.file("release.key");
    ASSERT_EQ(run({"release-key", keyFile}), 0);

    // The private key is for its owner's eyes only, and never overwritten.
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string keyText = keys.read("release.key");
    EXPECT_EQ(run({"release-key", keyFile}), 1);
    EXPECT_EQ(keys.read("release.key"), keyText);

    release.write("VERSION", " 1.75\n");
    release.write("Verbalynx.exe", kProgram);
    ASSERT_EQ(run({"sign-release", "--secret-key", keyFile, release.path}), 0);
    EXPECT_EQ(release.read("Verbalynx.exe.sig").substr(0, 5), "1.75 ");

    SigningKey key;
    std::string error;
    ASSERT_TRUE(key.load(keyFile, error)) << error;
    ReleaseStore store(release.path, "1.74", key.publicKey());
    EXPECT_TRUE(store.validate(error)) << error;

    // Signing again (a new program in the folder) replaces the signature.
    release.write("Verbalynx.exe", kProgram + "more");
    EXPECT_FALSE(ReleaseStore(release.path, "1.74", key.publicKey()).validate(error));
    ASSERT_EQ(run({"sign-release", "--secret-key", keyFile, release.path}), 0);
    EXPECT_TRUE(ReleaseStore(release.path, "1.74", key.publicKey()).validate(error)) << error;
}

TEST(ReleaseCommands, RefuseWhatTheyCannotSign) {
    Folder keys, release;
    const std::string keyFile = keys.file("release.key");
    ASSERT_EQ(run({"release-key", keyFile}), 0);
    keys.write("broken.key", "not a key\n");

    release.write("VERSION", "1.75");
    release.write("Verbalynx.exe", kProgram);
    Folder badVersion;
    badVersion.write("VERSION", "1.7.10");
    badVersion.write("Verbalynx.exe", kProgram);
    Folder emptyProgram;
    emptyProgram.write("VERSION", "1.75");
    emptyProgram.write("Verbalynx.exe", "");

    const struct {
        std::vector<std::string> args;
        int status;
        const Folder* untouched;
    } cases[] = {
        {{"sign-release", "--secret-key", keys.file("missing.key"), release.path}, 1, &release},
        {{"sign-release", "--secret-key", keys.file("broken.key"), release.path}, 1, &release},
        {{"sign-release", "--secret-key", keyFile, badVersion.path}, 1, &badVersion},
        {{"sign-release", "--secret-key", keyFile, emptyProgram.path}, 1, &emptyProgram},
        {{"sign-release", keyFile, release.path}, 2, &release},
        {{"sign-release", "--secret-key", keyFile}, 2, &release},
        {{"release-key"}, 2, &release},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args.back();
        EXPECT_EQ(access(c.untouched->file("Verbalynx.exe.sig").c_str(), F_OK), -1) << c.args.back();
    }
}

TEST(ReleaseSigning, Base64RoundTripAndStrictDecoding) {
    const unsigned char bytes[4] = {0x00, 0xff, 0x10, 0x80};
    const std::string text = encodeBase64(bytes, 4);
    EXPECT_EQ(text, "AP8QgA==");
    unsigned char out[4] = {};
    EXPECT_TRUE(decodeBase64Exactly(text, out, 4));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), std::string(reinterpret_cast<const char*>(bytes), 4));
    for (const char* bad : {"AP8QgA", "AP8QgA==AA", "AP8Q", "AP8QgA== ", "", "AP8-gA=="})
        EXPECT_FALSE(decodeBase64Exactly(bad, out, 4)) << bad;
}
