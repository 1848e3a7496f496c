// Every answer is what the engine itself makes of the user's text: a table
// of tricky texts goes through every installed Apertium direction, once
// through the service over HTTP (read back with the client's rules) and once
// through the engine's own programs: apertium-destxt, the mode's stages
// under bash as the `apertium -u` wrapper runs them, and apertium-retxt.
#include <gtest/gtest.h>

#include <httplib.h>

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <regex>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ClientRules.h"
#include "app/ServiceApp.h"
#include "engines/ApertiumModes.h"
#include "engines/ApertiumPipeline.h"
#include "engines/ApertiumTextFormat.h"
#include "engines/SerbianScript.h"
#include "protocol/LanguageCodes.h"

using namespace vlx;

namespace {
const std::string kModes = "/usr/share/apertium/modes";
const std::string kKey = kDefaultApiKey;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Runs one of the engine's filters on a text (they read a file to its end).
std::string filter(const char* program, const std::string& input) {
    char path[] = "/tmp/vlx-fidelity-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    std::string output, error;
    EXPECT_TRUE(captureOutput({program, path}, output, error)) << program << ": " << error;
    unlink(path);
    return output;
}

std::string modeCommand(const std::string& mode) {
    std::string command, error;
    EXPECT_TRUE(captureOutput({"apertium-wblank-mode", "-z", kModes + "/" + mode + ".mode"}, command, error))
        << mode << ": " << error;
    while (!command.empty() && command.back() == '\n') command.pop_back();
    return command;
}

// A mode's stages as the `apertium` wrapper runs them: under bash, with "$1"
// set to "-n" as its -u option does. The modes that fix "-g" instead get
// "$1" there, the switch their authors left to the caller everywhere else.
// Serbo-Croatian sources start with the engine's script mode, as the
// service does.
class ReferencePipeline {
public:
    ReferencePipeline(const std::string& mode, int answerMs) : answerMs_(answerMs) {
        command_ = std::regex_replace(modeCommand(mode), std::regex("lt-proc -z -g "), "lt-proc -z $$1 ");
        ModeName name;
        if (parseModeName(mode, name) && name.source == "hbs") command_ = modeCommand("Cyrl-Latn") + " | " + command_;
    }
    ~ReferencePipeline() { stop(); }
    void setAnswerMs(int answerMs) { answerMs_ = answerMs; }

    // The engine's own translation of one text. A text that gets no answer
    // within answerMs is flushed by the end of the input, as `apertium` on a
    // file would do.
    std::string translate(const std::string& text) {
        if (pid_ < 0) start();
        std::string stream = filter("apertium-destxt", text);
        stream.push_back('\0');
        size_t written = 0;
        std::string output;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerMs_);
        while (output.find('\0') == std::string::npos) {
            if (toBash_ >= 0 && std::chrono::steady_clock::now() > deadline) {
                close(toBash_);  // the end of the input flushes every stage
                toBash_ = -1;
            }
            pollfd fds[2] = {{fromBash_, POLLIN, 0}, {toBash_, POLLOUT, 0}};
            int count = toBash_ >= 0 && written < stream.size() ? 2 : 1;
            if (poll(fds, count, 200) <= 0) continue;
            if (count == 2 && (fds[1].revents & POLLOUT)) {
                ssize_t n = write(toBash_, stream.data() + written, stream.size() - written);
                if (n > 0) written += static_cast<size_t>(n);
            }
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                char buffer[8192];
                ssize_t n = read(fromBash_, buffer, sizeof buffer);
                if (n <= 0) break;
                output.append(buffer, static_cast<size_t>(n));
            }
        }
        if (toBash_ < 0) stop();  // started again for the next text
        return trim(filter("apertium-retxt", output.substr(0, output.find('\0'))));
    }

private:
    void start() {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            setpgid(0, 0);
            execlp("bash", "bash", "-c", command_.c_str(), "bash", "-n", "", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toBash_ = in[1];
        fromBash_ = out[0];
    }
    void stop() {
        if (toBash_ >= 0) close(toBash_);
        if (fromBash_ >= 0) close(fromBash_);
        toBash_ = fromBash_ = -1;
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    std::string command_;
    int answerMs_;
    pid_t pid_ = -1;
    int toBash_ = -1, fromBash_ = -1;
};

// The service on a free port for one test.
struct RunningService {
    explicit RunningService(ServiceConfig config) : app(config) {
        std::string error;
        started = app.start(error);
        EXPECT_TRUE(started) << error;
        if (started) serving = std::thread([this] { app.run(); });
    }
    ~RunningService() {
        app.stop();
        if (serving.joinable()) serving.join();
    }
    ServiceApp app;
    bool started = false;
    std::thread serving;
};

// The tricky texts every direction gets.
const std::vector<std::string> kCommonTexts = {
    "Meet me at 5~6 pm.",
    "Punctuation: ! \" # $ % & ' ( ) * + , - . / : ; < = > ? @ [ \\ ] ^ _ ` { | } ~ end",
    "The house@home [red] {big} <small> a/b c\\d e^f $5 #1 50% a*b a|b a_b `x` 'y' \"z\" (p) q+r=s t-u "
    "v;w x:y ~z!",
    "The house is red Xyzzy and Qwfp.",
    "1,234.56 and 1.234,56; 12:30, 3/4, 10-20, 2024-01-31, +1 (555) 123-4567, 1 000 000",
    "\xD0\x9A\xD1\x83\xD1\x9B\xD0\xB0 \xD1\x98\xD0\xB5 \xD1\x86\xD1\x80\xD0\xB2\xD0\xB5\xD0\xBD\xD0\xB0.",  // Кућа је црвена.
    "Ku\xC4\x87" "a je crvena.",
    "  The  house   is red  ",
    "The house is red",
};

// A sentence of known words per source language (engine codes), with an
// unknown word: generation marks appear only where analysis succeeded.
const std::map<std::string, std::vector<std::string>> kNativeTexts = {
    {"afr", {"Die ou huis is rooi en die hond slaap in die tuin.", "Die huis is rooi Xyzzy."}},
    {"bel", {"Стары дом чырвоны, і сабака спіць у садзе."}},
    {"bul", {"Старата къща е червена и кучето спи в градината."}},
    {"cat", {"La casa vella és vermella i el gos dorm al jardí."}},
    {"dan", {"Det gamle hus er rødt, og hunden sover i haven."}},
    {"eng", {"The old house is red and the dog sleeps in the garden."}},
    {"spa", {"La casa vieja es roja y el perro duerme en el jardín."}},
    {"fra", {"La vieille maison est rouge et le chien dort dans le jardin."}},
    {"glg", {"A casa vella é vermella e o can dorme no xardín."}},
    {"hbs", {"Stara kuća je crvena i pas spava u vrtu.", "Стара кућа је црвена и пас спава у врту."}},
    {"ind", {"Rumah tua itu merah dan anjing tidur di kebun."}},
    {"isl", {"Gamla húsið er rautt og hundurinn sefur í garðinum."}},
    {"ita", {"La vecchia casa è rossa e il cane dorme nel giardino."}},
    {"mkd", {"Старата куќа е црвена и кучето спие во градината.", "Куќата е убава Xyzzy."}},
    {"zlm", {"Rumah lama itu merah dan anjing tidur di taman."}},
    {"nld", {"Het oude huis is rood en de hond slaapt in de tuin."}},
    {"nob", {"Det gamle huset er rødt, og hunden sover i hagen."}},
    {"nno", {"Det gamle huset er raudt, og hunden søv i hagen."}},
    {"por", {"A casa velha é vermelha e o cão dorme no jardim."}},
    {"ron", {"Casa veche este roșie și câinele doarme în grădină."}},
    {"rus", {"Старый дом красный, и собака спит в саду."}},
    {"slv", {"Stara hiša je rdeča in pes spi na vrtu."}},
    {"swe", {"Det gamla huset är rött och hunden sover i trädgården."}},
    {"ukr", {"Старий будинок червоний, і собака спить у саду."}},
};

// Languages named with two-letter codes in some mode files.
std::string threeLetterCode(const std::string& code) {
    static const std::map<std::string, std::string> codes = {
        {"en", "eng"}, {"es", "spa"}, {"fr", "fra"}, {"gl", "glg"}, {"pt", "por"}, {"ro", "ron"}, {"ca", "cat"}};
    auto it = codes.find(code);
    return it == codes.end() ? code : it->second;
}

std::string clientLookAlikes(std::string text) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"~", "\xE2\x88\xBC"}, {"\\", "\xE2\x88\x96"}})
        for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
            text.replace(p, from.size(), to);
    return text;
}

std::vector<std::string> translationModes() {
    std::vector<std::string> out;
    if (DIR* dir = opendir(kModes.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string file = entry->d_name;
            ModeName name;
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".mode") == 0 && parseModeName(file, name))
                out.push_back(file.substr(0, file.size() - 5));
        }
        closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

TEST(Engine, EveryGenerationStageOfEveryInstalledModeLeavesUnknownWordsUnmarked) {
    auto modes = translationModes();
    ASSERT_GT(modes.size(), 20u);
    modes.push_back("Cyrl-Latn");
    for (const auto& mode : modes) {
        std::vector<StageCommand> stages;
        std::string error;
        ASSERT_TRUE(parseModeCommand(modeCommand(mode), stages, error)) << mode << ": " << error;
        for (const auto& stage : stages) {
            EXPECT_EQ(std::find(stage.begin(), stage.end(), "$1"), stage.end()) << mode;
            if (stage[0] != "lt-proc") continue;
            EXPECT_EQ(std::find(stage.begin(), stage.end(), "-g"), stage.end()) << mode;
            bool generator = std::any_of(stage.begin(), stage.end(), [](const std::string& argument) {
                return argument.find(".autogen.bin") != std::string::npos;
            });
            if (generator) {
                EXPECT_NE(std::find(stage.begin(), stage.end(), "-n"), stage.end()) << mode;
            }
        }
    }
}

TEST(Engine, PlainTextFormatMatchesTheEnginesOwnFilters) {
    const std::vector<std::string> pieces = {"a", "Zz", " ", "  ", "~", ".", "!", "[", "]", "{", "}", "^", "$", "/",
                                             "\\", "@", "<", ">", "*", "#", "\xC3\xA9", "\xD0\x96", "7"};
    std::mt19937 random(28);
    for (int round = 0; round < 100; ++round) {
        std::string text;
        for (size_t n = random() % 12; n > 0; --n) text += pieces[random() % pieces.size()];
        std::string stream = filter("apertium-destxt", text);
        EXPECT_EQ(deformatText(text), std::regex_replace(stream, std::regex("\t"), " ")) << "[" << text << "]";
        EXPECT_EQ(reformatText(stream), filter("apertium-retxt", stream)) << "[" << stream << "]";
    }
}

TEST(Engine, EveryDirectionAnswersWhatTheEngineMakesOfTrickyTexts) {
    const int kAnswerMs = 10000;  // a text the engine swallows is given up after this
    ServiceConfig config;
    config.port = 0;
    config.logRequests = false;
    config.apertiumPreload = {};
    config.apertiumTimeoutMs = kAnswerMs;
    RunningService service(config);
    ASSERT_TRUE(service.started);
    ServiceApp& app = service.app;
    httplib::Client client("127.0.0.1", app.port());
    client.set_read_timeout(120, 0);

    // One client pair per mode the service uses.
    std::map<std::string, LanguagePair> directions;
    for (const auto& pair : app.apertium().pairs())
        directions.emplace(app.apertium().modeFor(pair.source, pair.target), pair);
    EXPECT_GT(directions.size(), 40u);
    size_t compared = 0;
    for (const auto& [mode, pair] : directions) {
        ModeName name;
        ASSERT_TRUE(parseModeName(mode, name)) << mode;
        std::vector<std::string> texts = kCommonTexts;
        auto native = kNativeTexts.find(threeLetterCode(name.source));
        EXPECT_NE(native, kNativeTexts.end()) << "no sentence for " << name.source;
        if (native != kNativeTexts.end()) texts.insert(texts.end(), native->second.begin(), native->second.end());

        auto translate = [&, pair = pair](const std::string& text) {
            return client.Get(("/ajax/services/language/translate?v=1.0&key=" + kKey + "&q=" +
                               clientrules::percentEncode(text) + "&langpair=" + pair.source + "%7C" + pair.target)
                                  .c_str());
        };
        // Stages load much of their data with the first text, which can take
        // longer than the time-out on a busy machine; the service's pipelines
        // take one before they count as started, and so does the reference.
        ReferencePipeline engine(mode, 120000);
        engine.translate("1.");
        engine.setAnswerMs(kAnswerMs);
        std::map<std::string, std::string> answers;
        for (const auto& text : texts) {
            auto res = translate(text);
            ASSERT_TRUE(res) << mode;
            std::string expected = engine.translate(text);
            auto reply = clientrules::parseTranslationResponse(res->body);
            if (expected.empty()) {
                // The engine makes nothing of this text: a failure, never an empty success.
                EXPECT_EQ(res->status, 500) << mode << " " << text << ": " << res->body;
                EXPECT_FALSE(reply.hasTranslation) << mode << " " << text;
                std::printf("%s gives no translation of: %s\n", mode.c_str(), text.c_str());
                continue;
            }
            EXPECT_EQ(res->status, 200) << mode << " " << text << ": " << res->body;
            std::string answer = reply.text;
            // Serbian answers are written in Cyrillic letters.
            if (canonicalClientCode(pair.target) == "sr") expected = serbianLatinToCyrillic(expected);
            EXPECT_EQ(answer, clientLookAlikes(expected)) << mode << " (" << pair.source << "|" << pair.target
                                                          << "): " << text;
            if (text.find("Xyzzy") != std::string::npos) {
                EXPECT_TRUE(std::regex_search(answer, std::regex("(^|[ (])Xyzzy"))) << mode << ": " << answer;
            }
            answers[text] = answer;
            ++compared;
        }
        // Serbian in Cyrillic letters is translated like the same text in Latin ones.
        if (name.source == "hbs") {
            EXPECT_EQ(answers[kCommonTexts[5]], answers[kCommonTexts[6]]) << mode;
            EXPECT_EQ(answers[native->second[0]], answers[native->second[1]]) << mode;
            EXPECT_NE(answers[kCommonTexts[5]], kCommonTexts[5]) << mode << " left Cyrillic untranslated";
        }
    }
    std::printf("compared %zu translations in %zu directions\n", compared, directions.size());
}
