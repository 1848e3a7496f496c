#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "app/ReleaseWatcher.h"
#include "config/ServiceConfig.h"
#include "dictionary/FreeDictDictionary.h"
#include "engines/ApertiumPool.h"
#include "engines/LibreTranslateClient.h"
#include "engines/TranslatorRouter.h"
#include "lanes/LaneScheduler.h"
#include "net/HttpServer.h"
#include "update/ReleaseStore.h"

namespace vlx {

// The whole service: engines, the endpoints the client calls, and the
// HTTP server that carries them.
//
// Where a request is answered:
// - on the HTTP event thread at once: detection, the pair list, every
//   refusal, dictionary lookups in a dictionary that is loaded, the health
//   check, and the update check and download (from the release in memory);
// - in the fast lane (its own workers): dictionary loads, which read files;
// - in the lane of its translation direction: translations, one at a time
//   per direction, so a slow or stopped direction holds only its own lane.
// A full lane answers 503 at once.
class ServiceApp {
public:
    explicit ServiceApp(ServiceConfig config);
    ~ServiceApp();

    // Validates the settings, starts the engines and binds. False with a reason.
    bool start(std::string& error);
    void run();   // serves until stop()
    void stop();  // safe from any thread
    int port() const { return server_ ? server_->boundPort() : 0; }

    ApertiumPool& apertium() { return *apertium_; }
    LaneScheduler& translationLanes() { return *translationLanes_; }
    // Reads the release folder now instead of at the next tick.
    void refreshRelease() { releases_->refresh(); }

    struct Reply;
    void handle(const HttpRequest& request, std::shared_ptr<Responder> responder);

private:
    struct TranslationJob;

    void route(const HttpRequest& request, Reply& reply);
    HttpResponse detect(const HttpRequest& request);
    void translate(const HttpRequest& request, Reply& reply);
    void runStep(std::shared_ptr<TranslationJob> job, size_t step, bool continuation);
    HttpResponse pairs(const HttpRequest& request);
    void dictionary(const HttpRequest& request, Reply& reply);
    HttpResponse lookUp(FreeDictDictionary& dictionary, const std::string& word);
    HttpResponse checkVersion();
    HttpResponse download();
    HttpResponse health();
    bool keyMatches(const std::string& given) const;
    size_t connectionCap();

    ServiceConfig config_;
    std::unique_ptr<ApertiumPool> apertium_;
    std::unique_ptr<LibreTranslateClient> libre_;
    std::unique_ptr<TranslatorRouter> router_;
    std::unique_ptr<FreeDictLibrary> dictionaries_;
    std::unique_ptr<ReleaseStore> release_;
    std::unique_ptr<ReleaseWatcher> releases_;
    std::unique_ptr<LaneScheduler> fastLane_;
    std::unique_ptr<LaneScheduler> translationLanes_;
    std::unique_ptr<HttpServer> server_;

    std::mutex runMutex_;
    std::condition_variable runCv_;
    bool stopRequested_ = false;
};

}  // namespace vlx
