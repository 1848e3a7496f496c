/*
 * Builds one ServiceConfig from an optional config file and the command-line flags. Both sources
 * end in applySetting, which matches a name, checks the value and writes the field, so a setting
 * has the same spelling and limits wherever it comes from. The command line is collected first,
 * then the file is loaded, and the flags are applied last, which is what lets them win. A failure
 * travels up as false or Invalid with a message, and each level puts its place in front of it:
 * file and line, or flag. Settings applied before a failure stay in the caller's struct.
 */
#include "config/ServiceConfig.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engines/ApertiumModes.h"

namespace vlx {

const char* const kDefaultApiKey =
    "VerbalynxLocalServiceKey-b-qZClYIYFI5I5YRXwSwZrF4qyDCH4hVsJ_qBRW3uINHrGCLgo-7W3dxfvz7R";

namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // Text of blanks only ends here; without this return, substr would get npos as its start and
    // throw.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Takes the value only if the whole string is a decimal number within min and max, both included.
// On failure out keeps its old value.
bool parseInt(const std::string& value, long min, long max, long& out) {
    if (value.empty()) return false;
    // strtol sets errno when a number overflows but never clears it, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(value.c_str(), &end, 10);
    // end stops at the first character that is not part of the number: "20ms" leaves it at "m",
    // and "abc" leaves it at "a", so both are refused.
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool parseBool(const std::string& value, bool& out) {
    // The comma expression stores the value and then returns true. Matching is case-sensitive, so
    // "True" is refused, and out is not touched then.
    if (value == "true" || value == "yes" || value == "on" || value == "1") return out = true, true;
    if (value == "false" || value == "no" || value == "off" || value == "0") return out = false, true;
    return false;
}

// Items are trimmed and empty ones dropped: "eng-spa, ,spa-eng," gives two entries. An empty value
// gives an empty list, which is how a preload default is switched off.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(value);
    while (std::getline(in, item, ',')) {
        item = trim(item);
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// Only the yes or no of parseModeName is used, so the parsed name is dropped. A name with a dot is
// refused even if it parses.
bool isMode(const std::string& s) {
    ModeName name;
    return parseModeName(s, name) && s.find('.') == std::string::npos;
}

bool isDirection(const std::string& s) {
    // Three lower-case letters, a dash and three more, as in "eng-deu"; "fr-es" fails on its
    // length. The size test comes first so that s[3] exists.
    if (s.size() != 7 || s[3] != '-') return false;
    for (size_t i = 0; i < 7; ++i)
        if (i != 3 && (s[i] < 'a' || s[i] > 'z')) return false;
    return true;
}

// These characters need no percent-encoding in a URL, so a key stands in key= exactly as
// configured. The spelled-out ranges also keep the test independent of the locale.
bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

struct IntSetting {
    const char* name;
    long min, max;
};
}  // namespace

// A false return means c should not be used: a preload list, for example, is stored before its
// entries are checked.
bool applySetting(ServiceConfig& c, const std::string& rawName, const std::string& rawValue,
                  std::string& error) {
    std::string name = rawName;
    // The names below are compared with underscores only, so "max-text-bytes" has to become
    // "max_text_bytes" first. This works for names in the file too.
    std::replace(name.begin(), name.end(), '-', '_');
    std::string value = trim(rawValue);
    long n = 0;
    // Parses value into the shared n and, on failure, writes the message with the allowed range.
    // Branches read n only after true, and the ranges they pass fit the field types, so the casts
    // lose nothing.
    auto number = [&](long min, long max) {
        if (parseInt(value, min, max, n)) return true;
        error = name + " must be a whole number from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
    };
    if (name == "host") {
        if (value.empty()) return error = "host must not be empty", false;
        c.host = value;
    } else if (name == "port") {
        if (!number(0, 65535)) return false;
        c.port = static_cast<int>(n);
    } else if (name == "api_key") {
        // Never echo the value: it is a secret.
        if (value.empty() || !std::all_of(value.begin(), value.end(), isKeyCharacter))
            return error = "api_key must be non-empty and use only A-Z a-z 0-9 - _", false;
        c.apiKey = value;
    } else if (name == "io_threads") {
        // Zero is allowed here because it means one thread per core, at most 4; the worker counts
        // below start at 1.
        if (!number(0, 64)) return false;
        c.ioThreads = static_cast<int>(n);
    } else if (name == "threads") {
        if (!number(1, 256)) return false;
        c.threads = static_cast<int>(n);
    } else if (name == "queue") {
        if (!number(1, 100000)) return false;
        c.queue = static_cast<size_t>(n);
    } else if (name == "direction_queue") {
        if (!number(1, 100000)) return false;
        c.directionQueue = static_cast<size_t>(n);
    } else if (name == "fast_threads") {
        if (!number(1, 64)) return false;
        c.fastThreads = static_cast<int>(n);
    } else if (name == "fast_queue") {
        if (!number(1, 100000)) return false;
        c.fastQueue = static_cast<size_t>(n);
    } else if (name == "pivot") {
        if (!parseBool(value, c.pivot)) return error = "pivot must be true or false", false;
    } else if (name == "max_url_bytes") {
        if (!number(256, 1 << 20)) return false;
        c.maxUrlBytes = static_cast<size_t>(n);
    } else if (name == "max_text_bytes") {
        // This counts decoded bytes, while max_url_bytes counts the request target. A
        // percent-encoded byte takes three characters, so 4096 bytes of text can fill 12288
        // characters of a target; raising one limit may call for raising the other.
        if (!number(16, 1 << 20)) return false;
        c.maxTextBytes = static_cast<size_t>(n);
    } else if (name == "header_timeout_ms") {
        if (!number(100, 600000)) return false;
        c.headerTimeoutMs = static_cast<int>(n);
    } else if (name == "idle_timeout_ms") {
        if (!number(100, 600000)) return false;
        c.idleTimeoutMs = static_cast<int>(n);
    } else if (name == "max_connections") {
        if (!number(1, 100000)) return false;
        c.maxConnections = static_cast<size_t>(n);
    } else if (name == "stop_grace_ms") {
        if (!number(0, 600000)) return false;
        c.stopGraceMs = static_cast<int>(n);
    } else if (name == "log_requests") {
        if (!parseBool(value, c.logRequests)) return error = "log_requests must be true or false", false;
    } else if (name == "apertium_modes") {
        c.apertiumModes = value;
    } else if (name == "apertium_preload") {
        // Replaces the built-in list instead of adding to it.
        c.apertiumPreload = splitList(value);
        for (const auto& d : c.apertiumPreload)
            if (!isMode(d)) return error = "apertium_preload: not a mode like eng-spa or fr-es: " + d, false;
    } else if (name == "apertium_memory_mib") {
        // The upper limit is 1048576 MiB, which is 1 TiB.
        if (!number(16, 1 << 20)) return false;
        c.apertiumMemoryMib = static_cast<size_t>(n);
    } else if (name == "apertium_timeout_ms") {
        if (!number(100, 600000)) return false;
        c.apertiumTimeoutMs = static_cast<int>(n);
    } else if (name == "freedict_dir") {
        c.freedictDir = value;
    } else if (name == "freedict_preload") {
        c.freedictPreload = splitList(value);
        for (const auto& d : c.freedictPreload)
            if (!isDirection(d)) return error = "freedict_preload: not a pair like eng-deu: " + d, false;
    } else if (name == "release_dir") {
        c.releaseDir = value;
    } else if (name == "release_public_key") {
        // Stored as given. Settings arrive in any order, so a check that needs both the key and
        // the release folder cannot be made here.
        c.releasePublicKey = value;
    } else if (name == "current_version") {
        c.currentVersion = value;
    } else if (name == "libretranslate") {
        // "SRC|TGT URL", e.g. "en|de http://127.0.0.1:5000"
        std::istringstream in(value);
        // The value is split at whitespace, and extra is filled only when a third word follows,
        // which makes the value invalid.
        std::string pair, url, extra;
        in >> pair >> url >> extra;
        size_t bar = pair.find('|');
        if (bar == std::string::npos || bar == 0 || bar + 1 == pair.size() || url.empty() || !extra.empty())
            return error = "libretranslate must be \"SRC|TGT URL\", e.g. \"en|de http://127.0.0.1:5000\"", false;
        // Unlike the other settings, this one adds to what is there, so each repeat is one more
        // route.
        c.libreTranslate.push_back({pair.substr(0, bar), pair.substr(bar + 1), url});
    } else if (name == "libretranslate_key") {
        c.libreTranslateKey = value;
    } else if (name == "libretranslate_timeout_ms") {
        if (!number(100, 600000)) return false;
        c.libreTranslateTimeoutMs = static_cast<int>(n);
    } else {
        // Shows the name as it was typed, not the form with underscores.
        error = "unknown setting: " + rawName;
        return false;
    }
    return true;
}

bool loadConfigFile(const std::string& path, ServiceConfig& config, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the config file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        // A "#" counts only as the first non-blank character. In "port = 80 # web" the value is
        // "80 # web", which is refused as a number.
        if (t.empty() || t[0] == '#') continue;
        // Only the first "=" splits the line, so a value may contain more of them, as base64
        // padding does.
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": expected name = value";
            return false;
        }
        // The name is trimmed here because applySetting trims only the value.
        if (!applySetting(config, trim(t.substr(0, eq)), t.substr(eq + 1), error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

ConfigOutcome parseCommandLine(int argc, const char* const* argv, ServiceConfig& config,
                               std::string& error) {
    std::vector<std::pair<std::string, std::string>> flags;
    std::string configPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help wins before the config file is read or a setting is checked, so a bad value
        // elsewhere does not hide it.
        if (arg == "--help" || arg == "-h") return ConfigOutcome::ShowHelp;
        // Plain words are refused, so the release-key and sign-release commands from the help text
        // have to be picked out before this function is called.
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument: " + arg + " (see --help)";
            return ConfigOutcome::Invalid;
        }
        std::string name = arg.substr(2), value;
        size_t eq = name.find('=');
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (i + 1 < argc) {
            // The next argument is taken as the value whatever it looks like: "--port --host"
            // makes "--host" the port, which then fails as a number. Switches such as --pivot need
            // a value too.
            value = argv[++i];
        } else {
            error = "--" + name + " needs a value";
            return ConfigOutcome::Invalid;
        }
        // Kept apart from the flags because applySetting knows no "config" setting. If it is given
        // twice, the last one counts.
        if (name == "config")
            configPath = value;
        else
            flags.emplace_back(name, value);
    }
    // Has to run before the flags are applied, or the file would overwrite them.
    if (!configPath.empty() && !loadConfigFile(configPath, config, error)) return ConfigOutcome::Invalid;
    // Clears once only: with two routes in the file and two as flags, the first flag empties the
    // list and the second adds to it, leaving the two flag routes. Clearing each time would keep
    // just the last.
    bool routesCleared = false;
    for (const auto& flag : flags) {
        // Routes given as flags replace the file's routes as a whole.
        if (flag.first == "libretranslate" && !routesCleared) {
            config.libreTranslate.clear();
            routesCleared = true;
        }
        if (!applySetting(config, flag.first, flag.second, error)) {
            error = "--" + flag.first + ": " + error;
            return ConfigOutcome::Invalid;
        }
    }
    return ConfigOutcome::Run;
}

// The defaults in this text are typed by hand and repeat those in ServiceConfig, so change both
// together. The raw string ends at the first closing parenthesis followed by a double quote, so
// the text must not contain that pair.
std::string helpText() {
    return R"(verbalynx-service: offline translation, detection, dictionary and update
endpoints for the Verbalynx client.

Usage: verbalynx-service [--config FILE] [--NAME VALUE | --NAME=VALUE]...
       verbalynx-service release-key SECRET_KEY_FILE
       verbalynx-service release-key --from-seed OLD_SEED_FILE SECRET_KEY_FILE
       verbalynx-service sign-release --secret-key SECRET_KEY_FILE RELEASE_DIR

Every setting can be given in the config file as "name = value" or as a flag
(dashes or underscores). Flags override the file.

  --config FILE               read settings from FILE first
  --host ADDR                 IPv4 address to bind (default 127.0.0.1)
  --port N                    TCP port (default 8089; 0 picks a free one)
  --api-key KEY               key the client must send as key= (default: the
                              client's built-in key; never logged)
  --io-threads N              HTTP event threads (default 0: one per core, at most 4)
  --threads N                 translation workers (default 8)
  --queue N                   translations waiting in all directions before 503
                              (default 64)
  --direction-queue N         translations waiting for one direction before 503
                              (default 16)
  --fast-threads N            workers for dictionary loads and update checks
                              (default 2)
  --fast-queue N              requests waiting for those workers before 503
                              (default 64)
  --max-url-bytes N           longest request target (default 8192)
  --max-text-bytes N          longest decoded q (default 4096)
  --header-timeout-ms N       time from waiting for a request to its complete
                              head (default 10000)
  --idle-timeout-ms N         longest time with no bytes moving on a connection,
                              in whole seconds (default 5000)
  --max-connections N         open connections at most (default 1024)
  --log-requests BOOL         one log line per request (default true)
  --stop-grace-ms N           on SIGTERM, time for requests being answered to
                              finish before they get 503 (default 10000)
  --apertium-modes DIR        Apertium mode files (default /usr/share/apertium/modes)
  --apertium-preload LIST     directions started at once, e.g. eng-spa,spa-eng
  --apertium-memory-mib N     memory budget of on-demand pipelines (default 1024)
  --apertium-timeout-ms N     longest time for one translation (default 20000)
  --pivot BOOL                translate through a middle language when no
                              direct pair exists (default true)
  --freedict-dir DIR          FreeDict dictionaries (default /usr/share/dictd)
  --freedict-preload LIST     dictionaries loaded at once, e.g. eng-deu,deu-eng
  --release-dir DIR           update release folder holding VERSION,
                              Verbalynx.exe, Verbalynx.exe.statement and
                              Verbalynx.exe.sig (default: none, announce
                              --current-version with an empty download, as
                              also while the folder is not valid)
  --release-public-key KEY    public release key (base64); a release is
                              published only with a valid signature by it
  --current-version V         version announced without a release (default 1.74)
  --libretranslate "S|T URL"  send pair S|T to a LibreTranslate API (repeatable)
  --libretranslate-key KEY    api_key for those requests (never logged)
  --libretranslate-timeout-ms N  (default 15000)
  --help                      this text
)";
}

}  // namespace vlx
