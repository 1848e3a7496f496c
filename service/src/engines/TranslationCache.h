#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vlx {

// Translations already made, keyed by (engine route, source, target, text),
// bounded in bytes, least recently used out. Shared by every lane.
class TranslationCache {
public:
    explicit TranslationCache(size_t capacityBytes) : capacity_(capacityBytes) {}

    static std::string key(const std::string& route, const std::string& source, const std::string& target,
                           const std::string& text);

    bool get(const std::string& key, std::string& translation);
    void put(const std::string& key, const std::string& translation);

    struct Stats {
        uint64_t hits = 0;
        uint64_t misses = 0;
        size_t bytes = 0;  // keys, translations and bookkeeping
        size_t entries = 0;
        size_t capacity = 0;
    };
    Stats stats();

private:
    struct Entry {
        std::string key;
        std::string translation;
    };
    static size_t cost(const std::string& key, const std::string& translation);

    const size_t capacity_;
    std::mutex mutex_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
};

}  // namespace vlx
