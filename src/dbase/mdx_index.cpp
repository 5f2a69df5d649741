/*
 * Opens a dBase IV index file with one character tag, checks its whole tree and reads it back in
 * key order. open() fills a new Impl, checks the headers, has Validator walk the tree and installs
 * the Impl as d_ after the last check, so a damaged file leaves the index closed. Impl does the
 * page work: it decodes and encodes nodes, hands out and takes back pages, and writes root,
 * nextFree and storedDate to the file. After a change made outside this object, reload() has to
 * take those up again. The final checks compare the leaves with the table's records.
 */
#include "mdx_index.h"

#include "mdx_node.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <future>
#include <optional>
#include <random>
#include <utility>

namespace vorandel::dbase {

using namespace mdx;

namespace mdx {

void todayYmd(unsigned char out[3]) {
    headerDateBytes(today(), out);
}

std::string notAnIndex(const std::string& path, const std::string& why) {
    return "Le fichier d'index « " + path + " » n'est pas un index dBase IV utilisable : " + why;
}

// Counts the nodes of a freshly built tree, which oversized() holds against the file's own. With
// maxKeys 11 the capacity is 10: 95 entries need 10 leaves and one root, so 11 nodes. No entries
// still make one leaf. maxKeys must be at least 3, since with a capacity of 1 a level would not
// shrink and the loop would not end.
std::uint64_t builtNodes(std::uint64_t entries, const Geometry& g) {
    // As build() packs them: maxKeys - 1 entries a leaf, maxKeys - 1 children an inner node.
    const std::uint64_t cap = std::uint64_t(g.maxKeys - 1);
    std::uint64_t level = std::max<std::uint64_t>(1, (entries + cap - 1) / cap);
    std::uint64_t nodes = level;
    while (level > 1) {
        level = (level + cap - 1) / cap;
        nodes += level;
    }
    return nodes;
}

} // namespace mdx

// ---- Impl: file access and node coding ----

void MdxIndex::Impl::fail(const std::string& why) const {
    // Throws, so the checks that call it need no return of their own afterwards.
    throw Error(notAnIndex(path, why));
}

void MdxIndex::Impl::readAt(std::uint64_t offset, void* buf, std::size_t len) const {
    if (file.readSome(offset, buf, len) != len)
        fail("fichier tronqué");
}

void MdxIndex::Impl::writeAt(std::uint64_t offset, const void* buf, std::size_t len) const {
    file.write(offset, std::string_view(static_cast<const char*>(buf), len));
}

// Copies a node's bytes into pointers and keys. The count comes from the file, so it is held to
// maxKeys before any offset is computed from it. A leaf gets n keys and n pointers, an inner node
// n keys and n + 1 pointers.
void MdxIndex::Impl::decode(std::uint32_t page, const unsigned char* in, Node& node) const {
    const std::uint32_t n = get32(in);
    if (n > std::uint32_t(geo.maxKeys))
        fail("nœud " + std::to_string(page) + " : " + std::to_string(n) + " clés");
    const std::size_t R = std::size_t(geo.recordLength);
    // When a full node leaves no four bytes after its entries, there is no trailing pointer to
    // read and the node is taken for a leaf.
    const std::size_t tail = kNodeEntriesOffset + n * R;
    // The pointer after the last entry tells a leaf (0) from an inner node.
    const std::uint32_t last = tail + 4 <= kNodeSize ? get32(in + tail) : 0;
    node.page = page;
    node.leaf = last == 0;
    node.ptrs.clear();
    node.keys.clear();
    node.ptrs.reserve(n + 1);
    node.keys.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const unsigned char* e = in + kNodeEntriesOffset + i * R;
        node.ptrs.push_back(get32(e));
        node.keys.emplace_back(reinterpret_cast<const char*>(e + 4), std::size_t(geo.keyLength));
    }
    if (!node.leaf)
        node.ptrs.push_back(last);
}

void MdxIndex::Impl::encode(const Node& node, unsigned char* out) const {
    // The zero fill gives a leaf its trailing 0 pointer, by which decode() and parseRaw()
    // recognise it; without it old bytes there could turn the leaf into an inner node.
    std::memset(out, 0, kNodeSize);
    const std::size_t R = std::size_t(geo.recordLength);
    put32(out, std::uint32_t(node.count()));
    for (int i = 0; i < node.count(); ++i) {
        unsigned char* e = out + kNodeEntriesOffset + std::size_t(i) * R;
        put32(e, node.ptrs[std::size_t(i)]);
        // Takes keyLength bytes whatever the key's own length, so a key must be padded (see
        // padKey) before it goes into a node.
        std::memcpy(e + 4, node.keys[std::size_t(i)].data(), std::size_t(geo.keyLength));
    }
    // The last child of an inner node has no key, so its pointer stands alone after the entries.
    if (!node.leaf)
        put32(out + kNodeEntriesOffset + std::size_t(node.count()) * R, node.ptrs.back());
}

// Reads the node into out's own buffer and leaves out.bytes pointing there, so the views taken
// from out last no longer than out itself.
void MdxIndex::Impl::readRaw(std::uint32_t page, RawNode& out) const {
    if (!isNodePage(page))
        fail("numéro de page " + std::to_string(page) + " invalide");
    readAt(std::uint64_t(page) * kPageSize, out.buf, kNodeSize);
    parseRaw(page, out.buf, out);
}

// Copies nothing: out refers to the caller's bytes, which must stay in place while out is used.
// The count limit and the leaf rule are those of decode(), so both agree on what a node is.
void MdxIndex::Impl::parseRaw(std::uint32_t page, const unsigned char* bytes, RawNode& out) const {
    out.bytes = bytes;
    const std::uint32_t n = get32(bytes);
    if (n > std::uint32_t(geo.maxKeys))
        fail("nœud " + std::to_string(page) + " : " + std::to_string(n) + " clés");
    out.page = page;
    out.n = int(n);
    out.recordLength = std::size_t(geo.recordLength);
    out.keyLength = std::size_t(geo.keyLength);
    const std::size_t tail = kNodeEntriesOffset + n * out.recordLength;
    // The pointer after the last entry tells a leaf (0) from an inner node.
    out.leaf = tail + 4 > kNodeSize || get32(bytes + tail) == 0;
}

Node MdxIndex::Impl::read(std::uint32_t page) const {
    RawNode raw;
    readRaw(page, raw);
    Node node;
    decode(page, raw.buf, node);
    return node;
}

void MdxIndex::Impl::write(const Node& node) const {
    unsigned char buf[kNodeSize];
    encode(node, buf);
    writeAt(std::uint64_t(node.page) * kPageSize, buf, kNodeSize);
}

// Writes nextFree and storedDate as they stand in memory, so callers set them first. With nextFree
// 20 and the tag header on page 4, the tag header gets 16; the test for a smaller nextFree keeps
// the unsigned subtraction from wrapping.
void MdxIndex::Impl::writeCounters() const {
    unsigned char b[4];
    put32(b, nextFree);
    writeAt(32, b, 4);
    writeAt(44, storedDate, 3);
    // The tag header counts the pages from itself to the end of the file.
    put32(b, nextFree > tagHeaderPage ? nextFree - tagHeaderPage : 0);
    writeAt(std::uint64_t(tagHeaderPage) * kPageSize + 4, b, 4);
}

void MdxIndex::Impl::touchDate() {
    unsigned char today[3];
    todayYmd(today);
    // The header is written on the first change of a day; later changes on that day cost no write
    // here.
    if (std::memcmp(today, storedDate, 3) != 0) {
        std::memcpy(storedDate, today, 3);
        writeCounters();
    }
}

// Gives a page for a new node: an old freed one if possible, else the next at the end. The caller
// has to write the node there itself.
std::uint32_t MdxIndex::Impl::allocate() {
    const auto now = std::chrono::steady_clock::now();
    // The oldest page is at the front, so the first one still too young ends the search. The delay
    // leaves time to readers that picked up a pointer to the page before it was released.
    while (!freed.empty() && now - freed.front().at >= reuseDelay) {
        const std::uint32_t page = freed.front().page;
        freed.pop_front();
        unsigned char mark[4];
        const std::uint64_t at = std::uint64_t(page) * kPageSize;
        // The page is reused if it lies below nextFree and still carries this opening's mark.
        // Otherwise something else has been written there, and the page is dropped from the queue
        // for good rather than overwritten.
        if (page + std::uint64_t(kPagesPerNode) <= nextFree &&
            file.readSome(at + kNodeMarkOffset, mark, 4) == 4 && get32(mark) == freeMark)
            return page;
    }
    const std::uint32_t page = nextFree;
    // Checked before the addition, which would otherwise wrap nextFree round to the start of the
    // file.
    if (page > 0xFFFFFFFFu - kPagesPerNode)
        fail("fichier plein");
    nextFree += kPagesPerNode;
    todayYmd(storedDate);
    // The counters go to the file before the page is handed out, so the header already covers the
    // page when the node is written.
    writeCounters();
    return page;
}

void MdxIndex::Impl::release(const std::vector<std::uint32_t>& pages) {
    // One time serves for the whole batch and comes from a clock that does not go back, so freed
    // stays ordered oldest first, as allocate() needs.
    const auto now = std::chrono::steady_clock::now();
    unsigned char mark[4];
    put32(mark, freeMark);
    for (const std::uint32_t page : pages) {
        // The mark only: a reader still on its way to the page finds the node it expected.
        // Unmarked, the page stays unreachable, which is no fault of the change just made.
        try {
            writeAt(std::uint64_t(page) * kPageSize + kNodeMarkOffset, mark, 4);
        } catch (const Error&) {
            continue;
        }
        freed.push_back({page, now});
    }
}

// Switches the tree to another root. The file is written first: if that throws, root in memory
// still names the old tree. The new root's node should be in the file by then, as a reader may
// follow the pointer at once.
void MdxIndex::Impl::setRoot(std::uint32_t page) {
    unsigned char b[4];
    put32(b, page);
    writeAt(std::uint64_t(tagHeaderPage) * kPageSize, b, 4);
    root = page;
}

// Takes up again what changes with the tree: the date, the root, the depth and the next free page.
// The key geometry, the collation and the place of the tag header are kept from open().
void MdxIndex::Impl::reload() {
    unsigned char h[48];
    readAt(0, h, sizeof h);
    unsigned char t[4];
    readAt(std::uint64_t(tagHeaderPage) * kPageSize, t, sizeof t);
    std::memcpy(storedDate, h + 44, 3);
    root = get32(t);
    // The depth down the leftmost children; the descents of a change check every level again.
    int levels = 1;
    // The limit on levels also ends a chain of pages that leads back to itself, which would
    // otherwise loop for ever.
    for (std::uint32_t page = root;; ++levels) {
        if (levels > kMaxDepth)
            fail("arbre trop profond");
        RawNode raw;
        readRaw(page, raw);
        if (raw.leaf)
            break;
        page = raw.pointer(0);
    }
    depth = levels;
    // Past the last page in the file too, whatever the header says: pages in use are never
    // taken twice.
    const std::uint64_t filePages = (file.size() + kPageSize - 1) / kPageSize;
    std::uint64_t next = std::max<std::uint64_t>(get32(h + 32), filePages);
    // Nodes start on even pages, so an odd end is rounded up: 43 becomes 44.
    next += next % 2;
    if (next > 0xFFFFFFFFu - kPagesPerNode)
        fail("numéro du prochain bloc libre invalide (" + std::to_string(get32(h + 32)) + ")");
    nextFree = static_cast<std::uint32_t>(next);
    // The count and the order gathered by open() may no longer match the file: the count is taken
    // again when next asked for, and the order is dropped.
    countStale = true;
    openOrder.clear();
}

// Gives the kept count, or walks the leaves when it is marked stale, so the first call after
// reload() costs a read of the tree.
std::size_t MdxIndex::Impl::entryCount() const {
    if (countStale) {
        std::size_t n = 0;
        forEachLeaf(root, 0, [&](const RawNode& node) { n += std::size_t(node.count()); });
        // Stored once the walk is over: a walk that throws leaves the count stale, not half done.
        count = n;
        countStale = false;
    }
    return count;
}

// Brings a key to the stored form: with a key length of 4, "AB" gets two blanks. A longer key is
// refused, not cut, because its shortened form could equal the key of another record.
std::string MdxIndex::Impl::padKey(std::string_view key) const {
    if (key.size() > std::size_t(geo.keyLength))
        throw Error("Clé trop longue pour le fichier d'index « " + path + " » (" +
                    std::to_string(key.size()) + " octets pour " + std::to_string(geo.keyLength) +
                    ")");
    std::string k(key);
    k.resize(std::size_t(geo.keyLength), ' ');
    return k;
}

// ---- MdxIndex ----

MdxIndex::MdxIndex() = default;
// Destroying or moving d_ may delete an Impl, which needs the complete type, so these are defined
// here and not left to the places that use the class.
MdxIndex::~MdxIndex() = default;
MdxIndex::MdxIndex(MdxIndex&& other) noexcept = default;
MdxIndex& MdxIndex::operator=(MdxIndex&& other) noexcept = default;

namespace {

// Cuts at the first NUL, then drops trailing blanks. The copy into a string gives strlen an end
// even when the n bytes hold no NUL.
std::string trimName(const unsigned char* p, std::size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    s.resize(std::strlen(s.c_str()));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string hexByte(unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(v >> 4) & 0xF] + digits[v & 0xF];
}

// Folds ASCII letters and nothing else, so accented letters must agree byte for byte.
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
               return up(x) == up(y);
           });
}

// From this size the tree is checked on two threads; below, a thread costs more than it saves.
constexpr std::uint64_t kCheckInTwoFrom = std::uint64_t(4) << 20;

// Range of keys of a subtree, for the separator checks.
struct Span {
    // While this is set, first and last may still hold the keys of an earlier node and must not be
    // read.
    bool empty = true;
    std::string first, last;
};

// Reads the nodes of one tree level for the walk of open(). Each level is written left to
// right in one run by a build, so a run of nodes that follow each other in the file is read in
// growing blocks; a jump elsewhere falls back to small reads. The blocks stop at 64 KB: the
// kernel's copy into a block that stays in the core's cache is four times faster than into a
// larger one (6 ms against 1.5 ms for a 15 MB index here).
class LevelReader {
public:
    // Serves a node from the current block, or reads a new block that starts at the node when it
    // does not lie wholly inside.
    void read(const MdxIndex::Impl& d, std::uint32_t page, RawNode& out) {
        if (!d.isNodePage(page))
            d.fail("numéro de page " + std::to_string(page) + " invalide");
        const std::uint64_t at = std::uint64_t(page) * kPageSize;
        if (at < start_ || at + kNodeSize > start_ + size_) {
            // A node that begins exactly where the block ended continues a run, so the blocks grow
            // from 4 nodes to 8, 16, 32 and 64; any other place starts again at 4.
            want_ = at == start_ + size_ ? std::min(want_ * 2, kMaxBlock) : kMinBlock;
            buf_.resize(want_);
            size_ = d.file.readSome(at, buf_.data(), want_);
            start_ = at;
            // A short block is normal near the end of the file; it is an error when not even the
            // wanted node fits in it.
            if (size_ < kNodeSize)
                d.fail("fichier tronqué");
        }
        // Valid until this level's next read: the walk is done with a node by then.
        d.parseRaw(page, buf_.data() + (at - start_), out);
    }

private:
    static constexpr std::size_t kMinBlock = 4 * kNodeSize;
    static constexpr std::size_t kMaxBlock = 64 * kNodeSize;
    std::vector<unsigned char> buf_;
    std::uint64_t start_ = 0;
    std::size_t size_ = 0;
    std::size_t want_ = kMinBlock;
};

// Walks the tree depth first from left to right and fails on the first fault: a page outside the
// file or reached twice, leaves at unequal depths, keys or separators out of order, a zero record
// number. On the way it gathers the leaf depth, the entry count and the record order that open()
// keeps.
struct Validator {
    Validator(const MdxIndex::Impl& index, std::uint32_t pages)
        : d(index), filePages(pages), seen(pages + 2, false) {}

    const MdxIndex::Impl& d;
    std::uint32_t filePages;
    // One flag for each page, both pages of a node being set, so that two nodes that overlap by
    // half would be found too.
    std::vector<bool> seen;
    // -1 until the first leaf is reached; that leaf then sets the level the others must have.
    int leafDepth = -1;
    std::size_t count = 0;
    // The last key of the latest leaf that had any, so that the order is checked across leaves and
    // empty ones do not break the chain.
    std::string lastKey;
    bool haveLast = false;
    std::uint32_t maxPage = 0;
    std::vector<std::uint32_t> order; // the leaves' record numbers, in key order
    std::vector<LevelReader> levels = std::vector<LevelReader>(kMaxDepth);
    // One span per level, its strings reused from node to node: a parent reads its child's
    // before the next child of that level is visited.
    std::vector<Span> spans = std::vector<Span>(kMaxDepth);

    void enter(std::uint32_t page, int level, RawNode& raw) {
        // The tests come before what depends on them: level indexes levels and spans, and page
        // indexes seen, so neither may be used unchecked.
        if (level >= kMaxDepth)
            d.fail("arbre trop profond");
        // In 64 bits: a page number near 2^32 would wrap past the bound.
        if (!d.isNodePage(page) || std::uint64_t(page) + kPagesPerNode > filePages)
            d.fail("page " + std::to_string(page) + " hors du fichier");
        if (seen[page] || seen[page + 1])
            d.fail("la page " + std::to_string(page) + " est atteinte deux fois (cycle)");
        seen[page] = seen[page + 1] = true;
        maxPage = std::max(maxPage, page);
        levels[std::size_t(level)].read(d, page, raw);
    }

    // A separator bounds its own child from above and the next ones from below.
    void takeChild(std::uint32_t page, const Node& node, std::size_t i, const Span& child,
                   std::optional<std::string>& prevSep, Span& span) const {
        // With separators D and M, the first child must end at or before D, the second lie from D
        // to M, the third start at or after M. Equal keys may stand on both sides of a separator.
        // An empty child has no range to test, but its separator still counts for the next ones.
        if (!child.empty) {
            if (prevSep && d.coll.compare(*prevSep, child.first) > 0)
                d.fail("séparateur incohérent dans la page " + std::to_string(page));
            if (i < node.keys.size() && d.coll.compare(child.last, node.keys[i]) > 0)
                d.fail("séparateur incohérent dans la page " + std::to_string(page));
            // The first child with keys gives the parent's lower end, and the latest one its upper
            // end.
            if (span.empty)
                span.first.assign(child.first);
            span.empty = false;
            span.last.assign(child.last);
        }
        if (i < node.keys.size()) {
            if (prevSep && d.coll.compare(*prevSep, node.keys[i]) > 0)
                d.fail("séparateurs hors d'ordre dans la page " + std::to_string(page));
            prevSep = node.keys[i];
        }
    }

    const Span& visit(std::uint32_t page, int level) {
        RawNode raw;
        enter(page, level, raw);
        return visitEntered(page, level, raw);
    }

    // The rest of visit, once the node is read.
    const Span& visitEntered(std::uint32_t page, int level, const RawNode& raw) {
        // Checks the node and returns its key range. The result refers to this level's span, so it
        // is good until another node of the same level is visited.
        Span& span = spans[std::size_t(level)];
        span.empty = true;
        if (raw.leaf) {
            if (leafDepth < 0)
                leafDepth = level;
            else if (leafDepth != level)
                d.fail("feuilles à des profondeurs différentes");
            const int n = raw.count();
            for (int i = 0; i < n; ++i) {
                // Records are numbered from 1.
                if (raw.pointer(i) == 0)
                    d.fail("numéro d'enregistrement nul dans la page " + std::to_string(page));
                // The first key of a leaf is compared with the last one of the leaf before, the
                // others with their neighbour in the node.
                const std::string_view prev = i > 0 ? raw.key(i - 1) : std::string_view(lastKey);
                // Equal keys pass, and the record order among them is not checked.
                if ((i > 0 || haveLast) && d.coll.compare(prev, raw.key(i)) > 0)
                    d.fail("clés hors de l'ordre de tri (page " + std::to_string(page) + ")");
                order.push_back(raw.pointer(i));
            }
            count += std::size_t(n);
            if (n > 0) {
                // Copied, because the bytes behind raw are replaced when this level reads its next
                // block.
                lastKey.assign(raw.key(n - 1));
                haveLast = true;
                span.empty = false;
                span.first.assign(raw.key(0));
                span.last.assign(lastKey);
            }
            return span;
        }
        Node node;
        d.decode(page, raw.bytes, node);
        std::optional<std::string> prevSep;
        for (std::size_t i = 0; i < node.ptrs.size(); ++i)
            takeChild(page, node, i, visit(node.ptrs[i], level + 1), prevSep, span);
        return span;
    }

    // The same walk, the root's children in two halves, the second half on another thread with
    // a walker of its own; then what the one walk checks across the halves.
    void visitInTwo(std::uint32_t root) {
        RawNode raw;
        enter(root, 0, raw);
        // A root that is a leaf, or that has a single child, cannot be split and is walked here
        // alone.
        if (raw.leaf || raw.count() < 1) {
            visitEntered(root, 0, raw);
            return;
        }
        Node node;
        d.decode(root, raw.bytes, node);
        // With five children, this thread takes the first two and the other thread the last three.
        const std::size_t half = node.ptrs.size() / 2;
        // The second walker has its own flags, blocks and spans; the two share the index, which
        // both merely read, and the children list, where they fill different elements.
        Validator second(d, filePages);
        second.order.reserve(order.capacity() / 2);
        // These are copies, since visit() returns the one span of level 1 and the next child
        // overwrites it.
        std::vector<Span> children(node.ptrs.size());
        {
            auto later = std::async(std::launch::async, [&] {
                for (std::size_t i = half; i < node.ptrs.size(); ++i)
                    children[i] = second.visit(node.ptrs[i], 1);
            });
            // On an error here, the future's end waits for the other half before the throw.
            for (std::size_t i = 0; i < half; ++i)
                children[i] = visit(node.ptrs[i], 1);
            // Waits for the other half and throws its error here, if it had one; nothing of second
            // may be merged before that.
            later.get();
        }
        // Neither walker saw the other's pages, so a page reached from both halves shows up here.
        // The root is flagged in this walker alone, and a pointer back to it from the second half
        // is caught as well.
        for (std::size_t p = 0; p < seen.size(); ++p) {
            if (seen[p] && second.seen[p])
                d.fail("la page " + std::to_string(p) + " est atteinte deux fois (cycle)");
            if (second.seen[p])
                seen[p] = true;
        }
        if (second.leafDepth >= 0) {
            if (leafDepth >= 0 && leafDepth != second.leafDepth)
                d.fail("feuilles à des profondeurs différentes");
            leafDepth = second.leafDepth;
        }
        const auto firstOfSecond =
            std::find_if(children.begin() + std::ptrdiff_t(half), children.end(),
                         [](const Span& s) { return !s.empty; });
        // lastKey is still that of the first half here, so this test has to come before it is
        // replaced below.
        if (haveLast && firstOfSecond != children.end() &&
            d.coll.compare(lastKey, firstOfSecond->first) > 0)
            d.fail("clés hors de l'ordre de tri (page " + std::to_string(node.ptrs[half]) + ")");
        if (second.haveLast) {
            lastKey = second.lastKey;
            haveLast = true;
        }
        count += second.count;
        maxPage = std::max(maxPage, second.maxPage);
        // Appending the second half after the first keeps the whole list in key order.
        order.insert(order.end(), second.order.begin(), second.order.end());
        Span& span = spans[0];
        span.empty = true;
        std::optional<std::string> prevSep;
        // The root's separators are checked once both halves are known, because a separator at the
        // split bounds children on either side of it.
        for (std::size_t i = 0; i < node.ptrs.size(); ++i)
            takeChild(root, node, i, children[i], prevSep, span);
    }
};

} // namespace

void MdxIndex::open(const std::string& mdxPath, std::uint8_t expectedLdid,
                    const std::string& tagName, int expectedKeyLength, bool readOnly) {
    // Write access is requested when the caller wants it and the file allows it; otherwise the
    // index opens read only, and isReadOnly() tells which it was.
    const bool write = !readOnly && canWrite(mdxPath);
    open(File(mdxPath, write ? File::Mode::ReadWrite : File::Mode::Read), expectedLdid, tagName,
         expectedKeyLength);
}

void MdxIndex::open(File file, std::uint8_t expectedLdid, const std::string& tagName,
                    int expectedKeyLength) {
    // The previous index is closed first, so a failure below leaves this object closed and not on
    // the old file.
    close();
    auto d = std::make_unique<Impl>();
    // The path is set before the first check, as fail() names it in its messages.
    d->path = file.path();
    d->readOnly = !file.writable();
    d->file = std::move(file);
    const std::uint64_t size = d->file.size();
    if (size < kHeaderSize + kNodeSize)
        d->fail("fichier trop court (" + std::to_string(size) + " octets)");
    // Keeps the page count, rounded up, within the 32 bits it is cast to below.
    if (size / kPageSize > 0x7FFFFFFFu)
        d->fail("fichier trop grand");
    const auto filePages = std::uint32_t((size + kPageSize - 1) / kPageSize);

    unsigned char h[kHeaderSize];
    d->readAt(0, h, kHeaderSize);
    if (h[0] != 2)
        d->fail("version " + std::to_string(h[0]) + " (seule la version 2 de dBase IV est lue)");
    if (get16(h + 20) != kPagesPerNode || get16(h + 22) != kNodeSize)
        d->fail("blocs de " + std::to_string(get16(h + 22)) + " octets (1024 attendus)");
    if (h[26] != kTagEntrySize)
        d->fail("longueur d'entrée de la table des étiquettes " + std::to_string(h[26]));
    const int tags = get16(h + 28);
    // Other tags would go stale, since only this one is kept up to date.
    if (tags != 1)
        d->fail(std::to_string(tags) + " étiquettes (une seule attendue)");
    // A zero byte names no driver and is accepted; the order of the keys is then judged by the
    // table's driver, as in the other case.
    if (h[31] != 0 && h[31] != expectedLdid)
        d->fail("pilote de langue " + hexByte(h[31]) + " au lieu de " + hexByte(expectedLdid) +
                " de la table");
    d->ldid = expectedLdid;
    d->coll = Collation(expectedLdid);
    std::memcpy(d->storedDate, h + 44, 3);

    const unsigned char* tag = nullptr;
    for (int i = 0; i < tags && !tag; ++i) {
        const unsigned char* e = h + kTagTableOffset + std::size_t(i) * kTagEntrySize;
        if (sameNameIgnoringCase(trimName(e + 4, 11), tagName))
            tag = e;
    }
    if (!tag)
        d->fail("étiquette " + tagName + " absente");
    if (tag[20] != 'C')
        d->fail("l'étiquette " + tagName + " n'a pas une clé de type caractère");
    d->tagHeaderPage = get32(tag);
    // The tag header takes a whole node, and all of it must lie in the file. The sum is made in 64
    // bits so that a huge page number cannot wrap past the test.
    if (d->tagHeaderPage < kTagHeaderPage ||
        std::uint64_t(d->tagHeaderPage) + kPagesPerNode > filePages)
        d->fail("en-tête d'étiquette hors du fichier");

    unsigned char t[kNodeSize];
    d->readAt(std::uint64_t(d->tagHeaderPage) * kPageSize, t, kNodeSize);
    const int keyLength = get16(t + 12);
    if (t[9] != 'C')
        d->fail("l'étiquette " + tagName + " n'a pas une clé de type caractère");
    // Any of the bits 0x40, 0x20 and 0x08 is refused; the 0x10 that build() writes passes.
    if ((t[8] & 0x68) != 0)
        d->fail("étiquette descendante ou unique, non prise en charge");
    // A filtered tag leaves records out, while the checks below expect one entry for each record
    // of the table.
    if (t[245] != 0)
        d->fail("étiquette filtrée (clause FOR), non prise en charge");
    if (keyLength != expectedKeyLength || keyLength < kMinKeyLength || keyLength > kMaxKeyLength)
        d->fail("longueur de clé " + std::to_string(keyLength) + " au lieu de " +
                std::to_string(expectedKeyLength));
    d->geo = geometryFor(keyLength);
    // Offsets inside a node come from the geometry computed here, so the header must agree with
    // it, or entries would be read at the wrong places.
    if (get16(t + 18) != d->geo.recordLength || get16(t + 14) != d->geo.maxKeys)
        d->fail("géométrie des nœuds incohérente avec la longueur de clé");
    d->root = get32(t);

    // Walk the whole tree once: structure, order and size are known before any change.
    Validator v(*d, filePages);
    // Room for full leaves in every node of the file, bounded: no copy as the order grows.
    v.order.reserve(
        std::min<std::size_t>(std::size_t(filePages / kPagesPerNode) * std::size_t(d->geo.maxKeys),
                              std::size_t(1) << 24));
    d->depth = kMaxDepth;
    // A large tree is checked on two threads: at a million cards the check is most of the open.
    if (size >= kCheckInTwoFrom)
        v.visitInTwo(d->root);
    else
        v.visit(d->root, 0);
    // Levels count from 0: leaves at level 2 make a depth of 3.
    d->depth = v.leafDepth + 1;
    d->count = v.count;
    d->filePagesAtOpen = filePages;
    d->openOrder = std::move(v.order);
    // The header's number alone is not enough when the file is longer than it says: 40 in the
    // header and 43 pages in the file give 43, then 44 once made even.
    std::uint64_t nextFree = std::max({get32(h + 32), filePages, v.maxPage + kPagesPerNode});
    nextFree += nextFree % 2; // keep nodes on even pages, as every writer does
    // Near 2^32 the next allocation would wrap to page 0, over the file header.
    if (nextFree > 0xFFFFFFFFu - kPagesPerNode)
        d->fail("numéro du prochain bloc libre invalide (" + std::to_string(get32(h + 32)) + ")");
    d->nextFree = static_cast<std::uint32_t>(nextFree);
    // A new mark at each opening lets allocate() tell the pages released through this opening from
    // others. Zero is drawn again, because it could match bytes that encode() left at zero.
    std::random_device random;
    do
        d->freeMark = random();
    while (d->freeMark == 0);
    // From here on the index counts as open; an exception before this point discards the new Impl
    // and the file it holds.
    d_ = std::move(d);
}

// Afterwards path(), size() and similar getters give empty values, while the methods that go
// through need() throw.
void MdxIndex::close() {
    d_.reset();
}

bool MdxIndex::isOpen() const {
    return d_ != nullptr;
}

// False once another file has taken the name, as when a rebuild renames its new index over it;
// this object then still reads the old file. A closed index answers true.
bool MdxIndex::standsAtItsPath() const {
    return !d_ || d_->file.standsAt(d_->path);
}

namespace {
// path() returns a reference, so the empty answer needs an object that outlives the call.
const std::string kEmpty;
}

const std::string& MdxIndex::path() const {
    return d_ ? d_->path : kEmpty;
}
std::uint8_t MdxIndex::languageDriver() const {
    return d_ ? d_->ldid : 0;
}
int MdxIndex::keyLength() const {
    return d_ ? d_->geo.keyLength : 0;
}
std::size_t MdxIndex::size() const {
    return d_ ? d_->entryCount() : 0;
}
int MdxIndex::depth() const {
    return d_ ? d_->depth : 0;
}
bool MdxIndex::isReadOnly() const {
    return d_ ? d_->readOnly : false;
}

// Turns the use of a closed index into an Error instead of a null dereference.
static const MdxIndex::Impl& need(const std::unique_ptr<MdxIndex::Impl>& d) {
    if (!d)
        throw Error("Le fichier d'index n'est pas ouvert");
    return *d;
}

// Hands over the record order that open() gathered, which spares the caller a second walk. It is
// given once and reload() drops it, so an empty result does not prove an empty index; walk() reads
// the tree itself.
std::vector<std::uint32_t> MdxIndex::takeOpenWalk() {
    if (!d_)
        return {};
    return std::exchange(d_->openOrder, {});
}

std::vector<std::uint32_t> MdxIndex::walk() const {
    const Impl& d = need(d_);
    std::vector<std::uint32_t> out;
    // After a reload() this reserve costs a walk of its own, as entryCount() has to count again.
    out.reserve(d.entryCount());
    d.forEachLeaf(d.root, 0, [&](const RawNode& n) {
        for (int i = 0; i < n.count(); ++i)
            out.push_back(n.pointer(i));
    });
    return out;
}

std::vector<MdxEntry> MdxIndex::entries() const {
    const Impl& d = need(d_);
    std::vector<MdxEntry> out;
    out.reserve(d.entryCount());
    d.forEachLeaf(d.root, 0, [&](const RawNode& n) {
        // The keys are copied because the views point into node bytes that do not outlast the
        // callback.
        for (int i = 0; i < n.count(); ++i)
            out.push_back({std::string(n.key(i)), n.pointer(i)});
    });
    return out;
}

namespace {

// Shared by both checks: stops at the first problem when `all` is false.
std::vector<std::string> checkEntries(const MdxIndex::Impl& d, std::uint32_t recordCount,
                                      const std::function<std::string(std::uint32_t)>* keyOf,
                                      bool all) {
    std::vector<std::string> problems;
    // A badly damaged index would otherwise yield one line per record.
    constexpr std::size_t kMaxProblems = 100;
    auto report = [&](std::string text) {
        // After 100 problems the next one is replaced by the notice and ends the check, so the
        // list stops at 101 lines.
        if (problems.size() == kMaxProblems) {
            problems.push_back("Index « " + d.path + " » : d'autres problèmes ne sont pas listés");
            return true;
        }
        problems.push_back("Index « " + d.path + " » : " + std::move(text));
        // True asks the caller to stop: at once when one problem is enough, otherwise to go on
        // collecting.
        return !all;
    };
    // One slot more than there are records, so that a record number is its own index; slot 0 stays
    // unused.
    std::vector<bool> present(std::size_t(recordCount) + 1, false);
    std::string last;
    bool haveLast = false, stop = false;
    d.forEachLeaf(d.root, 0, [&](const RawNode& n) {
        // stop does not end forEachLeaf itself; the leaves still to come are passed over without a
        // check.
        for (int i = 0; i < n.count() && !stop; ++i) {
            const std::uint32_t r = n.pointer(i);
            const std::string_view k = n.key(i);
            const std::string_view prev = i > 0 ? n.key(i - 1) : std::string_view(last);
            if ((i > 0 || haveLast) && d.coll.compare(prev, k) > 0)
                stop = report("clés hors de l'ordre de tri avant l'enregistrement " +
                              std::to_string(r));
            if (stop)
                break;
            // Comes before present[r], which has no slot for a number beyond recordCount.
            if (r == 0 || r > recordCount) {
                stop = report("l'enregistrement " + std::to_string(r) +
                              " n'existe pas dans la table (" + std::to_string(recordCount) +
                              " enregistrements)");
                continue;
            }
            if (present[r]) {
                stop = report("l'enregistrement " + std::to_string(r) + " y figure deux fois");
                continue;
            }
            present[r] = true;
            if (keyOf) {
                std::string expected = (*keyOf)(r);
                // Brought to the stored length, with blanks added or the excess cut, since the
                // keys in the nodes have exactly that length.
                expected.resize(std::size_t(d.geo.keyLength), ' ');
                if (expected != k)
                    stop = report("la clé de l'enregistrement " + std::to_string(r) +
                                  " ne correspond pas au champ");
            }
        }
        if (n.count() > 0) {
            last.assign(n.key(n.count() - 1));
            haveLast = true;
        }
    });
    // After an early stop the leaves were not all checked, and the pass below would report records
    // as absent that were simply not reached.
    if (stop)
        return problems;
    for (std::uint32_t r = 1; r <= recordCount; ++r) {
        if (!present[r] && report("l'enregistrement " + std::to_string(r) + " en est absent"))
            break;
    }
    return problems;
}

} // namespace

// Returns an empty text when the index matches, else the first problem. The count is compared
// first, which is cheap while it is kept in memory; the keys are not compared with the table's
// fields.
std::string MdxIndex::quickCheck(std::uint32_t recordCount) const {
    const Impl& d = need(d_);
    if (d.entryCount() != recordCount)
        return "Index « " + d.path + " » : " + std::to_string(d.entryCount()) + " entrées pour " +
               std::to_string(recordCount) + " enregistrements";
    auto problems = checkEntries(d, recordCount, nullptr, false);
    return problems.empty() ? std::string() : problems.front();
}

std::vector<std::string>
MdxIndex::fullCheck(std::uint32_t recordCount,
                    const std::function<std::string(std::uint32_t)>& keyOfRecord) const {
    const Impl& d = need(d_);
    std::vector<std::string> problems;
    // A wrong count does not end this check: the walk below goes on to name the records concerned.
    if (d.entryCount() != recordCount)
        problems.push_back("Index « " + d.path + " » : " + std::to_string(d.entryCount()) +
                           " entrées pour " + std::to_string(recordCount) + " enregistrements");
    // keyOfRecord is called for a record the first time the index lists it, in key order and not
    // in record order.
    auto more = checkEntries(d, recordCount, &keyOfRecord, true);
    problems.insert(problems.end(), more.begin(), more.end());
    return problems;
}

void MdxIndex::setReuseDelay(std::chrono::milliseconds delay) {
    need(d_);
    // Applies to pages already waiting too, because allocate() compares their age with the delay
    // at the time it is called.
    d_->reuseDelay = delay;
}

bool MdxIndex::oversized() const {
    const Impl& d = need(d_);
    // The pages before the first node are the headers and do not count; the test keeps the
    // subtraction from wrapping on a file that ends before them. Growth since the opening does not
    // show here, as the size is the one open() noted.
    const std::uint64_t nodes = d.filePagesAtOpen > kFirstNodePage
                                    ? (d.filePagesAtOpen - kFirstNodePage) / kPagesPerNode
                                    : 0;
    // The fixed slack keeps a small index, where a few spare nodes already make a large ratio,
    // from being called oversized.
    return nodes > std::uint64_t(kOversize) * builtNodes(d.count, d.geo) + kOversizeSlack;
}

void MdxIndex::flush() {
    const Impl& d = need(d_);
    d.file.sync();
}

} // namespace vorandel::dbase
