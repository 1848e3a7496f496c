// Signed releases: the release folder is published only with a statement
// and a signature by the release key made for its version and its program
// file, and the release commands make the key and the signatures that the
// store (and the client) accept.
#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "RawHttp.h"
#include "app/ServiceApp.h"
#include "update/Md5.h"
#include "update/ReleaseSigning.h"
#include "update/ReleaseStore.h"

using namespace vlx;

namespace {
// A temporary directory that lives as long as the object. The destructor deletes it with
// everything inside, so pass it by reference: a copy would delete the directory while the original
// still uses it.
struct Folder {
    Folder() {
        char pattern[] = "/tmp/vlx-signing-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& content) const {
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before the next call reads it. An existing file is replaced, not extended.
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

// Calls the release commands as the command line would, without a program name: the first argument
// is the command itself. args outlives the call, which keeps the pointers in argv valid, and the
// result is the exit status.
int run(std::vector<std::string> args) {
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    return runReleaseCommand(static_cast<int>(argv.size()), argv.data());
}

// The length is given because the program contains a NUL after its third byte, and a plain C
// string would end there. The 18 bytes include the literal's own closing NUL.
const std::string kProgram = std::string("MZ\x90\0 version 1.75", 18);

// A release folder as sign-release leaves it; the statement's parts can be
// made to differ from what the folder holds.
void writeRelease(const Folder& folder, const SigningKey& key, const std::string& version,
                  const std::string& program, const std::string& statementProduct = kProduct,
                  const std::string& statementVersion = "", const std::string& statementProgram = "") {
    // An empty version or program means "the same as in the folder". Whatever the statement says
    // is then properly signed, so a test can offer a false statement under a genuine signature.
    const std::string statement =
        releaseStatement(statementProduct, statementVersion.empty() ? version : statementVersion,
                         statementProgram.empty() ? program : statementProgram);
    folder.write("VERSION", version + "\n");
    folder.write("Verbalynx.exe", program);
    folder.write("Verbalynx.exe.statement", formatStatementFile(statement, key.sign(statement)));
    // This signature covers the program's bytes but not the version written beside it; the version
    // is covered by the signed statement.
    folder.write("Verbalynx.exe.sig", formatSignatureFile(version, key.sign(program)));
}

// What the store announces while nothing is published.
void expectNothingPublished(ReleaseStore& store, const std::string& what) {
    std::string error;
    // The store returns a release even when it has nothing to publish: the version it was
    // constructed with, 1.74 in these tests, and no bytes. Its error text is not examined here.
    auto release = store.current(error);
    ASSERT_TRUE(release) << what;
    EXPECT_EQ(release->version, "1.74") << what;
    EXPECT_EQ(release->bytes, "") << what;
    // The answer ends after the digest, without SIG or STATEMENT, since there is nothing that was
    // signed.
    EXPECT_EQ(checkAnswer(*release), "v=1.74,MD5=" + md5Hex("")) << what;
}
}  // namespace

TEST(ReleaseStatement, NamesProductVersionLengthAndDigest) {
    // The client builds the same bytes (tests/unit/UpdateCheckTest.cpp holds this text too).
    EXPECT_EQ(releaseStatement("Verbalynx", "1.75", "abc"),
              "Verbalynx release statement 1\nproduct=Verbalynx\nversion=1.75\nlength=3\n"
              "sha256=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n");

    const struct {
        const char* version;
        bool release;
    } versions[] = {{"1.75", true}, {"2", true}, {"10.1", true}, {"1.7b", false}, {"1..7", false},
                    {".175", false}, {"175.", false}, {"1.751", false}, {"", false}, {"1 75", false}};
    // A version is digits, optionally followed by a dot and one or two more digits. So "2" and
    // "10.1" pass, while "1.751" has a digit too many and "175." has none after the dot.
    for (const auto& v : versions) EXPECT_EQ(isReleaseVersion(v.version), v.release) << v.version;
}

TEST(ReleaseStore, OnlyReleasesSignedForTheirVersionArePublished) {
    Folder keys;
    SigningKey key, other;
    std::string error;
    ASSERT_TRUE(key.create(keys.file("release.key"), error)) << error;
    ASSERT_TRUE(other.create(keys.file("other.key"), error)) << error;
    // The same statement that writeRelease makes for an honest 1.75 folder. The cases below vary
    // its signature, and the published release at the end is checked against it.
    const std::string statement = releaseStatement(kProduct, "1.75", kProgram);

    const struct {
        const char* what;
        const char* file;         // the file the case changes
        std::string content;      // "-" leaves the file out
        const char* reason;
    } cases[] = {
        {"no signature file", "Verbalynx.exe.sig", "-", "not signed"},
        {"no statement", "Verbalynx.exe.statement", "-", "not signed"},
        {"made by another key", "Verbalynx.exe.sig", formatSignatureFile("1.75", other.sign(kProgram)),
         "not a signature"},
        {"over other bytes", "Verbalynx.exe.sig", formatSignatureFile("1.75", key.sign(kProgram + "x")),
         "not a signature"},
        {"for another version", "Verbalynx.exe.sig", formatSignatureFile("1.74", key.sign(kProgram)),
         "made for version 1.74"},
        {"signature cut short", "Verbalynx.exe.sig", formatSignatureFile("1.75", key.sign(kProgram).substr(8)),
         "not a signature"},
        {"signature alone", "Verbalynx.exe.sig", key.sign(kProgram) + "\n", "must hold"},
        {"two lines", "Verbalynx.exe.sig", "1.75\n" + key.sign(kProgram) + "\n", "must hold"},
        {"empty signature file", "Verbalynx.exe.sig", "", "must hold"},
        {"statement by another key", "Verbalynx.exe.statement", formatStatementFile(statement, other.sign(statement)),
         "is not the release key's"},
        {"statement signature of other text", "Verbalynx.exe.statement",
         formatStatementFile(statement, key.sign(statement + " ")), "is not the release key's"},
        {"statement without its signature", "Verbalynx.exe.statement", statement, "must end with"},
        {"empty statement file", "Verbalynx.exe.statement", "", "must end with"},
    };
    // Each case starts from a complete, valid release and changes or removes one file, so the
    // refusal can only come from that file.
    for (const auto& c : cases) {
        Folder release;
        writeRelease(release, key, "1.75", kProgram);
        if (c.content == "-")
            std::remove(release.file(c.file).c_str());
        else
            release.write(c.file, c.content);
        ReleaseStore store(release.path, "1.74", key.publicKey());
        // validate accepts the folder although its signatures are bad: it reports settings that
        // can never work, while the state of a release is judged by current.
        ASSERT_TRUE(store.validate(error)) << c.what << ": " << error;
        error.clear();
        store.current(error);
        EXPECT_NE(error.find("not published"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // Asks the same store a second time, so this also shows that a refused release is not
        // published on a later call.
        expectNothingPublished(store, c.what);
    }

    // A statement that does not describe the folder: relabelled, for another
    // product, or for other bytes.
    const struct {
        const char* what;
        std::string product, version, program;
    } misstated[] = {
        {"statement of 1.75 in a folder of 9.99", kProduct, "1.75", ""},
        {"statement for another product", "Elsewhere", "", ""},
        {"statement of other bytes", kProduct, "", kProgram + "x"},
    };
    for (const auto& c : misstated) {
        Folder release;
        // The first case puts a statement of 1.75 into a folder whose VERSION says 9.99, the
        // others keep 1.75 in the folder. All signatures are genuine, so only the comparison of
        // statement and folder can refuse these.
        writeRelease(release, key, c.version == "1.75" ? "9.99" : "1.75", kProgram, c.product, c.version, c.program);
        ReleaseStore store(release.path, "1.74", key.publicKey());
        error.clear();
        store.current(error);
        EXPECT_NE(error.find("does not state Verbalynx"), std::string::npos) << c.what << ": " << error;
        expectNothingPublished(store, c.what);
    }

    // Signed properly, it is published with both signatures.
    Folder release;
    writeRelease(release, key, "1.75", kProgram);
    ReleaseStore store(release.path, "1.74", key.publicKey());
    ASSERT_TRUE(store.validate(error)) << error;
    error.clear();
    auto published = store.current(error);
    ASSERT_TRUE(published);
    EXPECT_EQ(error, "");
    EXPECT_EQ(published->version, "1.75");
    EXPECT_EQ(published->bytes, kProgram);
    EXPECT_EQ(published->md5, md5Hex(kProgram));
    // The signatures are checked with the public key rather than against stored text, which shows
    // that they cover the program and the statement as published.
    EXPECT_TRUE(verifySignature(key.publicKey(), kProgram, published->signature));
    EXPECT_TRUE(verifySignature(key.publicKey(), statement, published->statementSignature));
    // The client reads this line, so the order of the fields and the commas between them are part
    // of what is tested.
    EXPECT_EQ(checkAnswer(*published), "v=1.75,MD5=" + md5Hex(kProgram) + ",SIG=" + published->signature +
                                           ",STATEMENT=" + published->statementSignature);

    // A release folder needs the public key to check against.
    for (const char* badKey : {"", "c2hvcnQ=", "not base64 at all"}) {
        // The folder itself is fine here, so the refusal is due to the key alone, and the message
        // must name the setting to correct.
        ReleaseStore unkeyed(release.path, "1.74", badKey);
        EXPECT_FALSE(unkeyed.validate(error)) << badKey;
        EXPECT_NE(error.find("release_public_key"), std::string::npos) << error;
    }
    // The path leads to the VERSION file inside the folder: it exists, but it is not a directory.
    EXPECT_FALSE(ReleaseStore(release.file("VERSION"), "1.74", key.publicKey()).validate(error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
}

TEST(ReleaseStore, AFolderRefusedOnceIsReadAgainOnlyWhenItChanges) {
    Folder keys, release;
    SigningKey key;
    std::string error;
    ASSERT_TRUE(key.create(keys.file("release.key"), error)) << error;

    // Half copied: the program is there, its signatures are not yet.
    release.write("VERSION", "1.75\n");
    release.write("Verbalynx.exe", kProgram.substr(0, 9));
    // One store is used throughout, because the test is about what it remembers from one call to
    // the next.
    ReleaseStore store(release.path, "1.74", key.publicKey());
    ASSERT_TRUE(store.validate(error)) << error;
    store.current(error);
    EXPECT_NE(error.find("not signed"), std::string::npos) << error;

    // Asked again unchanged: nothing is read or reported again.
    for (int i = 0; i < 3; ++i) {
        // The refusal was reported once above. Clearing the text first shows that later calls
        // leave it empty, so a caller that logs errors at each check does not repeat itself.
        error.clear();
        store.current(error);
        EXPECT_EQ(error, "");
        expectNothingPublished(store, "still half copied");
    }

    // The copy completes: published at the next check.
    writeRelease(release, key, "1.75", kProgram);
    error.clear();
    // The files have changed since the refusal, so the store must read them again instead of
    // relying on what it remembered.
    auto published = store.current(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(published->version, "1.75");
    EXPECT_EQ(published->bytes, kProgram);
}

TEST(ReleaseStore, TheServiceStartsWhileItsReleaseIsHalfCopied) {
    Folder keys, release;
    SigningKey key;
    std::string error;
    ASSERT_TRUE(key.create(keys.file("release.key"), error)) << error;
    release.write("VERSION", "1.75\n");
    release.write("Verbalynx.exe", kProgram.substr(0, 9));

    ServiceConfig config;
    // Port 0 lets the system pick a free port, which app.port() reports after the start, so the
    // test cannot collide with a running service.
    config.port = 0;
    config.logRequests = false;
    // Empty preload lists keep engines and dictionaries out of this test, which needs only the
    // update check.
    config.apertiumPreload = {};
    config.freedictPreload = {};
    config.releaseDir = release.path;
    config.releasePublicKey = key.publicKey();
    ServiceApp app(config);
    ASSERT_TRUE(app.start(error)) << error;
    // From here on the checks are expectations, not assertions: an assertion would leave the
    // function with the thread still joinable, and destroying such a thread ends the whole
    // program.
    std::thread serving([&] { app.run(); });
    auto check = [&] {
        return rawhttp::bodyOf(rawhttp::exchange(app.port(), "GET /update/checkVersion.php HTTP/1.1\r\n"
                                                             "Host: x\r\nConnection: close\r\n\r\n"));
    };

    // No release yet: the running version with an empty download, as without a folder.
    EXPECT_EQ(check(), "v=1.74,MD5=" + md5Hex("") + "\n");

    // The release watcher looks at the folder once a second.
    writeRelease(release, key, "1.75", kProgram);
    std::string answer = check();
    // Waits up to 300 * 100 ms = 30 seconds, far more than the watcher needs, and stops as soon as
    // the answer changes. The seven characters compared include the comma, so a longer version
    // number cannot match.
    for (int i = 0; i < 300 && answer.compare(0, 7, "v=1.75,") != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        answer = check();
    }
    EXPECT_EQ(answer.substr(0, 7), "v=1.75,");

    // stop has to come before join, which waits for run to return.
    app.stop();
    serving.join();
}
TEST(ReleaseCommands, KeyThenSignatureThatTheStoreAccepts) {
    Folder keys, release;
    const std::string keyFile = keys.file("release.key");
    ASSERT_EQ(run({"release-key", keyFile}), 0);

    // The private key is for its owner's eyes only, and never overwritten.
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    // The mask leaves only the permission bits: read and write for the owner, nothing for the
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string keyText = keys.read("release.key");
    // A second run has to fail and leave the file as it was, since a replaced key could no longer
    // sign for clients that hold the old public key.
    EXPECT_EQ(run({"release-key", keyFile}), 1);
    EXPECT_EQ(keys.read("release.key"), keyText);

    // The key file cannot be mistaken for a public key: a header line, then
    // 64 bytes (the seed and the public half).
    EXPECT_EQ(keyText.substr(0, keyText.find('\n')), "verbalynx release secret key");
    // 64 bytes make 22 groups of three, the last one padded, and so 22 * 4 = 88 characters. The
    // added 1 is the final line break.
    EXPECT_EQ(keyText.size(), std::string("verbalynx release secret key\n").size() + 88 + 1);

    release.write("VERSION", " 1.75\n");
    release.write("Verbalynx.exe", kProgram);
    ASSERT_EQ(run({"sign-release", "--secret-key", keyFile, release.path}), 0);
    // The VERSION file above has a leading blank and a line break; both must be gone here, or the
    // version in the signature would not match.
    EXPECT_EQ(release.read("Verbalynx.exe.sig").substr(0, 5), "1.75 ");
    std::string statement, statementSignature;
    std::string error;
    ASSERT_TRUE(parseStatementFile(release.read("Verbalynx.exe.statement"), statement, statementSignature, error));
    // The statement is rebuilt from its parts and compared, which shows that sign-release
    // described the files actually in the folder.
    EXPECT_EQ(statement, releaseStatement("Verbalynx", "1.75", kProgram));

    SigningKey key;
    ASSERT_TRUE(key.load(keyFile, error)) << error;
    EXPECT_TRUE(verifySignature(key.publicKey(), statement, statementSignature));
    // Builds a new store for each call, so no earlier refusal is remembered. It takes error by
    // reference, and the expectations below print the latest reason.
    auto publishedVersion = [&] {
        ReleaseStore store(release.path, "1.74", key.publicKey());
        error.clear();
        return store.current(error)->version;
    };
    EXPECT_EQ(publishedVersion(), "1.75") << error;

    // Signing again (a new program in the folder) replaces the signatures.
    release.write("Verbalynx.exe", kProgram + "more");
    // The old signatures do not cover the longer program, so the store falls back to the running
    // version until the folder is signed again.
    EXPECT_EQ(publishedVersion(), "1.74");
    ASSERT_EQ(run({"sign-release", "--secret-key", keyFile, release.path}), 0);
    EXPECT_EQ(publishedVersion(), "1.75") << error;
}

TEST(ReleaseCommands, ASeedOnlyKeyFileIsRefusedUntilRewritten) {
    // The former format: base64 of the 32-byte seed alone, which looks just
    // like a public key. sign-release refuses it; --from-seed rewrites it
    // into the current format with the same key pair.
    Folder keys, release;
    const unsigned char seed[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    // The seed is fixed rather than random so that the public key derived from it can be compared
    // with a known value further down.
    keys.write("old.key", encodeBase64(seed, sizeof seed) + "\n");
    release.write("VERSION", "1.75");
    release.write("Verbalynx.exe", kProgram);

    SigningKey key;
    std::string error;
    EXPECT_FALSE(key.load(keys.file("old.key"), error));
    EXPECT_NE(error.find("--from-seed"), std::string::npos) << error;
    EXPECT_EQ(run({"sign-release", "--secret-key", keys.file("old.key"), release.path}), 1);
    // access returns -1 because the file does not exist: a refused key must not leave a signature
    // behind.
    EXPECT_EQ(access(release.file("Verbalynx.exe.sig").c_str(), F_OK), -1);

    ASSERT_EQ(run({"release-key", "--from-seed", keys.file("old.key"), keys.file("new.key")}), 0);
    ASSERT_TRUE(key.load(keys.file("new.key"), error)) << error;
    EXPECT_EQ(key.publicKey(), "ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ=");  // the seed's public key
    ASSERT_EQ(run({"sign-release", "--secret-key", keys.file("new.key"), release.path}), 0);
    EXPECT_EQ(run({"release-key", "--from-seed", keys.file("old.key"), keys.file("new.key")}), 1);  // never overwritten

    // A key file whose halves do not belong together is damaged, not usable.
    std::string text = keys.read("new.key");
    // Changes one character near the end, in the public half. It is swapped for 'A', or for 'B' if
    // it was 'A' already, so the text stays valid base64 and is sure to differ. The load must
    // therefore fail because the halves disagree, not because of the encoding.
    text[text.size() - 10] = text[text.size() - 10] == 'A' ? 'B' : 'A';
    keys.write("damaged.key", text);
    EXPECT_FALSE(key.load(keys.file("damaged.key"), error));
}

TEST(ReleaseCommands, RefuseWhatTheyCannotSign) {
    Folder keys, release;
    const std::string keyFile = keys.file("release.key");
    ASSERT_EQ(run({"release-key", keyFile}), 0);
    // Readable but without the header line, unlike missing.key below, which is not there at all.
    keys.write("broken.key", "not a key\n");

    release.write("VERSION", "1.75");
    release.write("Verbalynx.exe", kProgram);
    Folder badVersion, lettersVersion;
    badVersion.write("VERSION", "1.7.10");
    badVersion.write("Verbalynx.exe", kProgram);
    lettersVersion.write("VERSION", "1.7b");
    lettersVersion.write("Verbalynx.exe", kProgram);
    Folder emptyProgram;
    emptyProgram.write("VERSION", "1.75");
    emptyProgram.write("Verbalynx.exe", "");

    // Status 1 means that the command was understood but could not be carried out, and 2 that its
    // arguments were wrong, such as a missing folder or a key given without --secret-key.
    const struct {
        std::vector<std::string> args;
        int status;
        // The folder in which no signature may appear. The cases share the release folder, which
        // works because none of them succeeds.
        const Folder* untouched;
    } cases[] = {
        {{"sign-release", "--secret-key", keys.file("missing.key"), release.path}, 1, &release},
        {{"sign-release", "--secret-key", keys.file("broken.key"), release.path}, 1, &release},
        {{"sign-release", "--secret-key", keyFile, badVersion.path}, 1, &badVersion},
        {{"sign-release", "--secret-key", keyFile, lettersVersion.path}, 1, &lettersVersion},
        {{"sign-release", "--secret-key", keyFile, emptyProgram.path}, 1, &emptyProgram},
        {{"sign-release", keyFile, release.path}, 2, &release},
        {{"sign-release", "--secret-key", keyFile}, 2, &release},
        {{"release-key"}, 2, &release},
        {{"release-key", "--from-seed", keyFile}, 2, &release},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args.back();
        // Both files are checked, since a command that fails halfway must not leave one of them
        // behind.
        EXPECT_EQ(access(c.untouched->file("Verbalynx.exe.sig").c_str(), F_OK), -1) << c.args.back();
        EXPECT_EQ(access(c.untouched->file("Verbalynx.exe.statement").c_str(), F_OK), -1) << c.args.back();
    }
}

TEST(ReleaseSigning, Base64RoundTripAndStrictDecoding) {
    const unsigned char bytes[4] = {0x00, 0xff, 0x10, 0x80};
    const std::string text = encodeBase64(bytes, 4);
    // Four bytes are one full group and a single byte over, so the text is 8 characters long and
    // ends in two padding signs.
    EXPECT_EQ(text, "AP8QgA==");
    unsigned char out[4] = {};
    EXPECT_TRUE(decodeBase64Exactly(text, out, 4));
    // The lengths are given because the first byte is zero, and strings made from plain pointers
    // would both be empty and compare equal.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), std::string(reinterpret_cast<const char*>(bytes), 4));
    // Decoding is strict about form and size: missing padding, text after it, a trailing blank and
    // the URL alphabet's '-' are all refused. "AP8Q" is valid base64 but holds three bytes where
    // four are asked for.
    for (const char* bad : {"AP8QgA", "AP8QgA==AA", "AP8Q", "AP8QgA== ", "", "AP8-gA=="})
        EXPECT_FALSE(decodeBase64Exactly(bad, out, 4)) << bad;
}
