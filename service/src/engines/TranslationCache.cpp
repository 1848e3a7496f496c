/*
 * Holds finished translations within a byte budget and evicts from the cold end when a new one
 * needs room. The list owns the entries in order of use, and the hash index maps a key to its list
 * node. Both change together under one mutex, so they describe the same entries. key() builds the
 * string that get() and put() expect.
 */
#include "engines/TranslationCache.h"

namespace vlx {

std::string TranslationCache::key(const std::string& route, const std::string& source,
                                  const std::string& target, const std::string& text) {
    // The separator cannot occur in a route or a code; the text comes last.
    std::string out;
    out.reserve(route.size() + source.size() + target.size() + text.size() + 3);
    out.append(route).push_back('\x1f');
    out.append(source).push_back('\x1f');
    out.append(target).push_back('\x1f');
    out.append(text);
    return out;
}

size_t TranslationCache::cost(const std::string& key, const std::string& translation) {
    // Both strings (twice the key: list and index) and about what the
    // list node and the hash entry take.
    return 2 * key.size() + translation.size() + 160;
}

bool TranslationCache::get(const std::string& key, std::string& translation) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = index_.find(key);
    if (found == index_.end()) {
        ++misses_;
        return false;
    }
    ++hits_;
    // splice relinks the node without copying it, so the iterator stored in index_ stays valid.
    order_.splice(order_.begin(), order_, found->second);
    translation = found->second->translation;
    return true;
}

void TranslationCache::put(const std::string& key, const std::string& translation) {
    size_t size = cost(key, translation);
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked before evicting: an entry above the whole budget would empty the cache and still not
    // fit.
    if (size > capacity_) return;
    auto found = index_.find(key);
    if (found != index_.end()) {
        bytes_ -= cost(key, found->second->translation);
        order_.erase(found->second);
        index_.erase(found);
    }
    while (bytes_ + size > capacity_ && !order_.empty()) {
        const Entry& oldest = order_.back();
        bytes_ -= cost(oldest.key, oldest.translation);
        // oldest refers into the list node, so the node is popped only after its last use here.
        index_.erase(oldest.key);
        order_.pop_back();
    }
    order_.push_front({key, translation});
    index_.emplace(key, order_.begin());
    bytes_ += size;
}

TranslationCache::Stats TranslationCache::stats() {
    std::lock_guard<std::mutex> lock(mutex_);
    return {hits_, misses_, bytes_, index_.size(), capacity_};
}

}  // namespace vlx
