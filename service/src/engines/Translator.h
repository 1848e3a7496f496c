#pragma once
#include <string>
#include <vector>

namespace vlx {

enum class TranslateStatus {
    Ok,
    UnsupportedPair,  // no engine offers this direction
    EngineFailed,     // the engine broke down on this request
    Busy,             // the engine is at capacity
};

struct TranslateResult {
    TranslateStatus status = TranslateStatus::EngineFailed;
    std::string text;   // the translation when status is Ok
    std::string error;  // a reason for the log and the envelope otherwise
};

struct LanguagePair {
    std::string source;  // client codes
    std::string target;
};

// What every translation engine offers. Codes are the client's codes.
class Translator {
public:
    virtual ~Translator() = default;
    virtual const char* name() const = 0;
    virtual bool supports(const std::string& source, const std::string& target) const = 0;
    virtual TranslateResult translate(const std::string& source, const std::string& target,
                                      const std::string& text) = 0;
    virtual std::vector<LanguagePair> pairs() const = 0;
    // Requests with the same lane wait in one queue; at most laneConcurrency()
    // of them run at once (a resident pipeline serves one text at a time).
    virtual std::string lane(const std::string& source, const std::string& target) const = 0;
    virtual int laneConcurrency() const { return 1; }
    // An engine on another machine (billed per character, worth caching).
    virtual bool remote() const { return false; }
    // False while the engine asked to be left alone (rate limit, quota):
    // routes skip it until then.
    virtual bool available() const { return true; }
};

}  // namespace vlx
