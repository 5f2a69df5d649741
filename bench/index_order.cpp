#include "index_order.h"

#include "floors.h"

#include <cstring>
#include <stdexcept>

namespace vorandel::bench {

namespace {

// The index file, unmapped at the end of the walk.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) { m_.map(path); }
    ~MappedFile() { m_.unmap(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The n bytes at offset, or a throw when they are not all in the file.
    const unsigned char* at(std::uint64_t offset, std::size_t n) const {
        if (offset > m_.size || n > m_.size - offset)
            throw std::runtime_error("index read past its end");
        return m_.base + offset;
    }

    std::size_t size() const { return m_.size; }

private:
    FileMapping m_;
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
