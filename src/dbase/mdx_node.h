#pragma once

// Internal to the .mdx code: file geometry, little-endian fields and one decoded B-tree node.

#include "collation.h"
#include "file_io.h"
#include "mdx_index.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::dbase::mdx {

constexpr std::size_t kPageSize = 512;
constexpr std::size_t kNodeSize = 1024; // what dBase IV, TDbf and Perl XBase all use
constexpr std::uint32_t kPagesPerNode = 2;
constexpr std::size_t kHeaderSize = 2048; // pages 0-3
constexpr std::uint32_t kTagHeaderPage = 4;
constexpr std::uint32_t kFirstNodePage = 6;
constexpr std::size_t kTagTableOffset = 544;
constexpr std::size_t kTagEntrySize = 32;
constexpr int kTagSlots = 48;
constexpr std::size_t kNodeEntriesOffset = 8;
constexpr int kMaxDepth = 32; // far beyond any real tree; guards against corrupt files
constexpr int kMinKeyLength = 1;
constexpr int kMaxKeyLength = 254; // longest character field
// Offset of the node dword no reader interprets (TDbf writes 0, Perl XBase skips it): a page
// this program freed carries its owner's mark there until it is taken again.
constexpr std::size_t kNodeMarkOffset = 4;
// A freed page keeps its old node for this long before it is reused, for the dBase component,
// which reads pages without a lock and keeps page numbers from one of its operations to the next
// (seconds while it waits for a lock): taken again after 250 ms, they made it crash or hang.
constexpr std::chrono::milliseconds kFreeQuarantine{10000};

inline std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint16_t get16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
inline void put32(unsigned char* p, std::uint32_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    p[2] = (v >> 16) & 0xFF;
    p[3] = (v >> 24) & 0xFF;
}
inline void put16(unsigned char* p, std::uint16_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}

struct Geometry {
    int keyLength = 0;
    int recordLength = 0; // pointer + key, rounded up to 4
    int maxKeys = 0;      // entries that fit in a node after its 8-byte head
};

inline Geometry geometryFor(int keyLength) {
    Geometry g;
    g.keyLength = keyLength;
    g.recordLength = (keyLength + 4 + 3) / 4 * 4;
    g.maxKeys = int((kNodeSize - kNodeEntriesOffset) / std::size_t(g.recordLength));
    return g;
}

// One node. A leaf holds n (record number, key) pairs; an inner node holds n (child, largest
// key of that child's subtree) pairs plus one more child, the rightmost, without a key.
struct Node {
    std::uint32_t page = 0;
    bool leaf = true;
    std::vector<std::uint32_t> ptrs; // leaf: n record numbers; inner: n + 1 child pages
    std::vector<std::string> keys;   // n keys
    int count() const { return int(keys.size()); }
};

// One node as stored, for the read-only traversals: keys are viewed, not copied.
struct RawNode {
    RawNode() = default;
    RawNode(const RawNode&) = delete; // `bytes` may point into its own `buf`
    RawNode& operator=(const RawNode&) = delete;

    unsigned char buf[kNodeSize];
    // The node's bytes: `buf`, or a reader's block that holds the node, which saves a copy.
    const unsigned char* bytes = buf;
    std::uint32_t page = 0;
    int n = 0;
    bool leaf = true;
    std::size_t recordLength = 0;
    std::size_t keyLength = 0;

    int count() const { return n; }
    std::uint32_t pointer(int i) const {
        return get32(bytes + kNodeEntriesOffset + std::size_t(i) * recordLength);
    }
    std::string_view key(int i) const {
        return {reinterpret_cast<const char*>(bytes + kNodeEntriesOffset +
                                              std::size_t(i) * recordLength + 4),
                keyLength};
    }
};

// Nodes a fresh build of `entries` keys writes (leaves and inner levels).
std::uint64_t builtNodes(std::uint64_t entries, const Geometry& g);

// Today as dBase stores it: year - 1900, month, day.
void todayYmd(unsigned char out[3]);

// French message helpers; every message names the file.
std::string notAnIndex(const std::string& path, const std::string& why);

} // namespace vorandel::dbase::mdx

namespace vorandel::dbase {

struct MdxIndex::Impl {
    std::string path;
    mutable File file;
    bool readOnly = false; // the file could only be opened for reading
    std::uint8_t ldid = 0;
    Collation coll;
    mdx::Geometry geo;
    std::uint32_t tagHeaderPage = mdx::kTagHeaderPage;
    std::uint32_t root = 0;
    std::uint32_t nextFree = 0; // first page never used yet
    mutable std::size_t count = 0;
    mutable bool countStale = false;      // another writer may have changed the tree since
    std::vector<std::uint32_t> openOrder; // the leaves' record numbers met by open()
    int depth = 1;                        // levels, leaves included

    // Pages this instance took out of the tree, oldest first, each marked with `freeMark`. Only
    // the instance that freed a page reuses it, and only while the mark is still there: a
    // rebuild or an emptying by another program overwrites or cuts it, and no other writer
    // takes a page below the file's end.
    struct FreedPage {
        std::uint32_t page;
        std::chrono::steady_clock::time_point at;
    };
    std::deque<FreedPage> freed;
    std::uint32_t freeMark = 0; // random, never 0, drawn at open
    std::chrono::milliseconds reuseDelay = mdx::kFreeQuarantine;
    std::uint64_t filePagesAtOpen = 0; // for oversized()
    unsigned char storedDate[3] = {0, 0, 0};

    [[noreturn]] void fail(const std::string& why) const;

    void readAt(std::uint64_t offset, void* buf, std::size_t len) const;
    void writeAt(std::uint64_t offset, const void* buf, std::size_t len) const;

    mdx::Node read(std::uint32_t page) const;
    void readRaw(std::uint32_t page, mdx::RawNode& out) const;
    // The node's count and kind from out.buf, already filled (checked against the geometry).
    void parseRaw(std::uint32_t page, const unsigned char* bytes, mdx::RawNode& out) const;
    void write(const mdx::Node& node) const;
    void encode(const mdx::Node& node, unsigned char* out) const;
    void decode(std::uint32_t page, const unsigned char* in, mdx::Node& node) const;

    // A page pair for a new node: one this instance freed at least reuseDelay ago, else
    // the next unused one at the end, counted in the header before the node is written (a crash
    // leaves at worst an unreachable page).
    std::uint32_t allocate();
    // After the last write that pointed at them: the pages wait for reuse.
    void release(const std::vector<std::uint32_t>& pages);
    void setRoot(std::uint32_t page);
    void touchDate();
    void writeCounters() const;

    int compareEntry(std::string_view k1, std::uint32_t r1, std::string_view k2,
                     std::uint32_t r2) const {
        const int c = coll.compare(k1, k2);
        if (c != 0)
            return c;
        return r1 < r2 ? -1 : (r1 > r2 ? 1 : 0);
    }

    std::string padKey(std::string_view key) const;

    // Under the table's write lock, before a change: the root, depth and next free page as the
    // file has them now (another program may have changed the tree since the last look).
    void reload();
    std::size_t entryCount() const; // counted again after a reload

    // Outside the file header and the tag header (pages are counted from 0, nodes span two).
    bool isNodePage(std::uint32_t page) const {
        const std::uint64_t p = page, tag = tagHeaderPage; // no wrap near 2^32
        return p >= mdx::kTagHeaderPage && p + 1 != tag && p != tag && p != tag + 1;
    }

    // Visits the leaves in key order; fn(const RawNode&). Guards the depth.
    template <class Fn> void forEachLeaf(std::uint32_t page, int level, Fn&& fn) const {
        if (level >= depth)
            fail("profondeur de l'arbre incohérente");
        mdx::RawNode node;
        readRaw(page, node);
        if (node.leaf) {
            if (level != depth - 1)
                fail("feuilles à des profondeurs différentes");
            fn(node);
            return;
        }
        std::uint32_t children[256];
        for (int i = 0; i <= node.count(); ++i)
            children[i] = node.pointer(i);
        for (int i = 0; i <= node.count(); ++i)
            forEachLeaf(children[i], level + 1, fn);
    }
};

} // namespace vorandel::dbase
