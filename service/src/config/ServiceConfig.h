#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engines/LibreTranslateClient.h"

namespace vlx {

// The key the client is built with. It is a setting like any other; this is
// only its default.
extern const char* const kDefaultApiKey;

struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8089;
    std::string apiKey = kDefaultApiKey;

    int ioThreads = 0;       // HTTP event threads; 0: one per core, at most 4
    int threads = 8;         // translation workers
    size_t queue = 64;       // translations waiting in all directions together
    size_t directionQueue = 16;  // translations waiting for one direction
    int fastThreads = 2;     // workers for dictionary loads and update checks
    size_t fastQueue = 64;
    size_t maxUrlBytes = 8192;
    size_t maxTextBytes = 4096;  // decoded q
    int headerTimeoutMs = 10000;
    int idleTimeoutMs = 5000;
    size_t maxConnections = 1024;
    bool logRequests = true;
    int stopGraceMs = 10000;  // after SIGTERM, time for requests being answered to finish

    std::string apertiumModes = "/usr/share/apertium/modes";
    std::vector<std::string> apertiumPreload = {"eng-spa", "spa-eng"};
    size_t apertiumMemoryMib = 1024;
    int apertiumTimeoutMs = 20000;
    bool pivot = true;  // translate through a middle language when no direct pair exists

    std::string freedictDir = "/usr/share/dictd";
    std::vector<std::string> freedictPreload;

    std::string releaseDir;  // empty: no release published
    std::string releasePublicKey;  // base64; every release must be signed with its private half
    std::string currentVersion = "1.74";

    std::vector<LibreTranslateRoute> libreTranslate;
    std::string libreTranslateKey;
    int libreTranslateTimeoutMs = 15000;
};

enum class ConfigOutcome { Run, ShowHelp, Invalid };

// Sets one setting by name (the config file's spelling; flags use the
// same names with dashes). False with a reason for an unknown name or a bad value.
bool applySetting(ServiceConfig& config, const std::string& name, const std::string& value,
                  std::string& error);

// "name = value" lines; "#" starts a comment. "libretranslate" may repeat.
bool loadConfigFile(const std::string& path, ServiceConfig& config, std::string& error);

// --config FILE is read first, then every other flag overrides it.
ConfigOutcome parseCommandLine(int argc, const char* const* argv, ServiceConfig& config,
                               std::string& error);

std::string helpText();

}  // namespace vlx
