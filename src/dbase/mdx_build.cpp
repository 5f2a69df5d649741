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
    void writeAt(std::uint64_t offset, const unsigned char* p, std::size_t len) {
        file_.write(offset, std::string_view(reinterpret_cast<const char*>(p), len));
    }
    void commit(const std::string& finalPath) {
        file_.sync();
        file_.close();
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

} // namespace

void MdxIndex::build(const std::string& mdxPath, const std::string& dbfBaseName, std::uint8_t ldid,
                     const std::string& tagName, int keyLength, std::vector<Entry> entries,
                     bool overwrite) {
    if (keyLength < kMinKeyLength || keyLength > kMaxKeyLength)
        throw Error("Longueur de clé " + std::to_string(keyLength) +
                    " impossible pour le fichier d'index « " + mdxPath + " »");
    if (tagName.empty() || tagName.size() > 10)
        throw Error("Nom d'étiquette « " + tagName + " » invalide pour le fichier d'index « " +
                    mdxPath + " »");
    const Geometry geo = geometryFor(keyLength);
    for (Entry& e : entries) {
        if (e.key.size() > std::size_t(keyLength))
            throw Error("Clé trop longue pour le fichier d'index « " + mdxPath + " »");
        if (e.recno == 0)
            throw Error("Numéro d'enregistrement nul pour le fichier d'index « " + mdxPath + " »");
        e.key.resize(std::size_t(keyLength), ' ');
    }
    const Collation coll(ldid);
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int c = coll.compare(a.key, b.key);
        return c != 0 ? c < 0 : a.recno < b.recno;
    });

    // A slot is left free in every node so that the next insert there does not split it.
    const std::size_t leafCap = std::size_t(geo.maxKeys - 1);
    const std::size_t innerCap = std::size_t(geo.maxKeys - 1); // children, one without a key

    MdxIndex::Impl coder; // only its node coding is used
    coder.path = mdxPath;
    coder.geo = geo;

    // Nodes go to the file as they are made; the header, which names the root, comes last.
    FileWriter out(mdxPath + ".tmp");
    std::vector<unsigned char> head(kHeaderSize + kNodeSize, 0);
    out.write(head.data(), head.size());
    std::vector<unsigned char> chunk;
    constexpr std::size_t kChunkNodes = 64;
    std::uint32_t nextPage = kFirstNodePage;
    auto emit = [&](const Node& n) {
        chunk.resize(chunk.size() + kNodeSize);
        coder.encode(n, chunk.data() + chunk.size() - kNodeSize);
        nextPage += kPagesPerNode;
        if (chunk.size() >= kChunkNodes * kNodeSize) {
            out.write(chunk.data(), chunk.size());
            chunk.clear();
        }
    };

    std::vector<Child> level;
    std::size_t at = 0;
    for (std::size_t size : groupSizes(entries.size(), leafCap)) {
        Node leaf;
        leaf.page = nextPage;
        for (std::size_t i = 0; i < size; ++i, ++at) {
            leaf.ptrs.push_back(entries[at].recno);
            leaf.keys.push_back(std::move(entries[at].key));
        }
        level.push_back({leaf.page, leaf.keys.empty() ? std::string() : leaf.keys.back()});
        emit(leaf);
    }
    while (level.size() > 1) {
        std::vector<Child> up;
        std::size_t c = 0;
        for (std::size_t size : groupSizes(level.size(), innerCap)) {
            Node inner;
            inner.page = nextPage;
            inner.leaf = false;
            for (std::size_t i = 0; i < size; ++i, ++c) {
                inner.ptrs.push_back(level[c].page);
                if (i + 1 < size)
                    inner.keys.push_back(level[c].maxKey);
            }
            up.push_back({inner.page, level[c - 1].maxKey});
            emit(inner);
        }
        level = std::move(up);
    }
    out.write(chunk.data(), chunk.size());
    const std::uint32_t root = level.front().page;
    const std::uint32_t totalPages = nextPage;

    unsigned char today[3];
    todayYmd(today);
    unsigned char* h = head.data();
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

    std::string upperTag = tagName;
    for (char& ch : upperTag)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 32);
    unsigned char* e = h + kTagTableOffset;
    put32(e, kTagHeaderPage);
    std::memcpy(e + 4, upperTag.data(), upperTag.size());
    e[15] = 0x10; // key is a plain field
    e[19] = 2;
    e[20] = 'C';

    unsigned char* t = h + kHeaderSize;
    put32(t, root);
    put32(t + 4, totalPages - kTagHeaderPage);
    t[8] = 0x10; // character key, ascending, not unique
    t[9] = 'C';
    put16(t + 12, std::uint16_t(keyLength));
    put16(t + 14, std::uint16_t(geo.maxKeys));
    put16(t + 18, std::uint16_t(geo.recordLength));
    put16(t + 20, 2);
    std::memcpy(t + 24, upperTag.data(), upperTag.size());
    t[246] = 1; // key present

    out.writeAt(0, head.data(), head.size());
    std::optional<File> to;
    if (overwrite)
        to = rebuildTarget(mdxPath, dbfBaseName, tagName);
    if (!to) {
        out.commit(mdxPath);
        return;
    }
    const std::string tmp = mdxPath + ".tmp";
    out.commit(tmp);
    struct RemoveTmp {
        const std::string& p;
        ~RemoveTmp() { removeFile(p); }
    } removeTmp{tmp};
    const File from(tmp, File::Mode::Read);
    std::string bytes(static_cast<std::size_t>(from.size()), '\0');
    from.readExact(0, bytes.data(), bytes.size());
    to->lockRange(0, 0);
    to->write(0, bytes);
    to->truncate(bytes.size());
    to->sync();
    to->unlockRange(0, 0);
}

} // namespace vorandel::dbase
