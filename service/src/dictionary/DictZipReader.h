#pragma once
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vlx {

// Random access into a dictd ".dict.dz": gzip whose extra field ("RA")
// lists independently deflated chunks, so an entry costs one or two chunk
// inflations instead of the whole file. A plain gzip file without that
// table is inflated into memory once.
class DictZipReader {
public:
    DictZipReader() = default;
    ~DictZipReader();
    DictZipReader(const DictZipReader&) = delete;
    DictZipReader& operator=(const DictZipReader&) = delete;

    bool open(const std::string& path, std::string& error);
    // Thread-safe. False when the range lies outside the data or is damaged.
    bool read(uint64_t offset, uint64_t length, std::string& out);

private:
    bool chunk(size_t index, std::string& out);

    int fd_ = -1;
    uint32_t chunkLength_ = 0;
    std::vector<uint64_t> chunkOffsets_;  // file offset of each chunk, plus the end
    std::string whole_;                   // used when the file has no chunk table
    bool isWhole_ = false;

    std::mutex cacheMutex_;
    std::list<std::pair<size_t, std::string>> cache_;  // most recent first
};

}  // namespace vlx
