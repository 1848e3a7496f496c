/*
 * Serves byte ranges of the uncompressed text of a gzip file, without unpacking all of it when the
 * header carries a chunk table. open() must succeed first: it walks the gzip header and either
 * fills chunkOffsets_ or inflates the whole text into whole_. read() then copies from whole_, or
 * maps the range to chunk numbers and joins the pieces that chunk() returns. Once open() is done
 * only the chunk cache changes, under its mutex, which is what lets several threads read at once.
 */
#include "dictionary/DictZipReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace vlx {

namespace {
const size_t kCachedChunks = 32;

// Loops because pread may deliver less than asked; end of file before length bytes counts as
// failure. pread takes its own offset and leaves the descriptor's position alone, so threads can
// share one descriptor.
bool preadAll(int fd, void* buffer, size_t length, uint64_t offset) {
    auto* p = static_cast<char*>(buffer);
    while (length > 0) {
        ssize_t got = pread(fd, p, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}
}  // namespace

DictZipReader::~DictZipReader() {
    if (fd_ >= 0) close(fd_);
}

bool DictZipReader::open(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    unsigned char header[10];
    if (!preadAll(fd_, header, sizeof header, 0) || header[0] != 0x1f || header[1] != 0x8b ||
        header[2] != 8) {
        error = path + " is not gzip data";
        return false;
    }
    const unsigned char flags = header[3];
    uint64_t pos = 10;
    if (flags & 4) {  // FEXTRA
        unsigned char xlenBytes[2];
        if (!preadAll(fd_, xlenBytes, 2, pos)) {
            error = path + ": truncated header";
            return false;
        }
        size_t xlen = xlenBytes[0] | (xlenBytes[1] << 8);
        std::string extra(xlen, '\0');
        if (!preadAll(fd_, &extra[0], xlen, pos + 2)) {
            error = path + ": truncated header";
            return false;
        }
        pos += 2 + xlen;
        size_t p = 0;
        // Each subfield is two id bytes, a little-endian two-byte length and its data; one that
        // would run past the extra field ends the walk.
        while (p + 4 <= xlen) {
            auto at = [&](size_t i) { return static_cast<unsigned char>(extra[i]); };
            size_t len = at(p + 2) | (at(p + 3) << 8);
            if (p + 4 + len > xlen) break;
            if (extra[p] == 'R' && extra[p + 1] == 'A' && len >= 6) {
                size_t base = p + 4;
                chunkLength_ = at(base + 2) | (at(base + 3) << 8);
                size_t count = at(base + 4) | (at(base + 5) << 8);
                if (6 + 2 * count <= len) {
                    // Slot 0 waits for the end of the header, which is not known yet; the others
                    // hold compressed sizes until they are summed below.
                    chunkOffsets_.resize(count + 1);
                    for (size_t i = 0; i < count; ++i)
                        chunkOffsets_[i + 1] = at(base + 6 + 2 * i) | (at(base + 7 + 2 * i) << 8);
                }
            }
            p += 4 + len;
        }
    }
    for (unsigned char mask : {static_cast<unsigned char>(8), static_cast<unsigned char>(16)}) {
        if (!(flags & mask)) continue;  // FNAME, FCOMMENT: zero-terminated
        char c = 1;
        while (c != 0) {
            if (!preadAll(fd_, &c, 1, pos)) {
                error = path + ": truncated header";
                return false;
            }
            ++pos;
        }
    }
    if (flags & 2) pos += 2;  // FHCRC

    if (chunkLength_ > 0 && chunkOffsets_.size() > 1) {
        // Turns sizes into file offsets: a header ending at 50 and sizes 100 and 80 give 50, 150,
        // 230, so chunk i spans entries i to i + 1.
        chunkOffsets_[0] = pos;
        for (size_t i = 1; i < chunkOffsets_.size(); ++i) chunkOffsets_[i] += chunkOffsets_[i - 1];
        return true;
    }
    // No chunk table: inflate everything once.
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) {
        error = "cannot open " + path;
        return false;
    }
    char buffer[65536];
    int got;
    while ((got = gzread(gz, buffer, sizeof buffer)) > 0) whole_.append(buffer, static_cast<size_t>(got));
    gzclose(gz);
    if (got < 0) {
        error = path + ": damaged gzip data";
        return false;
    }
    isWhole_ = true;
    return true;
}

bool DictZipReader::chunk(size_t index, std::string& out) {
    {
        // The lock covers only the cache, not the file read and inflation, so a hit never waits
        // for another thread's decompression.
        std::lock_guard<std::mutex> lock(cacheMutex_);
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
            if (it->first != index) continue;
            out = it->second;
            cache_.splice(cache_.begin(), cache_, it);
            return true;
        }
    }
    uint64_t begin = chunkOffsets_[index], end = chunkOffsets_[index + 1];
    std::string compressed(end - begin, '\0');
    if (!preadAll(fd_, &compressed[0], compressed.size(), begin)) return false;
    z_stream zs{};
    // Negative window bits mean raw deflate data: a chunk has no gzip header or checksum of its
    // own.
    if (inflateInit2(&zs, -15) != Z_OK) return false;
    out.assign(chunkLength_, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(&compressed[0]);
    zs.avail_in = static_cast<uInt>(compressed.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_SYNC_FLUSH);
    size_t produced = out.size() - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
    // The last chunk may hold less than chunkLength_ bytes.
    out.resize(produced);
    std::lock_guard<std::mutex> lock(cacheMutex_);
    cache_.emplace_front(index, out);
    if (cache_.size() > kCachedChunks) cache_.pop_back();
    return true;
}

bool DictZipReader::read(uint64_t offset, uint64_t length, std::string& out) {
    out.clear();
    if (isWhole_) {
        if (offset > whole_.size() || length > whole_.size() - offset) return false;
        out = whole_.substr(offset, length);
        return true;
    }
    if (chunkLength_ == 0) return false;
    uint64_t end = offset + length;
    size_t chunks = chunkOffsets_.size() - 1;
    // Must come before end - 1, which would wrap for an empty range at offset 0.
    if (length == 0) return true;
    size_t first = offset / chunkLength_, last = (end - 1) / chunkLength_;
    if (last >= chunks) return false;
    std::string data;
    for (size_t i = first; i <= last; ++i) {
        if (!chunk(i, data)) return false;
        uint64_t chunkStart = static_cast<uint64_t>(i) * chunkLength_;
        // With chunks of 1000 bytes, offset 1900 and length 300, chunk 1 gives bytes 900 to 1000
        // and chunk 2 gives 0 to 200.
        uint64_t from = offset > chunkStart ? offset - chunkStart : 0;
        uint64_t to = std::min<uint64_t>(end - chunkStart, data.size());
        if (from > to) return false;
        out.append(data, from, to - from);
    }
    return out.size() == length;
}

}  // namespace vlx
