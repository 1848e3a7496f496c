#pragma once
#include <memory>
#include <string>

#include "config/ServiceConfig.h"
#include "dictionary/FreeDictDictionary.h"
#include "engines/ApertiumPool.h"
#include "engines/LibreTranslateClient.h"
#include "engines/TranslatorRouter.h"
#include "net/HttpServer.h"
#include "update/ReleaseStore.h"

namespace vlx {

// The whole service: engines, the endpoints the client calls, and the
// HTTP server that carries them.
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
    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse route(const HttpRequest& request);
    HttpResponse detect(const HttpRequest& request);
    HttpResponse translate(const HttpRequest& request);
    HttpResponse pairs(const HttpRequest& request);
    HttpResponse dictionary(const HttpRequest& request);
    HttpResponse checkVersion();
    HttpResponse download();
    bool keyMatches(const std::string& given) const;

    ServiceConfig config_;
    std::unique_ptr<ApertiumPool> apertium_;
    std::unique_ptr<LibreTranslateClient> libre_;
    std::unique_ptr<TranslatorRouter> router_;
    std::unique_ptr<FreeDictLibrary> dictionaries_;
    std::unique_ptr<ReleaseStore> release_;
    std::unique_ptr<HttpServer> server_;
};

}  // namespace vlx
