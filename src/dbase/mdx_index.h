#pragma once

// A dBase IV production index (.mdx) holding one character tag, kept as an on-disk B-tree of
// 1024-byte nodes. Keys are ordered by the collation of the table's language driver, equal
// keys by record number. Nodes are read on demand: no copy of the tree is kept.
//
// Integrity model: every change is written so that a crash part-way leaves a file that
// open() or quickCheck() rejects, or one already holding the result; the table engine then
// rebuilds the index with build(). A crash after a record's new key reached the table but
// before remove() began leaves the old key in place, which only fullCheck() sees.
//
// Other writers: insert, remove and clear run under the table's write lock, lock the whole file
// (the dBase component locks the pages it writes, and waits for them), and first read the
// header, root and depth again, so that pages another writer took are never taken twice. The
// component reads pages without a lock: every write takes a valid tree to a valid tree (see
// mdx_update.cpp), and a freed page keeps its old node a while before it is reused.
//
// Size bound: 3 KB of headers and 1 KB a node. Pages taken out of the tree are reused by the
// instance that freed them, so a session adds to the nodes the file held at open no more than
// the growth of its tree at its largest plus the pages it freed within the last reuse delay
// (none at a human's pace, some thousands under renames flat out). Pages left unreachable by other
// writers and by earlier sessions are counted by open(): oversized() (more than kOversize times
// the nodes of a fresh build, plus kOversizeSlack) has the table engine rebuild the index at a
// writable open. A tree under endless renames holds about twice the nodes of a fresh build.

#include "base/error.h"
#include "collation.h"
#include "file_io.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::dbase {

struct MdxEntry {
    std::string key;     // raw key bytes in the file's code page, blank-padded to keyLength
    std::uint32_t recno; // 1-based DBF record number (deleted records stay indexed)
};

class MdxIndex {
public:
    using Entry = MdxEntry;

    MdxIndex();
    ~MdxIndex();
    MdxIndex(const MdxIndex&) = delete;
    MdxIndex& operator=(const MdxIndex&) = delete;
    MdxIndex(MdxIndex&& other) noexcept;
    MdxIndex& operator=(MdxIndex&& other) noexcept;

    // Writes a complete new index with one tag (character key of keyLength bytes, expression =
    // the tag name) to mdxPath + ".tmp", syncs it and renames it over mdxPath. Entries are sorted
    // here (collation of ldid, then record number); keys shorter than keyLength are padded with
    // blanks, longer ones are an error. dbfBaseName is the table file name without extension.
    // overwrite: an existing file gets the new content in place (whole file locked), so that
    // another program that has it open sees the new index instead of writing on in a file
    // renamed away; the caller marks the table so that a crash part-way makes it rebuilt again.
    // Only into an index of this table, and through a link only inside the table's folder
    // (else refused); another plain file is replaced by the rename instead.
    static void build(const std::string& mdxPath, const std::string& dbfBaseName, std::uint8_t ldid,
                      const std::string& tagName, int keyLength, std::vector<Entry> entries,
                      bool overwrite = false);

    // Opens for reading and writing (reading only if the file cannot be written) and
    // validates the whole tree: version 2, 1024-byte nodes, exactly one tag (tagName, any case,
    // ascending, not unique, no FOR clause), key type C of expectedKeyLength, page numbers
    // inside the file, node counts, no cycles, leaves at one depth, keys in collation order,
    // each separator between its child's keys and the next child's. Throws vorandel::Error
    // (French, naming the file) for anything else; the caller then rebuilds. Never writes.
    // MDX byte 31 must equal expectedLdid, or be 0 (left unset by some writers; the keys must
    // then still be in expectedLdid's order).
    void open(const std::string& mdxPath, std::uint8_t expectedLdid, const std::string& tagName,
              int expectedKeyLength, bool readOnly = false);
    // The same over a file already open (read-only when it is not writable).
    void open(File file, std::uint8_t expectedLdid, const std::string& tagName,
              int expectedKeyLength);
    void close();
    bool isOpen() const;
    // Whether the open file is still the one its name leads to (true when the system cannot
    // tell, or when closed).
    bool standsAtItsPath() const;
    // True when the file could only be opened for reading (permissions, read-only medium);
    // insert, remove and clear then throw.
    bool isReadOnly() const;

    const std::string& path() const;
    std::uint8_t languageDriver() const;
    int keyLength() const;
    std::size_t size() const; // number of entries
    int depth() const;        // levels of the tree, leaves included (1: the root is a leaf)

    // Record numbers (or entries) in key order, deleted records included. These and the checks
    // read the file again and throw vorandel::Error on a read error or a damaged node.
    std::vector<std::uint32_t> walk() const;
    // What walk() gives, as open() met it while validating, without reading the file again;
    // empty once taken, or after a change.
    std::vector<std::uint32_t> takeOpenWalk();
    std::vector<Entry> entries() const;

    // Cheap check for open time: every record 1..recordCount appears exactly once and keys are
    // in non-decreasing collation order. Returns an empty string when sound, else a French
    // description of the first problem (the caller rebuilds).
    std::string quickCheck(std::uint32_t recordCount) const;

    // Full check (administration tool): quickCheck plus, for each record, the key equal to the
    // record's field bytes as keyOfRecord returns them (blank-padded by this function). Returns
    // the problems found (the first 100), in French; empty when sound. Cheap enough for open
    // time too: it is the only check that sees a stale key (see the integrity model above).
    std::vector<std::string>
    fullCheck(std::uint32_t recordCount,
              const std::function<std::string(std::uint32_t recno)>& keyOfRecord) const;

    // In-place changes (no rebuild): O(depth) node reads and writes each, plus one read per
    // leaf of equal keys passed over. Keys are raw bytes, blank-padded here.
    // insert places an entry after the equal keys with a lower record number; remove throws
    // vorandel::Error when (key, recno) is not in the index; clear leaves one empty leaf root
    // and cuts the file to it. New nodes take a page this instance freed at least the reuse
    // delay ago, else a new one at the end.
    void insert(std::string_view key, std::uint32_t recno);
    void remove(std::string_view key, std::uint32_t recno);
    void clear();

    // How long a freed page waits before it is reused (10 s unless set; tests set 0).
    void setReuseDelay(std::chrono::milliseconds delay);

    // True when the file holds far more nodes than its entries need: more than kOversize times
    // the nodes a fresh build would write, plus kOversizeSlack. What open() found; a rebuild
    // brings it back to a fresh build's size.
    bool oversized() const;
    static constexpr int kOversize = 4;
    static constexpr int kOversizeSlack = 64;

    // Forces the changes made so far to disk. Changes are ordered but not synced
    // one by one, which would cost milliseconds each.
    void flush();

    struct Impl; // internal state, defined in mdx_node.h

private:
    std::unique_ptr<Impl> d_;
};

} // namespace vorandel::dbase
