#pragma once

// A file written as the exports write theirs: the bytes in blocks of 1 MB to a temporary file
// beside the target, then synced and renamed over it.

#include <cstddef>
#include <string>

namespace vorandel::bench {

class BlockFile {
public:
    explicit BlockFile(const std::string& path);
    ~BlockFile(); // drops the temporary file unless committed
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    std::string& buffer() { return buffer_; }
    void flushIfFull() {
        if (buffer_.size() >= kBlock)
            flush();
    }
    // Writes the rest, syncs, renames; the bytes written.
    std::size_t commit();

    static constexpr std::size_t kBlock = std::size_t(1) << 20;

private:
    void flush();

    std::string path_, temp_;
    int fd_ = -1;
    std::string buffer_;
    std::size_t written_ = 0;
};

// Writes all of [data, data + n) to fd; throws on failure.
void writeAll(int fd, const char* data, std::size_t n);

} // namespace vorandel::bench
