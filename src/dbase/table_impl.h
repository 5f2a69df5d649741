#pragma once

// Private state of Table, shared by the table_*.cpp files.

#include "codepage.h"
#include "collation.h"
#include "column_cache.h"
#include "dbf_header.h"
#include "file_io.h"
#include "mdx_index.h"
#include "memo_file.h"
#include "table.h"

#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::dbase {

// Holds the advisory write lock for one write; other instances of the program wait for it.
class WriteLock {
public:
    explicit WriteLock(File& f) : f_(f) { f_.lockForWrite(); }
    ~WriteLock() { f_.unlock(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    File& f_;
};

// Holds the dBase component's lock byte of one record (0: the header) for one write.
class PeerRecordLock {
public:
    PeerRecordLock(File& f, std::uint32_t recno) : f_(f), recno_(recno) {
        f_.lockPeerRecord(recno_);
    }
    // Without waiting: held() is false when the component has it.
    PeerRecordLock(File& f, std::uint32_t recno, std::nothrow_t)
        : f_(f), recno_(recno), held_(f.tryLockPeerRecord(recno)) {}
    ~PeerRecordLock() {
        if (held_)
            f_.unlockPeerRecord(recno_);
    }
    PeerRecordLock(const PeerRecordLock&) = delete;
    PeerRecordLock& operator=(const PeerRecordLock&) = delete;
    bool held() const { return held_; }

private:
    File& f_;
    std::uint32_t recno_;
    bool held_ = true;
};

// Held while the index changes or is read to set up the order. The dBase component reads index
// pages without a lock and locks only the pages it writes, all while it holds the lock byte of
// the record it posts: the guard waits (two seconds at most) until it holds none, and keeps it
// from starting a post with a memo (it locks the memo file's header block first).
class IndexChangeGuard {
public:
    IndexChangeGuard(File& dbf, MemoFile& memo);
    ~IndexChangeGuard();
    IndexChangeGuard(const IndexChangeGuard&) = delete;
    IndexChangeGuard& operator=(const IndexChangeGuard&) = delete;

private:
    MemoFile* memo_ = nullptr;
};

struct Table::Impl {
    // Files.
    std::string path;
    std::string tag;
    File dbf;
    Mapping map;
    MemoFile memo;
    // Read scopes open (Table::ReadScope) and the table file's size asked at the first one.
    mutable int readScopes = 0;
    mutable std::uint64_t scopedDbfSize = 0;
    MdxIndex mdx;
    std::string mdxPath;
    Access access = Access::ReadWrite;
    bool useMdx = false; // the order comes from (and is kept in) the .mdx
    std::string openNote;
    DbfLayout layout;
    std::vector<FieldDef> defs;
    CodePage cp = CodePage::Cp1252;
    Collation coll;
    int keyField = -1;

    // Order of all records (deleted ones included) and a label per record that grows along it.
    // The labels leave gaps, so that an insert or a move labels one record instead of all the
    // later ones; lists in order are searched by label.
    std::vector<std::uint32_t> order;
    std::vector<std::uint64_t> rank; // rank[recno - 1]
    static constexpr std::uint64_t kNoRank = ~std::uint64_t(0);
    std::vector<std::uint8_t> deleted;
    bool deletedLoaded = false;
    std::map<int, ColumnCache> columns;

    // Filter and visible list.
    std::string filterText;
    int filterField = -1;
    std::string filterBytes;
    bool filterCanMatch = true;
    bool filtered = false;
    std::vector<std::uint32_t> visible; // sorted by rank
    // The visible lists of every value of one column, in index order, made in one pass: a
    // switch between categories lends one to `visible` instead of scanning every record again.
    // Dropped (forgetValueLists) by every change of the order, the deletion marks or the
    // column, before `visible` itself is changed in place.
    int valueListsField = -1;
    std::vector<std::vector<std::uint32_t>> valueLists;
    int lentValueList = -1; // the list now in `visible` (its slot empty), -1 for none
    bool viewValid = false;
    std::optional<std::size_t> row;
    std::uint32_t anchor = 0; // current record while the view waits to be computed
    bool eof = true;
    bool bof = true;

    // Pending insert or edit.
    TableState state = TableState::Browse;
    std::string buffer;
    std::vector<std::optional<std::string>> pendingMemo; // raw bytes, per field
    std::uint32_t editRecno = 0;

    // --- table_open.cpp
    bool isOpen() const { return dbf.isOpen(); }
    void requireOpen() const;
    void load(const std::string& dbfPath, const std::string& indexTag, Access access,
              const std::string& listField);
    // The open's long parts at once: the table's pages mapped on a thread of their own, the
    // index checked (chooseOrder) on another while this one reads the first list's field (here
    // when none is named).
    void orderWithFirstList(bool allowRebuild, const std::string& listField);
    void readLayout(); // header, mapping, record count
    // Index or in-memory order. laterRecords: entries past the counted records are left out
    // rather than taken for damage (the dBase component's append in progress, during a session).
    void setUpOrder(bool allowRebuild, bool laterRecords = false);
    // setUpOrder without dropping the caches: touches only the order, the ranks, the index and
    // the header bytes it writes, never the columns or the deletion marks.
    void chooseOrder(bool allowRebuild, bool laterRecords);
    // Order from the index: a permutation of the records? then ranks.
    bool takeOrder(bool laterRecords);
    void rebuildIndex();
    void sortInMemory();
    void resetCaches();
    void closeFiles();
    // Under the write lock: re-reads the table when another writer changed its record count.
    void catchUpWithDisk();
    void writeHeaderCount(bool exact = false);
    // Under the write lock: drops the bytes of an append cut short past the counted records.
    void repairTail();
    // Byte 14 while a post changes the index: set, the next open rebuilds the index.
    void markTransaction(bool inProgress);
    void writeFlags();
    void dropIndex(const std::string& why); // after an index write failed

    // --- table_files.cpp
    // For a writable open: why one of the companions must not be written (the table is then
    // opened read-only), "" when both may: a file that cannot be written, a link out of the
    // folder or onto a file that is not this table's.
    std::string companionNote() const;
    // The index at mdxPath, its identity kept to tell it from a file renamed over it later.
    void openIndex(bool readOnly);
    // The first open file that no longer stands at its path (another program renamed a file
    // over it, or removed it), "" when all three do.
    std::string replacedFile() const;
    // Before any write: refused, naming the file, when replacedFile() is not empty.
    void requireOwnFiles() const;

    // --- table_view.cpp
    const unsigned char* record(std::uint32_t recno) const {
        return map.data() + layout.headerLength +
               static_cast<std::uint64_t>(recno - 1) * layout.recordLength;
    }
    std::string_view fieldBytes(const unsigned char* rec, int field) const {
        const FieldLayout& f = layout.fields[static_cast<std::size_t>(field)];
        return {reinterpret_cast<const char*>(rec) + f.offset,
                static_cast<std::size_t>(f.def.length)};
    }
    std::string_view keyOf(std::uint32_t recno) const {
        return fieldBytes(record(recno), keyField);
    }
    bool keyLess(std::string_view ka, std::uint32_t ra, std::string_view kb,
                 std::uint32_t rb) const;
    void checkNotShrunk() const; // before reading the mapping in bulk
    // One record, after checking that the file still holds it: another program may have cut
    // the file under the mapping, and touching a page past its end kills the process.
    const unsigned char* checkedRecord(std::uint32_t recno) const;
    void ensureDeleted();
    ColumnCache& ensureColumn(int field);
    bool passes(std::uint32_t recno) const; // caches loaded
    void invalidateView(std::uint32_t anchorRecno);
    void ensureView();
    std::vector<std::uint32_t>& valueList(int field, std::uint32_t id);
    void giveBackValueList();
    void forgetValueLists();
    void land(std::uint32_t anchorRecno);
    std::uint32_t currentRecno();
    std::uint32_t keepRecno(); // currentRecno(), without building a view only to leave it
    std::vector<std::uint32_t>::iterator lowerBoundByRank(std::vector<std::uint32_t>& list,
                                                          std::uint64_t label) const;
    // Labels of order[from, to), evenly spaced strictly between lo and hi.
    void spreadRanks(std::size_t from, std::size_t to, std::uint64_t lo, std::uint64_t hi);
    void placeRank(std::size_t pos); // a label for order[pos] between its neighbours'
    std::size_t positionOf(std::uint32_t recno);
    std::size_t orderInsert(std::string_view key, std::uint32_t recno);
    void orderMove(std::uint32_t recno, std::string_view oldKey, std::string_view newKey);
    void viewRemove(std::uint32_t recno);
    void viewInsertIfPasses(std::uint32_t recno);

    // --- table_values.cpp
    std::string decodeField(const unsigned char* rec, int field, bool pending) const;
    std::string readMemo(std::string_view pointer) const;
    // The field's bytes as valueAt reads them (code page, memo text, binary bytes), converted
    // to Windows-1252 except binary fields; memoSize as for MemoFile::appendTo.
    void appendCp1252(const unsigned char* rec, int field, bool pending, std::uint64_t& memoSize,
                      std::string& out) const;
    void storeValue(int field, std::string_view bytes, bool raw);

    // --- table_edit.cpp
    void requireWritable() const;
    void endPending(); // posts when modified, else cancels
    bool isModified() const;
    void post();
    // The phases of post(), in their order.
    void catchUpBeforePost();
    std::uint32_t lockPostedRecord(std::optional<PeerRecordLock>& held, bool inserting);
    void writePendingMemos(std::uint32_t recno, bool inserting);
    void writePostedRecord(std::uint32_t recno, bool inserting, bool marked);
    void followPostInMemory(std::uint32_t recno, bool inserting, bool keyChanged,
                            std::string_view rec, std::string_view oldKey, std::string_view newKey);
    void updateIndexAfterPost(std::uint32_t recno, bool inserting, std::string_view oldKey,
                              std::string_view newKey);
    void appendRecord(std::uint64_t at, std::uint32_t recno);  // with the end-of-file mark
    void rewriteRecord(std::uint64_t at, std::uint32_t recno); // in place
    void cancel();
};

std::string_view trimTrailing(std::string_view s); // blanks and NULs
bool isMemoType(FieldType t);
[[noreturn]] void throwClosed();

} // namespace vorandel::dbase
