#include "index_order.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace vorandel::bench {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0)
            throw std::runtime_error("cannot open " + path);
        size_ = std::size_t(st.st_size);
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd_, 0);
        if (p == MAP_FAILED)
            throw std::runtime_error("cannot map " + path);
        base_ = static_cast<const unsigned char*>(p);
    }
    ~MappedFile() {
        ::munmap(const_cast<unsigned char*>(base_), size_);
        ::close(fd_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The n bytes at offset, or a throw when they are not all in the file.
    const unsigned char* at(std::uint64_t offset, std::size_t n) const {
        if (offset > size_ || n > size_ - offset)
            throw std::runtime_error("index read past its end");
        return base_ + offset;
    }

    std::size_t size() const { return size_; }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    const unsigned char* base_ = nullptr;
};

constexpr std::size_t kPage = 512;
constexpr std::size_t kTagTable = 544, kTagEntry = 32;

} // namespace

std::vector<std::uint32_t> indexOrder(const std::string& mdxPath, std::string_view tag) {
    const MappedFile mdx(mdxPath);
    const unsigned char* header = mdx.at(0, kTagTable);
    const std::size_t nodeSize = le16(header + 22) ? le16(header + 22) : 1024;
    const unsigned tags = le16(header + 28);
    std::uint32_t tagPage = 0;
    for (unsigned i = 0; i < tags && !tagPage; ++i) {
        const unsigned char* e = mdx.at(kTagTable + i * kTagEntry, kTagEntry);
        const auto* name = reinterpret_cast<const char*>(e + 4);
        if (std::string_view(name, strnlen(name, 11)) == tag)
            tagPage = le32(e);
    }
    if (!tagPage)
        throw std::runtime_error("no tag " + std::string(tag) + " in " + mdxPath);
    const unsigned char* tagHeader = mdx.at(std::uint64_t(tagPage) * kPage, 24);
    const std::size_t entry = le16(tagHeader + 18);
    if (entry < 8)
        throw std::runtime_error("bad key length in " + mdxPath);
    const std::size_t slots = (nodeSize - 8) / entry;

    std::vector<std::uint32_t> order, pending{le32(tagHeader)};
    // A damaged tree could loop: no walk visits more nodes than the file holds.
    std::size_t budget = mdx.size() / nodeSize + 1;
    while (!pending.empty()) {
        if (budget-- == 0)
            throw std::runtime_error("index tree loops in " + mdxPath);
        const unsigned char* node = mdx.at(std::uint64_t(pending.back()) * kPage, nodeSize);
        pending.pop_back();
        const std::uint32_t keys = le32(node);
        if (keys > slots)
            throw std::runtime_error("bad node in " + mdxPath);
        // A leaf is told by the zero pointer after its last key.
        const bool inner = 8 + keys * entry + 4 <= nodeSize && le32(node + 8 + keys * entry) != 0;
        if (!inner) {
            for (std::uint32_t k = 0; k < keys; ++k)
                order.push_back(le32(node + 8 + k * entry));
            continue;
        }
        // Children last to first on the stack, so that the first is walked first.
        for (std::uint32_t k = keys + 1; k-- > 0;)
            pending.push_back(le32(node + 8 + k * entry));
    }
    return order;
}

} // namespace vorandel::bench
