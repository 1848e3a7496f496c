// The update check's decisions against a recording host: the answer parsing,
// every status, the run after an update, the signature of the download and
// the blocked-connection dialog with its grace period. The keys are made
// fresh for each run; no private key exists outside the test's memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sodium.h>

#if defined (_WIN32)
 #include <juce_cryptography/juce_cryptography.h>
#else
 #include <openssl/evp.h>
#endif

#include "settings/SettingKeys.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateAnswer.h"
#include "update/UpdateCheck.h"

using namespace verbalynx;

namespace
{
// MD5 as lower-case hex, from a library other than the one under test on Linux.
juce::String md5Of (const juce::MemoryBlock& bytes)
{
#if defined (_WIN32)
    return juce::MD5 (bytes).toHexString();
#else
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest reports in length how many bytes it wrote, 16 for MD5, into a buffer with room
    // for the largest digest. The group size of 0 in the next call leaves out the blanks between
    // bytes, so the result is 32 characters in a row.
    EVP_Digest (bytes.getData(), bytes.getSize(), digest, &length, EVP_md5(), nullptr);
    return juce::String::toHexString (digest, (int) length, 0);
#endif
}

struct KeyPair
{
    KeyPair()
    {
        // sodium_init has to run before the key pair is made. It returns 0 the first time and 1
        // when the library is already initialised, so building the second key pair passes too;
        // only a negative result is a failure.
        EXPECT_GE (sodium_init(), 0);
        crypto_sign_keypair (publicKey, secretKey);
    }

    juce::String publicBase64() const { return base64 (publicKey, sizeof (publicKey)); }

    // Makes a detached signature: 64 bytes kept apart from the data, which become 88 base64
    // characters ending in "==". The damaged signatures further down are cut from this shape.
    juce::String sign (const juce::MemoryBlock& bytes) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached (signature, nullptr, static_cast<const unsigned char*> (bytes.getData()), bytes.getSize(), secretKey);
        return base64 (signature, sizeof (signature));
    }

    static juce::String base64 (const unsigned char* data, size_t size)
    {
        // The length macro counts the terminating zero, so the buffer is one longer than the text,
        // and going through c_str() drops the extra character. For a 32-byte public key the buffer
        // holds 45 characters and the text 44.
        std::string text (sodium_base64_ENCODED_LEN (size, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64 (text.data(), text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
        return juce::String (text.c_str());
    }

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

const KeyPair& releaseKey()
{
    // Made on first use and kept for the whole run, because the signatures in the answers and the
    // public key handed to server() must come from the same pair.
    static const KeyPair key;
    return key;
}

const KeyPair& otherKey()
{
    // As well formed as the release key, but its public half is never given to the code under
    // test. A signature made with it is therefore refused for its key, not for its form.
    static const KeyPair key;
    return key;
}

const juce::String checkUrl = "http://update.test/update/checkVersion.php";
const juce::String downloadUrl = "http://update.test/update/download.php";
const juce::String referer = "http://update.test/index.htm";

// Each call returns equal bytes, so a digest or signature made from one call fits a download taken
// from another.
juce::MemoryBlock releaseBytes()
{
    const std::string text = "MZ\x90\0 the program, release 1.75" + std::string (3000, '\x7f');
    return juce::MemoryBlock (text.data(), text.size());
}

// The bytes as they might arrive after someone on the road changed them.
juce::MemoryBlock changed (juce::MemoryBlock bytes)
{
    // The block came in by value, so the caller's bytes stay as they were. Flipping one bit at
    // index 40 leaves the length unchanged, which means that only a digest or a signature can
    // notice. The block must be longer than 40 bytes.
    static_cast<char*> (bytes.getData())[40] ^= 0x01;
    return bytes;
}

// The statement the release key signs, built here independently of the code
// under test (the service's tests hold the same text).
juce::MemoryBlock statementFor (const juce::String& product, const juce::String& version, const juce::MemoryBlock& bytes)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, static_cast<const unsigned char*> (bytes.getData()), bytes.getSize());
    // Each field has its own line in a fixed order, with a newline at the end. The signature
    // covers exactly this text, so another version, length or digest gives different bytes and the
    // old signature no longer fits. The terminating zero is not signed: getNumBytesAsUTF8 does not
    // count it.
    const juce::String text = "Verbalynx release statement 1\nproduct=" + product + "\nversion=" + version + "\nlength="
                            + juce::String ((juce::int64) bytes.getSize()) + "\nsha256="
                            + juce::String::toHexString (digest, sizeof (digest), 0) + "\n";
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The defaults describe the genuine release, so a test can spoil the product, the bytes or the key
// alone and leave the rest correct.
juce::String statementSignature (const juce::String& version, const juce::MemoryBlock& bytes = releaseBytes(),
                                 const juce::String& product = "Verbalynx", const KeyPair& key = releaseKey())
{
    return key.sign (statementFor (product, version, bytes));
}

// An answer as the service writes it: SIG= signs the file for older
// programs, STATEMENT= the release statement.
juce::String answerFor (const juce::String& version, const juce::String& digest, const juce::String& statement)
{
    // SIG= is made over the genuine bytes whatever the arguments are. When a row with a wrong
    // digest or statement is refused, a good SIG= was present and did not help it through.
    return "v=" + version + ",MD5=" + digest + ",SIG=" + releaseKey().sign (releaseBytes()) + ",STATEMENT=" + statement;
}

// Version, digest and statement agree with each other here, so whether the release gets installed
// depends only on how its version compares with the running one and on the download.
juce::String goodAnswer (const juce::String& version = "1.75")
{
    return answerFor (version, md5Of (releaseBytes()), statementSignature (version));
}

// Serves the check and the download and records what happens, in order.
struct FakeHost : UpdateHost, HttpClient
{
    // Tells the two requests apart by their address. The check gets its answer as the returned
    // text and must pass no sink; the download goes into the sink and returns an empty text. With
    // a nonzero result neither request delivers any data.
    juce::String get (const juce::String& url, const juce::String& ref, int& resultCode, juce::MemoryBlock* sink) override
    {
        EXPECT_EQ (ref, referer);

        if (url == checkUrl)
        {
            events.push_back ("check");
            resultCode = checkResult;
            EXPECT_EQ (sink, nullptr);
            return checkResult == 0 ? checkAnswer : juce::String();
        }

        EXPECT_EQ (url, downloadUrl);
        EXPECT_NE (sink, nullptr);
        events.push_back ("download");
        resultCode = downloadResult;

        // The EXPECT_NE above records a failure but lets the function go on, so a null sink has to
        // be tested for again.
        if (downloadResult == 0 && sink != nullptr)
            sink->append (download.getData(), download.getSize());

        return {};
    }

    void applyProxySettings() override { events.push_back ("proxy settings"); }
    // The host is its own HTTP client, so requests and the steps the user sees land in one events
    // list and their order can be compared.
    HttpClient& http() override { return *this; }
    juce::PropertySet& settings() override { return store; }
    void setDetectionTimeout (int ms) override { detectionTimeout = ms; }
    juce::String md5Hex (const juce::MemoryBlock& bytes) override { return md5Of (bytes); }
    void showUpdateSplash (const juce::String& text) override { events.push_back ("splash " + text); }
    void closeUpdateSplash() override { events.push_back ("splash closed"); }

    bool writeDownloadedProgram (const juce::String& name, const juce::MemoryBlock& bytes) override
    {
        events.push_back ("write " + name);
        written = bytes;
        return programWritable;
    }

    bool writeUpdater() override
    {
        events.push_back ("write update.exe");
        return true;
    }

    bool launchUpdater (const juce::String& target) override
    {
        // Recorded before the result is given, so a start that fails leaves the same event as one
        // that succeeds.
        events.push_back ("launch " + target);
        return updaterStarts;
    }

    void openInBrowser (const juce::String& url) override { events.push_back ("browser " + url); }
    void showFailure (const juce::String& text) override { events.push_back ("failure " + text); }

    BlockedChoice askWhenBlocked (const juce::String& text) override
    {
        events.push_back ("blocked " + text);
        return choice;
    }

    int enterProxyMode() override
    {
        events.push_back ("proxy mode");
        // The blocked dialog must pass this number on as its own result when the user picks the
        // proxy settings; ChoicesAndTheBlockedMessage compares the two.
        return 2;
    }

    juce::uint32 tickCount() override { return now; }

    void sleep (int ms) override
    {
        events.push_back ("sleep " + juce::String (ms));
        // Moves the fake clock on instead of waiting. Eight seconds of retries take no real time,
        // and the tick values stay exact.
        now += (juce::uint32) ms;
    }

    juce::String checkAnswer;
    // 0 stands for a request that succeeded; only then is an answer or a download delivered.
    int checkResult = 0, downloadResult = 0;
    juce::MemoryBlock download = releaseBytes(), written;
    bool programWritable = true, updaterStarts = true;
    BlockedChoice choice = BlockedChoice::retry;
    juce::uint32 now = 1000;
    // Begins at 800 so that a reset to 500 can be seen, and so can the absence of one.
    int detectionTimeout = 800;
    juce::PropertySet store;
    std::vector<juce::String> events;
};

// The running version is what an offered one has to exceed. An empty downloadPage means that there
// is no page to open when an update did not take hold.
UpdateServer server (const juce::String& running = "1.74", const juce::String& downloadPage = {})
{
    return { checkUrl, downloadUrl, referer, running, releaseKey().publicBase64(), "Verbalynx", downloadPage };
}

const juce::String failed = juce::String::fromUTF8 ("Die Aktualisierung ist fehlgeschlagen!");
const juce::String checkConnection = juce::String::fromUTF8 ("Bitte überprüfen Sie Ihre Internet-Verbindung.");
const juce::String checkWriteProtection = juce::String::fromUTF8 ("Bitte überprüfen Sie ob ein Schreibschutz besteht.");
const juce::String noAnswer = juce::String::fromUTF8 ("Keine Antwort von dem Update-Server erhalten!");
const juce::String blocked = juce::String::fromUTF8 ("Verbalynx wird blockiert!");

using Events = std::vector<juce::String>;

// The whole course of a successful update. Both files are written before the launch, because the
// updater begins by deleting the running program. The names carry the version with its dots turned
// into underscores, so 1.75 gives Verbalynx_1_75.
const Events installed { "proxy settings", "check", "splash Aktualisiere 1.74 --> 1.75", "download",
                         "write Verbalynx_1_75.exe", "write update.exe", "launch Verbalynx_1_75", "splash closed" };
// The course ends with the download: nothing is written or launched, and the splash is closed
// before the failure message appears.
const Events damaged { "proxy settings", "check", "splash Aktualisiere 1.74 --> 1.75", "download", "splash closed",
                       "failure " + failed + "\n" + checkConnection };

std::string describe (const Events& events)
{
    std::string text;
    for (auto& e : events)
        text += "\n  " + e.toStdString();
    return text;
}
} // namespace

//==============================================================================
TEST (UpdateAnswer, FieldsAreReadAfterTheirFirstMarkers)
{
    // In the row starting "x=1,v=2,v=3" the first v= counts although another field stands before
    // it, and the digest is cut after 32 characters, which drops the "99". In the row with two
    // STATEMENT= fields the blank in "BB BB" falls out and the second field is ignored.
    // "STATEMENTS=" is no marker at all. A field that is not found stays empty, so a page of HTML
    // gives four empty fields.
    const struct
    {
        const char* text;
        const char* version;
        const char* digest;
        const char* signature;
        const char* statement;
    } cases[] = {
        { "v=1.75,MD5=0123456789abcdef0123456789ABCDEF,SIG=c2lnbmF0dXJl", "1.75", "0123456789abcdef0123456789ABCDEF", "c2lnbmF0dXJl", "" },
        { "v=1.75,MD5=0123456789abcdef0123456789abcdef\n", "1.75", "0123456789abcdef0123456789abcdef", "", "" },
        { "v=1.75,MD5=0123456789abcdef0123456789abcdef,SIG=AAAA==\r\n", "1.75", "0123456789abcdef0123456789abcdef", "AAAA==", "" },
        { "v=1.75,MD5=0123456789abcdef0123456789abcdef,SIG=AAAA==,STATEMENT=BBBB==\r\n", "1.75",
          "0123456789abcdef0123456789abcdef", "AAAA==", "BBBB==" },
        // The statement is a field of its own: not found inside another one.
        { "v=1.75,SIG=xSTATEMENT=AAAA,STATEMENTS=CCCC", "1.75", "", "xSTATEMENT=AAAA", "" },
        { "v=1.75,STATEMENT=BB BB,STATEMENT=CCCC", "1.75", "", "", "BBBB" },
        { "v=1.75", "1.75", "", "", "" },                    // no comma: the version runs to the end
        { "v=10.001,MD5=abc", "10.001", "abc", "", "" },     // a short digest stays short
        { "<html><body>Access denied</body></html>", "", "", "", "" },
        { "", "", "", "", "" },
        { "x=1,v=2,v=3,MD5=ffffffffffffffffffffffffffffffff99", "2", "ffffffffffffffffffffffffffffffff", "", "" },
        { "V=1.75,md5=0123,statement=AAAA", "", "", "", "" }, // markers are case-sensitive
        { "v=,MD5=", "", "", "", "" },
    };

    for (auto& c : cases)
    {
        const UpdateAnswer answer = parseUpdateAnswer (c.text);
        EXPECT_EQ (answer.version, c.version) << c.text;
        EXPECT_EQ (answer.digest, c.digest) << c.text;
        EXPECT_EQ (answer.signature, c.signature) << c.text;
        EXPECT_EQ (answer.statementSignature, c.statement) << c.text;
    }
}

TEST (UpdateAnswer, VersionsCompareAsNumbersPartByPart)
{
    // Each part counts as a whole number: 1.8 is older than 1.75 because 8 is less than 75, and
    // 1.070 is older because 70 is. A missing part counts as 0, so 1.75 and 1.75.0 are equal. An
    // empty part, a letter, a sign, a blank or a number as large as 9999999999 makes the answer
    // false, whichever of the two versions has it in these rows, so a doubtful version does not
    // lead to an update.
    const struct
    {
        const char* candidate;
        const char* running;
        bool newer;
    } cases[] = {
        { "1.75", "1.74", true },  { "1.74", "1.75", false }, { "1.75", "1.75", false }, { "1.8", "1.75", false },
        { "1.75", "1.8", true },   { "2", "1.99", true },     { "1.75.1", "1.75", true }, { "1.75.0", "1.75", false },
        { "1.75", "1.75.0", false }, { "01.75", "1.74", true }, { "1.070", "1.75", false }, { "10.1", "9.99", true },
        { "1.7b", "1.74", false }, { "1.75", "1.7b", false }, { "", "1.74", false },     { "1..7", "1.6", false },
        { ".2", "0.1", false },    { "2.", "1", false },      { "-2", "1", false },       { "1.75 ", "1.74", false },
        { "9999999999.1", "1.0", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.candidate, c.running), c.newer) << c.candidate << " against " << c.running;
}

TEST (UpdateAnswer, UsableVersionsAndTheirTags)
{
    // Usable and newer are separate questions: 1.7b is usable here, yet the test above does not
    // count it as newer than 1.74. The tag only swaps dots for underscores, so "..\a" keeps its
    // backslash. As the tag becomes part of a file name, a version has to pass isUsableVersion
    // before its tag is used.
    const struct
    {
        const char* version;
        bool usable;
        const char* tag;
    } cases[] = {
        { "1.75", true, "1_75" },   { "2", true, "2" },          { "1.7b", true, "1_7b" },
        { "", false, "" },          { "10.001", false, "10_001" }, { "..\\a", false, "__\\a" },
        { "a/b", false, "a/b" },    { "1 75", false, "1 75" },   { "1:75", false, "1:75" },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (isUsableVersion (c.version), c.usable) << c.version;
        EXPECT_EQ (versionTagFor (c.version), c.tag) << c.version;
    }
}

// The SHA-256 of "abc" is a widely published value, so the expected text is written out in full
// instead of being computed. A change to the wording, the order of the fields or the line ends
// makes the first comparison fail.
TEST (ReleaseSignature, TheStatementNamesProductVersionLengthAndDigest)
{
    // The same text the service signs (service/tests/ReleaseTest.cpp).
    EXPECT_EQ (releaseStatement ("Verbalynx", "1.75", juce::MemoryBlock ("abc", 3)),
               "Verbalynx release statement 1\nproduct=Verbalynx\nversion=1.75\nlength=3\n"
               "sha256=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n");

    const juce::MemoryBlock bytes = releaseBytes();
    const juce::String key = releaseKey().publicBase64();
    EXPECT_TRUE (verifyReleaseStatement (bytes, "Verbalynx", "1.75", statementSignature ("1.75"), key));

    // Each row departs from the accepted call above in a single point, so the refusal can be put
    // down to that point. The file's own signature is refused although the right key made it,
    // because it covers the file's bytes and not the statement text.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::String product, version, signature;
    } refused[] = {
        { "announced under another version", bytes, "Verbalynx", "9.99", statementSignature ("1.75") },
        { "a statement for another product", bytes, "Verbalynx", "1.75", statementSignature ("1.75", bytes, "Elsewhere") },
        { "bytes changed after signing", changed (bytes), "Verbalynx", "1.75", statementSignature ("1.75") },
        { "one byte more", [&] { auto b = bytes; b.append ("x", 1); return b; }(), "Verbalynx", "1.75", statementSignature ("1.75") },
        { "the file's own signature instead", bytes, "Verbalynx", "1.75", releaseKey().sign (bytes) },
        { "made by another key", bytes, "Verbalynx", "1.75", statementSignature ("1.75", bytes, "Verbalynx", otherKey()) },
        { "no signature", bytes, "Verbalynx", "1.75", "" },
    };

    for (auto& r : refused)
        EXPECT_FALSE (verifyReleaseStatement (r.bytes, r.product, r.version, r.signature, key)) << r.what;
}

TEST (ReleaseSignature, OnlyTheReleaseKeyOverTheseBytesVerifies)
{
    const juce::MemoryBlock bytes = releaseBytes();
    const juce::String key = releaseKey().publicBase64();
    // Signs the file's bytes directly. Unlike the statement, this signature says nothing about the
    // product or the version.
    const juce::String good = releaseKey().sign (bytes);

    EXPECT_TRUE (isReleasePublicKey (key));
    EXPECT_TRUE (verifyReleaseSignature (bytes, good, key));

    // The form is checked strictly. Dropping four of the 88 characters leaves 84, which are
    // complete groups but make only 63 bytes instead of 64. Text after the padding and missing
    // padding are refused as well, even though the signature itself could still be read from them.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::String signature, key;
    } refused[] = {
        { "missing signature", bytes, "", key },
        { "made by another key", bytes, otherKey().sign (bytes), key },
        { "bytes changed after signing", changed (bytes), good, key },
        { "one byte cut off", juce::MemoryBlock (bytes.getData(), bytes.getSize() - 1), good, key },
        { "signature cut short", bytes, good.dropLastCharacters (4), key },
        { "signature not base64", bytes, "!" + good.substring (1), key },
        { "signature with trailing text", bytes, good + "AAAA", key },
        { "base64 without padding", bytes, good.trimCharactersAtEnd ("="), key },
        { "no release key in the build", bytes, good, "" },
        { "release key not a key", bytes, good, "c2hvcnQ=" },
    };

    for (auto& r : refused)
        EXPECT_FALSE (verifyReleaseSignature (r.bytes, r.signature, r.key)) << r.what;

    EXPECT_FALSE (isReleasePublicKey (""));
    // A signature is valid base64 too, but it holds 64 bytes where a public key holds 32, so it is
    // the length that rules it out.
    EXPECT_FALSE (isReleasePublicKey (good));
}

//==============================================================================
// One row per road through the check: what the server says and sends, and
// everything the program then does, in order.
TEST (UpdateCheck, StatusDecisions)
{
    const juce::MemoryBlock bytes = releaseBytes();
    const juce::String digest = md5Of (bytes);
    const juce::String statement = statementSignature ("1.75");
    // One row below serves these bytes together with their own MD5. The digest then matches, and
    // only the statement signature is left to refuse them.
    const juce::MemoryBlock tampered = changed (bytes);

    // The question comes on the very first try, with no silent retry before it.
    const Events blockedAtOnce { "proxy settings", "check", "blocked " + blocked };
    const Events upToDate { "proxy settings", "check" };
    // The same course as in damaged, but the splash shows the announced version, here 9.99.
    const Events damaged999 { "proxy settings", "check", "splash Aktualisiere 1.74 --> 9.99", "download", "splash closed",
                              "failure " + failed + "\n" + checkConnection };

    // A result of 0 lets the program carry on, -1 makes it quit and 1 asks for another check.
    // Since -1 is returned both when the updater was launched and when the update failed, the
    // events have to tell the two apart.
    struct Case
    {
        const char* what;
        juce::String answer;
        juce::MemoryBlock download;
        int downloadResult;
        int expected;
        Events events;
        // Stands last with a default so that a row can leave it out; only the row with the old
        // signed release sets it.
        const char* running = "1.74";
    };

    // An unusable version such as 10.001 leads to the blocked question, while 1.8b is usable but
    // does not compare as newer and so counts as up to date. Only a newer version is downloaded,
    // and both the digest and the statement must then fit before anything is written. An empty
    // download ends with 0 and no message, whereas a failed request waits 800 ms and returns 1.
    const Case cases[] = {
        { "equal version", goodAnswer ("1.74"), bytes, 0, 0, upToDate },
        { "new version, genuine", goodAnswer(), bytes, 0, -1, installed },
        { "digest in upper case", answerFor ("1.75", digest.toUpperCase(), statement), bytes, 0, -1, installed },
        // Replayed: an old release, genuinely signed, is never installed.
        { "an old signed release", goodAnswer ("1.70"), bytes, 0, 0, upToDate, "1.75" },
        { "older version on the server", goodAnswer ("1.70"), bytes, 0, 0, upToDate },
        { "a version that is not numbers", answerFor ("1.8b", digest, statementSignature ("1.8b")), bytes, 0, 0, upToDate },
        { "the HTML page of a proxy", "<html><head><title>Proxy</title></head><body>Denied</body></html>", bytes, 0, 1, blockedAtOnce },
        { "a version of 10.001", answerFor ("10.001", digest, statement), bytes, 0, 1, blockedAtOnce },
        { "a version naming another folder", answerFor ("..\\x", digest, statement), bytes, 0, 1, blockedAtOnce },
        // Relabelled: 1.75's statement announced as 9.99.
        { "1.75 announced as 9.99", answerFor ("9.99", digest, statement), bytes, 0, -1, damaged999 },
        { "a statement for another product", answerFor ("1.75", digest, statementSignature ("1.75", bytes, "Elsewhere")), bytes, 0,
          -1, damaged },
        { "wrong digest", answerFor ("1.75", md5Of (tampered), statement), bytes, 0, -1, damaged },
        { "no MD5=", "v=1.75,STATEMENT=" + statement, bytes, 0, -1, damaged },
        { "statement signature missing", answerFor ("1.75", digest, ""), bytes, 0, -1, damaged },
        { "the file's signature alone, as older servers send it",
          "v=1.75,MD5=" + digest + ",SIG=" + releaseKey().sign (bytes), bytes, 0, -1, damaged },
        { "the file's signature as the statement's", answerFor ("1.75", digest, releaseKey().sign (bytes)), bytes, 0, -1, damaged },
        { "statement made by another key", answerFor ("1.75", digest, statementSignature ("1.75", bytes, "Verbalynx", otherKey())),
          bytes, 0, -1, damaged },
        // Someone on the road swaps the bytes and the digest to match them.
        { "bytes changed after signing", answerFor ("1.75", md5Of (tampered), statement), tampered, 0, -1, damaged },
        { "empty download", goodAnswer(), {}, 0, 0,
          { "proxy settings", "check", "splash Aktualisiere 1.74 --> 1.75", "download", "splash closed" } },
        { "download request failed", goodAnswer(), {}, 1, 1,
          { "proxy settings", "check", "splash Aktualisiere 1.74 --> 1.75", "download", "splash closed", "sleep 800" } },
    };

    for (auto& c : cases)
    {
        // A new host and a new check for each row: the events, the stored flag and the grace
        // period would otherwise carry over from the row before.
        FakeHost host;
        host.checkAnswer = c.answer;
        host.download = juce::MemoryBlock (c.download); // copy-assigning an empty block trips UBSan inside JUCE
        host.downloadResult = c.downloadResult;
        UpdateCheck check (host, server (c.running));

        EXPECT_EQ (check.checkForUpdate(), c.expected) << c.what;
        EXPECT_EQ (host.events, c.events) << c.what << describe (host.events);

        // Taken from the expected events, so the flag must be "1" exactly in the rows that launch
        // the updater. The store starts out empty and getValue gives an empty string for a missing
        // key, so in the other rows a "0" must really have been written.
        const bool launched = std::any_of (c.events.begin(), c.events.end(), [] (auto& e) { return e.startsWith ("launch "); });
        EXPECT_EQ (host.store.getValue ("Internal_JustUpdatedMyself"), launched ? "1" : "0") << c.what;

        if (launched)
        {
            // What reaches the disk must be the signed bytes, not just some file under the right
            // name.
            EXPECT_EQ (host.written, bytes) << c.what;
        }
    }
}

TEST (UpdateCheck, VersionTagComesFromTheAnswer)
{
    FakeHost host;
    // 2.10 is newer than 1.74 because 2 is greater than 1. The tag can still be read from the
    // check after the call has returned.
    host.checkAnswer = goodAnswer ("2.10");
    UpdateCheck check (host, server());
    check.checkForUpdate();
    EXPECT_EQ (check.versionTag(), "2_10");
    EXPECT_TRUE (std::find (host.events.begin(), host.events.end(), "launch Verbalynx_2_10") != host.events.end());
}

// The flag is left behind by the run that launched the updater. If the server's version is still
// newer than the running one, the update did not take hold. The check then does not download
// again: it opens the download page if that is allowed, shows the message and returns -1.
TEST (UpdateCheck, RunAfterAnUpdate)
{
    const juce::String notApplied = "failure " + failed + "\n" + checkWriteProtection;
    const juce::String page = "https://verbalynx.test/download";

    // Only an https page is ever opened: the browser would run whatever an
    // http address serves, unchecked.
    const struct
    {
        const char* what;
        juce::String answer;
        juce::String downloadPage;
        int expected;
        Events events;
    } cases[] = {
        { "the new version runs", goodAnswer ("1.74"), page, 0, { "proxy settings", "check" } },
        { "an older version on the server", goodAnswer ("1.70"), page, 0, { "proxy settings", "check" } },
        { "not applied, an https download page", goodAnswer ("1.75"), page, -1,
          { "proxy settings", "check", "browser " + page, notApplied } },
        { "not applied, no download page", goodAnswer ("1.75"), {}, -1, { "proxy settings", "check", notApplied } },
        { "not applied, an http download page", goodAnswer ("1.75"), "http://verbalynx.test/download", -1,
          { "proxy settings", "check", notApplied } },
        { "not applied, the download itself", goodAnswer ("1.75"), downloadUrl, -1, { "proxy settings", "check", notApplied } },
        { "not applied, a page without a host", goodAnswer ("1.75"), "https:///download", -1,
          { "proxy settings", "check", notApplied } },
    };

    for (auto& c : cases)
    {
        FakeHost host;
        host.checkAnswer = c.answer;
        host.store.setValue ("Internal_JustUpdatedMyself", "1");
        // Starts at a value other than 500 so that the reset shows. The stored timeout and the one
        // in use are both set back, and the flag is cleared, whatever the outcome, so the next
        // start makes an ordinary check.
        host.store.setValue ("TimeoutDetection", 800);
        UpdateCheck check (host, server ("1.74", c.downloadPage));

        EXPECT_EQ (check.checkForUpdate(), c.expected) << c.what;
        EXPECT_EQ (host.events, c.events) << c.what << describe (host.events);
        EXPECT_EQ (host.store.getValue ("Internal_JustUpdatedMyself"), "0") << c.what;
        EXPECT_EQ (host.store.getIntValue ("TimeoutDetection"), 500) << c.what;
        EXPECT_EQ (host.detectionTimeout, 500) << c.what;
        EXPECT_TRUE (host.store.getBoolValue ("DefaultFontsShouldBeOverwritten")) << c.what;
    }

    // Without the flag nothing of this is touched.
    FakeHost host;
    host.checkAnswer = goodAnswer ("1.74");
    host.store.setValue ("TimeoutDetection", 800);
    UpdateCheck (host, server()).checkForUpdate();
    EXPECT_EQ (host.store.getIntValue ("TimeoutDetection"), 800);
    EXPECT_EQ (host.detectionTimeout, 800);
    // Asks for the key itself, because getBoolValue would give false both for a missing key and
    // for one stored as false.
    EXPECT_FALSE (host.store.containsKey ("DefaultFontsShouldBeOverwritten"));
}

TEST (UpdateCheck, NothingStartsUnlessTheNewProgramIsOnDisk)
{
    // The updater deletes the running program first: with the new file
    // missing, the user would be left with no program at all.
    FakeHost host;
    host.checkAnswer = goodAnswer();
    // The write is attempted and recorded but reports a failure, so the events stop there, with
    // neither the updater's file nor a launch after it.
    host.programWritable = false;
    UpdateCheck check (host, server());

    EXPECT_EQ (check.checkForUpdate(), -1);
    EXPECT_EQ (host.events, (Events { "proxy settings", "check", "splash Aktualisiere 1.74 --> 1.75", "download",
                                      "write Verbalynx_1_75.exe", "splash closed",
                                      "failure " + failed + "\n" + checkWriteProtection }))
        << describe (host.events);
    // A "1" here would make the next start believe that an updater had been launched.
    EXPECT_EQ (host.store.getValue ("Internal_JustUpdatedMyself"), "0");
}

TEST (UpdateCheck, UpdaterThatCannotStartQuitsSilently)
{
    FakeHost host;
    host.checkAnswer = goodAnswer();
    host.updaterStarts = false;
    UpdateCheck check (host, server());

    EXPECT_EQ (check.checkForUpdate(), -1);
    // The same list as for a successful update, because the host records the attempt to launch,
    // and no failure message follows. Only the flag below tells the two cases apart.
    EXPECT_EQ (host.events, installed) << describe (host.events);
    EXPECT_EQ (host.store.getValue ("Internal_JustUpdatedMyself"), "0");
}

TEST (UpdateCheck, WithoutTransportLibraryTheProgramQuitsWithoutAWord)
{
    FakeHost host;
    host.checkResult = transportNoLibrary;
    UpdateCheck check (host, server());

    EXPECT_EQ (check.checkForUpdate(), -1);
    EXPECT_EQ (host.events, (Events { "proxy settings", "check" }));
    // The key is missing altogether, not "0": in this case the check ends before it writes the
    // flag.
    EXPECT_FALSE (host.store.containsKey ("Internal_JustUpdatedMyself"));
}

//==============================================================================
TEST (BlockedDialog, NoAnswerIsRetriedSilentlyForEightSecondsThenAsked)
{
    FakeHost host;
    host.checkResult = transportRequestFailed;
    UpdateCheck check (host, server());

    // Each silent retry waits 0.8 s; a failing request here takes no time.
    int silentRetries = 0;
    // Every call returns 1, after a silent retry and after the question alike, because the host's
    // choice is retry. It is the last event that ends the loop, once "blocked" takes the place of
    // "sleep 800".
    while (check.checkForUpdate() == 1 && host.events.back() == "sleep 800")
        ++silentRetries;

    EXPECT_EQ (silentRetries, 10); // at 1.0, 1.8 ... 8.2 s: all before the deadline at 9.0 s
    EXPECT_EQ (host.events.back(), "blocked " + noAnswer + "\n" + checkConnection);
    // Ten waits of 800 ms move the clock from 1000 to 9000, which is exactly the deadline. The
    // eleventh call already asks there and does not sleep, so the deadline itself no longer
    // belongs to the grace period.
    EXPECT_EQ (host.now, 1000u + 10 * 800u);

    // The grace period is over for good.
    host.events.clear();
    // The same check object is used again, since it is the one that remembers when the failures
    // began.
    EXPECT_EQ (check.checkForUpdate(), 1);
    EXPECT_EQ (host.events, (Events { "proxy settings", "check", "blocked " + noAnswer + "\n" + checkConnection }));
}

TEST (BlockedDialog, ChoicesAndTheBlockedMessage)
{
    const struct
    {
        UpdateHost::BlockedChoice choice;
        int expected;
        // A null pointer means that nothing may follow the question, so the last event must then
        // be the question itself.
        const char* lastEvent;
    } cases[] = {
        { UpdateHost::BlockedChoice::retry, 1, nullptr },
        { UpdateHost::BlockedChoice::cancel, -1, nullptr },
        { UpdateHost::BlockedChoice::proxySettings, 2, "proxy mode" },
    };

    for (auto& c : cases)
    {
        FakeHost host;
        host.choice = c.choice;
        UpdateCheck check (host, server());

        // "Verbalynx wird blockiert!" is asked at once, even within the grace period.
        EXPECT_EQ (check.showBlockedDialog (blocked), c.expected);
        EXPECT_EQ (host.events.front(), "blocked " + blocked);
        EXPECT_EQ (host.events.back(), c.lastEvent != nullptr ? juce::String (c.lastEvent) : "blocked " + blocked);
    }
}

TEST (BlockedDialog, GracePeriodSurvivesTheTickCountWrapping)
{
    FakeHost host;
    host.now = 0xFFFFF000u; // 4 s before the count wraps
    UpdateCheck check (host, server());

    // This text is not the blocked message, so it gets the grace period, which begins with this
    // first call at 0xFFFFF000.
    EXPECT_EQ (check.showBlockedDialog ("no answer"), 1);
    // In unsigned arithmetic 0x0F00 minus 0xFFFFF000 is 0x1F00, or 7936 ms, still under 8000, so
    // the wait stays silent. The deadline as an absolute tick would wrap to 0x0F40, and a plain
    // comparison with it would end the period at the very first call.
    host.now = 0x00000F00u; // 7.9 s after the first failure
    EXPECT_EQ (check.showBlockedDialog ("no answer"), 1);
    EXPECT_EQ (host.events, (Events { "sleep 800", "sleep 800" }));

    // Now the difference is 0x2000, or 8192 ms, which is past the 8000, and the question is asked.
    // Setting the clock by hand replaces the time that the sleeps before had added.
    host.now = 0x00001000u; // 8.2 s
    host.events.clear();
    EXPECT_EQ (check.showBlockedDialog ("no answer"), 1);
    EXPECT_EQ (host.events, (Events { "blocked no answer" }));
}
