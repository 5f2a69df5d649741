/*
 * Gathers bytes the caller appends to buffer() and moves them in blocks to a temporary file. Only
 * commit() gives that file the target's name; until then fd_ stays open, and the destructor closes
 * and deletes the temporary file.
 */
#include "block_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace vorandel::bench {

void writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure too, since retrying it could loop forever.
        if (k <= 0)
            throw std::runtime_error("write failed");
        p += k;
        n -= std::size_t(k);
    }
}

BlockFile::BlockFile(const std::string& path) : path_(path), temp_(path + ".floor-part") {
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_ < 0)
        throw std::runtime_error("cannot write " + temp_);
    // The extra 64 kB lets an append overshoot the block before flushIfFull() without a
    // reallocation.
    buffer_.reserve(kBlock + (1 << 16));
}

BlockFile::~BlockFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

void BlockFile::flush() {
    writeAll(fd_, buffer_.data(), buffer_.size());
    written_ += buffer_.size();
    buffer_.clear();
}

std::size_t BlockFile::commit() {
    flush();
    // The sync QSaveFile makes before it links the file in.
    if (::fdatasync(fd_) != 0)
        throw std::runtime_error("cannot sync " + temp_);
    ::close(fd_);
    fd_ = -1;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0)
        throw std::runtime_error("cannot rename " + temp_);
    return written_;
}

} // namespace vorandel::bench
