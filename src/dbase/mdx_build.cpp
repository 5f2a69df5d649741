#include "mdx_index.h"

#include "companion_guard.h"
#include "file_io.h"
#include "mdx_node.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vorandel::dbase {

using namespace mdx;

namespace {

struct Child {
    std::uint32_t page;
    std::string maxKey;
};

// Splits `total` items into groups of at most `cap`, as evenly as possible.
std::vector<std::size_t> groupSizes(std::size_t total, std::size_t cap) {
    // 10 items with a cap of 4 make 3 groups of 3, 3 and 4, rather than 4, 4 and 2. A total of 0
    // still gives one group of size 0, so an index without entries gets an empty leaf as its root.
    const std::size_t groups = std::max<std::size_t>(1, (total + cap - 1) / cap);
    std::vector<std::size_t> sizes;
    for (std::size_t g = 0; g < groups; ++g)
        sizes.push_back(total * (g + 1) / groups - total * g / groups);
    return sizes;
}

// The new index, written beside the old one and renamed over it once complete and synced; a
// failure part-way removes it.
class FileWriter {
public:
    explicit FileWriter(std::string path) : path_(std::move(path)) {
        removeFile(path_); // left by an earlier failure
        file_ = File(path_, File::Mode::CreateNew);
    }
    // A file still open here was not committed, so what was written so far is discarded.
    ~FileWriter() {
        if (file_.isOpen()) {
            file_.close();
            removeFile(path_);
        }
    }
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(const unsigned char* p, std::size_t len) {
        writeAt(end_, p, len);
        end_ += len;
    }
    // Leaves end_ alone: this is for going back over bytes already appended.
    void writeAt(std::uint64_t offset, const unsigned char* p, std::size_t len) {
        file_.write(offset, std::string_view(reinterpret_cast<const char*>(p), len));
    }
    void commit(const std::string& finalPath) {
        // Synced before the rename, so that the final name does not come to stand for data that is
        // not yet on disk.
        file_.sync();
        file_.close();
        // The file is closed by now, so the destructor would no longer remove it; a failed rename
        // has to do that itself.
        try {
            renameFile(path_, finalPath);
        } catch (...) {
            removeFile(path_);
            throw;
        }
    }

private:
    std::string path_;
    File file_;
    std::uint64_t end_ = 0;
};

// The existing index a rebuild writes into in place, or nullopt when the new one is to be
// renamed over the name instead. In place only into an index of this table (a plain file: an
// index with the tag; through a symbolic link: one inside the table's folder that also names
// this table); another plain file (garbage, an index of other tags) is replaced by the rename,
// which never touches its bytes (they may be another name's, by a hard link). Anything else
// is refused.
std::optional<File> rebuildTarget(const std::string& mdxPath, const std::string& dbfBaseName,
                                  const std::string& tagName) {
    const auto refuse = [](const std::string& why) {
        return Error(why + " : l'index n'est pas reconstruit");
    };
    if (os::isSymbolicLink(mdxPath)) {
        if (const std::string why = linkRefusal(mdxPath); !why.empty())
            throw refuse(why);
        std::string target;
        if (const int err = os::resolvePath(mdxPath, target))
            throw refuse("Le fichier « " + mdxPath + " » est un lien symbolique inutilisable (" +
                         os::errorText(err) + ")");
        File f(target, File::Mode::ReadWrite);
        // The link may have been changed since it was resolved.
        if (!f.standsAt(mdxPath) || !isIndexOf(f, dbfBaseName, tagName))
            throw refuse(describeLink(mdxPath) + " n'est pas un index de la table « " +
                         dbfBaseName + " »");
        return f;
    }
    if (!entryExists(mdxPath))
        return std::nullopt;
    File f(mdxPath, File::Mode::ReadWrite);
    if (os::isSymbolicLink(mdxPath)) // made a link meanwhile: looked at again next time
        throw refuse("Le fichier « " + mdxPath + " » vient d'être remplacé par un lien symbolique");
    // Under our name and of our tag: our index, whatever table its header names (a table
    // renamed since, a restored copy).
    if (!isIndexOf(f, "", tagName))
        return std::nullopt;
    return f;
}

// Refuses, before anything is written, what the file cannot hold; pads the keys to keyLength.
void requireBuildable(const std::string& mdxPath, const std::string& tagName, int keyLength,
                      std::vector<MdxEntry>& entries) {
    if (keyLength < kMinKeyLength || keyLength > kMaxKeyLength)
        throw Error("Longueur de clé " + std::to_string(keyLength) +
                    " impossible pour le fichier d'index « " + mdxPath + " »");
    if (tagName.empty() || tagName.size() > 10)
        throw Error("Nom d'étiquette « " + tagName + " » invalide pour le fichier d'index « " +
                    mdxPath + " »");
    for (MdxEntry& e : entries) {
        if (e.key.size() > std::size_t(keyLength))
            throw Error("Clé trop longue pour le fichier d'index « " + mdxPath + " »");
        if (e.recno == 0)
            throw Error("Numéro d'enregistrement nul pour le fichier d'index « " + mdxPath + " »");
        e.key.resize(std::size_t(keyLength), ' ');
    }
}

// Collation of the language driver, then record number.
void sortInIndexOrder(std::vector<MdxEntry>& entries, std::uint8_t ldid) {
    const Collation coll(ldid);
    std::sort(entries.begin(), entries.end(), [&](const MdxEntry& a, const MdxEntry& b) {
        const int c = coll.compare(a.key, b.key);
        return c != 0 ? c < 0 : a.recno < b.recno;
    });
}

// Nodes go to the file as they are made, numbered in that order, several to a write.
class NodeWriter {
public:
    NodeWriter(FileWriter& out, const MdxIndex::Impl& coder) : out_(out), coder_(coder) {}

    std::uint32_t nextPage() const { return nextPage_; }
    void emit(const Node& n) {
        chunk_.resize(chunk_.size() + kNodeSize);
        coder_.encode(n, chunk_.data() + chunk_.size() - kNodeSize);
        nextPage_ += kPagesPerNode;
        if (chunk_.size() >= kChunkNodes * kNodeSize)
            flush();
    }
    void flush() {
        out_.write(chunk_.data(), chunk_.size());
        chunk_.clear();
    }

private:
    static constexpr std::size_t kChunkNodes = 64;
    FileWriter& out_;
    const MdxIndex::Impl& coder_;
    std::vector<unsigned char> chunk_;
    std::uint32_t nextPage_ = kFirstNodePage;
};

// The leaves, the entries in their order; each one's page and largest key for the level above.
std::vector<Child> writeLeaves(NodeWriter& nodes, std::vector<MdxEntry>& entries, std::size_t cap) {
    std::vector<Child> level;
    std::size_t at = 0;
    for (std::size_t size : groupSizes(entries.size(), cap)) {
        Node leaf;
        leaf.page = nodes.nextPage();
        for (std::size_t i = 0; i < size; ++i, ++at) {
            leaf.ptrs.push_back(entries[at].recno);
            leaf.keys.push_back(std::move(entries[at].key));
        }
        level.push_back({leaf.page, leaf.keys.empty() ? std::string() : leaf.keys.back()});
        nodes.emit(leaf);
    }
    return level;
}

// The inner nodes over one level, each child but the last of a node with its largest key.
std::vector<Child> writeInnerLevel(NodeWriter& nodes, const std::vector<Child>& level,
                                   std::size_t cap) {
    std::vector<Child> up;
    std::size_t c = 0;
    for (std::size_t size : groupSizes(level.size(), cap)) {
        Node inner;
        inner.page = nodes.nextPage();
        inner.leaf = false;
        for (std::size_t i = 0; i < size; ++i, ++c) {
            inner.ptrs.push_back(level[c].page);
            if (i + 1 < size)
                inner.keys.push_back(level[c].maxKey);
        }
        up.push_back({inner.page, level[c - 1].maxKey});
        nodes.emit(inner);
    }
    return up;
}

struct TreeShape {
    std::uint32_t root;
    std::uint32_t totalPages;
};

// The leaves in key order, then level after level of inner nodes up to one root.
TreeShape writeTree(NodeWriter& nodes, std::vector<MdxEntry>& entries, const Geometry& geo) {
    // A slot is left free in every node so that the next insert there does not split it.
    const std::size_t leafCap = std::size_t(geo.maxKeys - 1);
    const std::size_t innerCap = std::size_t(geo.maxKeys - 1); // children, one without a key
    std::vector<Child> level = writeLeaves(nodes, entries, leafCap);
    while (level.size() > 1)
        level = writeInnerLevel(nodes, level, innerCap);
    nodes.flush();
    return {level.front().page, nodes.nextPage()};
}

void fillFileHeader(unsigned char* h, const std::string& dbfBaseName, std::uint8_t ldid,
                    std::uint32_t totalPages) {
    unsigned char today[3];
    todayYmd(today);
    h[0] = 2;
    std::memcpy(h + 1, today, 3);
    std::memcpy(h + 4, dbfBaseName.data(), std::min<std::size_t>(dbfBaseName.size(), 15));
    put16(h + 20, kPagesPerNode);
    put16(h + 22, kNodeSize);
    h[24] = 1; // production index
    h[25] = kTagSlots;
    h[26] = kTagEntrySize;
    put16(h + 28, 1);
    h[31] = ldid;
    put32(h + 32, totalPages);
    std::memcpy(h + 44, today, 3);
    h[529] = 1; // what TDbf writes; meaning unknown
}

// The one entry of the tag table.
void fillTagEntry(unsigned char* e, const std::string& upperTag) {
    put32(e, kTagHeaderPage);
    std::memcpy(e + 4, upperTag.data(), upperTag.size());
    e[15] = 0x10; // key is a plain field
    e[19] = 2;
    e[20] = 'C';
}

void fillTagHeader(unsigned char* t, const std::string& upperTag, const Geometry& geo,
                   TreeShape tree) {
    put32(t, tree.root);
    put32(t + 4, tree.totalPages - kTagHeaderPage);
    t[8] = 0x10; // character key, ascending, not unique
    t[9] = 'C';
    put16(t + 12, std::uint16_t(geo.keyLength));
    put16(t + 14, std::uint16_t(geo.maxKeys));
    put16(t + 18, std::uint16_t(geo.recordLength));
    put16(t + 20, 2);
    std::memcpy(t + 24, upperTag.data(), upperTag.size());
    t[246] = 1; // key present
}

// The file header in its first page, the tag header in the node after it.
void fillHeader(std::vector<unsigned char>& head, const std::string& dbfBaseName, std::uint8_t ldid,
                const std::string& tagName, const Geometry& geo, TreeShape tree) {
    std::string upperTag = tagName;
    for (char& ch : upperTag)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 32);
    fillFileHeader(head.data(), dbfBaseName, ldid, tree.totalPages);
    fillTagEntry(head.data() + kTagTableOffset, upperTag);
    fillTagHeader(head.data() + kHeaderSize, upperTag, geo, tree);
}

// The complete index at tmp (synced) copied into the existing one, the whole file locked; tmp
// removed afterwards in any case.
void copyOver(const std::string& tmp, File& to) {
    struct RemoveTmp {
        const std::string& p;
        ~RemoveTmp() { removeFile(p); }
    } removeTmp{tmp};
    const File from(tmp, File::Mode::Read);
    std::string bytes(static_cast<std::size_t>(from.size()), '\0');
    from.readExact(0, bytes.data(), bytes.size());
    to.lockRange(0, 0);
    to.write(0, bytes);
    to.truncate(bytes.size());
    to.sync();
    to.unlockRange(0, 0);
}

// The new index, complete, renamed over mdxPath or (overwrite) copied into the index there.
void putInPlace(FileWriter& out, const std::string& mdxPath, const std::string& dbfBaseName,
                const std::string& tagName, bool overwrite) {
    std::optional<File> to;
    if (overwrite)
        to = rebuildTarget(mdxPath, dbfBaseName, tagName);
    if (!to) {
        out.commit(mdxPath);
        return;
    }
    const std::string tmp = mdxPath + ".tmp";
    out.commit(tmp);
    copyOver(tmp, *to);
}

} // namespace

void MdxIndex::build(const std::string& mdxPath, const std::string& dbfBaseName, std::uint8_t ldid,
                     const std::string& tagName, int keyLength, std::vector<Entry> entries,
                     bool overwrite) {
    requireBuildable(mdxPath, tagName, keyLength, entries);
    sortInIndexOrder(entries, ldid);
    const Geometry geo = geometryFor(keyLength);
    MdxIndex::Impl coder; // only its node coding is used
    coder.path = mdxPath;
    coder.geo = geo;

    // Nodes go to the file as they are made; the header, which names the root, comes last.
    FileWriter out(mdxPath + ".tmp");
    std::vector<unsigned char> head(kHeaderSize + kNodeSize, 0);
    out.write(head.data(), head.size());
    NodeWriter nodes(out, coder);
    const TreeShape tree = writeTree(nodes, entries, geo);
    fillHeader(head, dbfBaseName, ldid, tagName, geo, tree);
    out.writeAt(0, head.data(), head.size());
    putInPlace(out, mdxPath, dbfBaseName, tagName, overwrite);
}

} // namespace vorandel::dbase
