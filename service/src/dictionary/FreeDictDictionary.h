#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dictionary/DictZipReader.h"
#include "engines/Translator.h"

namespace vlx {

// Headword form used by the FreeDict indexes: lower case, punctuation
// dropped, runs of white space as one space.
std::string normaliseHeadword(const std::string& utf8);

// Decodes an index number: base64 digits, most significant first.
bool decodeIndexNumber(const std::string& digits, uint64_t& value);

// The meanings of one dictionary entry, in order: the translation lines,
// without the headword line, examples, notes and cross references.
// Grammar tags such as "<neut>" are shown as "(neut)".
std::vector<std::string> meaningsOfEntry(const std::string& entry);

// One FreeDict dictionary (".index" plus ".dict.dz"), looked up in memory.
class FreeDictDictionary {
public:
    bool load(const std::string& indexPath, const std::string& dictPath, std::string& error);
    // Entry texts for a headword, in index order; empty when unknown.
    std::vector<std::string> lookup(const std::string& word);
    size_t headwordCount() const { return entries_.size(); }

private:
    struct Entry {
        uint32_t wordOffset;  // into words_
        uint32_t wordLength;
        uint64_t offset;
        uint64_t length;
    };
    std::string words_;
    std::vector<Entry> entries_;  // sorted by headword
    DictZipReader data_;
};

// The installed FreeDict dictionaries of a folder, loaded on first use.
class FreeDictLibrary {
public:
    explicit FreeDictLibrary(std::string folder);
    // Loads the named dictionaries ("eng-deu") now.
    bool preload(const std::vector<std::string>& names, std::string& error);
    // Null when the pair (client codes) has no dictionary; error says why
    // when one exists but cannot be read.
    std::shared_ptr<FreeDictDictionary> forPair(const std::string& source, const std::string& target,
                                                std::string& error);
    // Never waits for a file: the dictionary if it is loaded already, else
    // null, with installed telling whether one exists for the pair.
    std::shared_ptr<FreeDictDictionary> loadedForPair(const std::string& source, const std::string& target,
                                                      bool& installed);
    // The installed dictionary ("eng-deu") for a pair of client codes; "" when none.
    std::string nameFor(const std::string& source, const std::string& target) const;
    std::vector<LanguagePair> pairs() const;

private:
    std::shared_ptr<FreeDictDictionary> load(const std::string& name, std::string& error);

    std::string folder_;
    std::vector<std::string> installed_;  // "eng-deu", ...
    std::map<std::pair<std::string, std::string>, std::string> byPair_;  // client codes -> name
    std::mutex loadMutex_;  // one load at a time
    std::mutex mutex_;      // guards loaded_
    std::map<std::string, std::shared_ptr<FreeDictDictionary>> loaded_;
};

}  // namespace vlx
