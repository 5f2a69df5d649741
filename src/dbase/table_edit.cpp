// Insert, edit, post, cancel, delete, refresh, empty: every write to the table files.
//
// Write order, so that a crash loses at most the card being posted: memo blocks (synced),
// then the record and the end-of-file mark, then the header count, then the index. A post that
// changes the index sets byte 14 of the header first and clears it last. Records are counted by
// the file size; at a writable open only a torn partial record past them is cut, memo blocks
// past next-free are covered, and a set byte 14 (an index that may still hold an old key) has
// every key compared with its record, the index rebuilt when one differs.
//
// Beside the dBase component (the program that wrote the users' files), its own lock bytes are
// taken: the record posted, the header while it is written, the memo header block while a memo
// is appended; the index changes while it holds no record (see IndexChangeGuard).

#include "table_impl.h"

#include <cstring>
#include <optional>

namespace vorandel::dbase {

void Table::Impl::requireWritable() const {
    if (!dbf.writable())
        throw Error("La table « " + path + " » est en lecture seule");
}

bool Table::Impl::isModified() const {
    if (state == TableState::Browse)
        return false;
    if (state == TableState::Insert) {
        for (std::size_t i = 1; i < buffer.size(); ++i)
            if (buffer[i] != ' ')
                return true;
        for (const auto& m : pendingMemo)
            if (m && !m->empty())
                return true;
        return false;
    }
    if (std::memcmp(buffer.data(), checkedRecord(editRecno), buffer.size()) != 0)
        return true;
    for (std::size_t i = 0; i < pendingMemo.size(); ++i) {
        if (!pendingMemo[i])
            continue;
        try {
            if (*pendingMemo[i] !=
                readMemo(fieldBytes(checkedRecord(editRecno), static_cast<int>(i))))
                return true;
        } catch (const Error&) {
            return true;
        }
    }
    return false;
}

void Table::Impl::endPending() {
    if (state == TableState::Browse)
        return;
    if (isModified())
        post();
    else
        cancel();
}

void Table::Impl::cancel() {
    if (state == TableState::Browse)
        return;
    state = TableState::Browse;
    buffer.clear();
    pendingMemo.clear();
}

void Table::Impl::post() {
    if (state == TableState::Browse)
        throw Error("La table « " + path + " » n'est pas en mode édition ou insertion");
    requireWritable();
    WriteLock lock(dbf);
    catchUpBeforePost();
    const bool inserting = state == TableState::Insert;
    std::optional<PeerRecordLock> recordLock;
    const std::uint32_t recno = lockPostedRecord(recordLock, inserting);

    writePendingMemos(recno, inserting);
    // The lists of every category change with the record: dropped before the file does
    // (even when the write then fails, the deletion mark may have been read anew).
    forgetValueLists();

    std::string oldKey;
    if (!inserting && keyField >= 0)
        oldKey.assign(keyOf(recno));
    const bool keyChanged =
        inserting ||
        (keyField >= 0 &&
         oldKey != fieldBytes(reinterpret_cast<const unsigned char*>(buffer.data()), keyField));
    writePostedRecord(recno, inserting, useMdx && keyChanged);

    state = TableState::Browse;
    const std::string rec = std::move(buffer);
    buffer.clear();
    pendingMemo.clear();
    const std::string_view newKey =
        keyField >= 0 ? fieldBytes(reinterpret_cast<const unsigned char*>(rec.data()), keyField)
                      : std::string_view();
    followPostInMemory(recno, inserting, keyChanged, rec, oldKey, newKey);
    if (useMdx && keyChanged)
        updateIndexAfterPost(recno, inserting, oldKey, newKey);
}

// Before anything is read again or written: another program may have renamed new files into
// place, and a card written into the old ones would be gone with them.
void Table::Impl::catchUpBeforePost() {
    requireOwnFiles();
    catchUpWithDisk();
    if (state != TableState::Insert && editRecno > layout.recordCount)
        throw Error("La fiche en cours de modification n'existe plus dans la table « " + path +
                    " »");
}

// The dBase component's lock on the record: while it appends record n + 1 it holds that byte,
// and ours follows once its record is counted. Returns the record number now held.
std::uint32_t Table::Impl::lockPostedRecord(std::optional<PeerRecordLock>& held, bool inserting) {
    for (int attempt = 0;; ++attempt) {
        const std::uint32_t r = inserting ? layout.recordCount + 1 : editRecno;
        held.emplace(dbf, r, std::nothrow);
        // The component may have appended that record and let its lock go between our count
        // and our lock: the lock is ours, the record theirs.
        if (held->held() &&
            (!inserting || recordsInSize(dbf.size(), layout.headerLength, layout.recordLength) < r))
            return r;
        held.reset();
        if (attempt >= 1000)
            throw Error("La table « " + path +
                        " » est en cours de modification par un autre programme : réessayez");
        File::pause();
        catchUpWithDisk();
    }
}

// 1. Memo blocks, on disk before any record points at them; the buffer gets their pointers.
void Table::Impl::writePendingMemos(std::uint32_t recno, bool inserting) {
    bool wroteMemo = false;
    for (std::size_t i = 0; i < pendingMemo.size(); ++i) {
        if (!pendingMemo[i])
            continue;
        const int f = static_cast<int>(i);
        std::uint32_t old = 0;
        if (!inserting) {
            old = parseMemoPointer(fieldBytes(record(recno), f)).value_or(0);
            try {
                if (*pendingMemo[i] == readMemo(fieldBytes(record(recno), f)))
                    continue;
            } catch (const Error&) {
                old = 0; // an unreadable old value is never overwritten in place
            }
        }
        if (!memo.isOpen())
            throw Error("Le fichier mémo de la table « " + path + " » n'est pas ouvert");
        const std::uint32_t block = memo.write(old, *pendingMemo[i]);
        wroteMemo = wroteMemo || block != 0;
        const std::string ptr = formatMemoPointer(block);
        buffer.replace(static_cast<std::size_t>(layout.fields[i].offset), 10, ptr);
    }
    if (wroteMemo)
        memo.sync();
}

// 2. The record (and the end-of-file mark after a new one), 3. the header; marked: byte 14 is
// set first, cleared once the index has the new key.
void Table::Impl::writePostedRecord(std::uint32_t recno, bool inserting, bool marked) {
    const std::uint64_t at =
        layout.headerLength + static_cast<std::uint64_t>(recno - 1) * layout.recordLength;
    if (marked)
        markTransaction(true);
    try {
        if (inserting)
            appendRecord(at, recno);
        else
            rewriteRecord(at, recno);
    } catch (const Error& e) {
        // A new card taken back out leaves the files as they were: the index still matches.
        // Otherwise the record may be half written and the index must be rebuilt.
        bool restored = inserting && recordsInSize(dbf.size(), layout.headerLength,
                                                   layout.recordLength) == layout.recordCount;
        if (marked && restored) {
            try {
                markTransaction(false);
            } catch (const Error&) {
                restored = false;
            }
        }
        if (!marked || restored)
            throw;
        throw Error(std::string(e.what()) + " ; l'index « " + mdxPath +
                    " » sera reconstruit à la prochaine ouverture");
    }
}

// In-memory lists follow the file: deletion marks, column caches, order, visible list.
void Table::Impl::followPostInMemory(std::uint32_t recno, bool inserting, bool keyChanged,
                                     std::string_view rec, std::string_view oldKey,
                                     std::string_view newKey) {
    if (deletedLoaded) {
        if (inserting)
            deleted.push_back(0);
    }
    for (auto& [field, cache] : columns)
        cache.set(recno, trimTrailing(fieldBytes(reinterpret_cast<const unsigned char*>(rec.data()),
                                                 field)));
    if (viewValid && !inserting)
        viewRemove(recno); // found by its rank, before the rank moves
    if (inserting)
        orderInsert(newKey, recno);
    else if (keyChanged)
        orderMove(recno, oldKey, newKey);
    if (viewValid) {
        viewInsertIfPasses(recno);
        land(recno); // the posted card when it passes, else the landing rule
    } else {
        invalidateView(recno);
    }
}

// 4. The index, changed in place; byte 14 cleared last, also when the index had to be dropped.
void Table::Impl::updateIndexAfterPost(std::uint32_t recno, bool inserting, std::string_view oldKey,
                                       std::string_view newKey) {
    try {
        IndexChangeGuard guard(dbf, memo);
        if (!inserting)
            mdx.remove(oldKey, recno);
        mdx.insert(newKey, recno);
    } catch (const Error& e) {
        dropIndex(e.what());
    }
    markTransaction(false);
}

IndexChangeGuard::IndexChangeGuard(File& dbf, MemoFile& memo) {
    if (memo.isOpen() && memo.writable()) {
        memo.lockHeaderBlock();
        memo_ = &memo;
    }
    // A post of the component holds its record for a few milliseconds; a record held longer is
    // being edited there, which touches no index page until its own post: go on then.
    (void)dbf.waitPeersIdle();
}

IndexChangeGuard::~IndexChangeGuard() {
    if (memo_)
        memo_->unlockHeaderBlock();
}

void Table::Impl::appendRecord(std::uint64_t at, std::uint32_t recno) {
    std::string bytes = buffer;
    bytes.push_back('\x1A');
    // Records are counted by the file size: a card whose header count could not be written is
    // taken back out, so that a retry does not store it twice.
    const std::uint32_t before = layout.recordCount;
    try {
        dbf.write(at, bytes);
        layout.recordCount = recno;
        writeHeaderCount();
    } catch (...) {
        layout.recordCount = before;
        try {
            dbf.truncate(at);
            dbf.write(at, "\x1A");
        } catch (const Error&) {
        }
        throw;
    }
    if (at + bytes.size() > map.size())
        map.map(dbf, (at + bytes.size()) + (at + bytes.size()) / 8 + (std::uint64_t(4) << 20));
}

void Table::Impl::rewriteRecord(std::uint64_t at, std::uint32_t recno) {
    // The deletion mark as the file has it now: another instance may have deleted the card.
    buffer[0] = static_cast<char>(record(recno)[0]);
    dbf.write(at, buffer);
    writeHeaderCount();
    if (deletedLoaded)
        deleted[recno - 1] = buffer[0] == '*';
}

// ---- Table

TableState Table::state() const {
    return d->isOpen() ? d->state : TableState::Browse;
}

void Table::insert() {
    d->requireOpen();
    d->requireWritable();
    d->endPending();
    d->anchor = d->currentRecno();
    d->buffer.assign(d->layout.recordLength, ' ');
    d->pendingMemo.assign(d->defs.size(), std::nullopt);
    d->editRecno = 0;
    d->state = TableState::Insert;
}

void Table::edit() {
    d->requireOpen();
    if (d->state != TableState::Browse)
        return;
    const std::uint32_t r = d->currentRecno();
    if (r == 0) {
        insert();
        return;
    }
    d->requireWritable();
    d->buffer.assign(reinterpret_cast<const char*>(d->checkedRecord(r)), d->layout.recordLength);
    d->pendingMemo.assign(d->defs.size(), std::nullopt);
    d->editRecno = r;
    d->state = TableState::Edit;
}

void Table::post() {
    d->requireOpen();
    d->post();
}

void Table::cancel() {
    d->requireOpen();
    d->cancel();
}

bool Table::modified() const {
    return d->isOpen() && d->isModified();
}

void Table::deleteCurrent() {
    d->requireOpen();
    if (d->state == TableState::Insert) { // deleting a card not yet stored drops it
        d->cancel();
        return;
    }
    d->cancel();
    const std::uint32_t r = d->currentRecno();
    if (r == 0)
        throw Error("Impossible d'effectuer cette opération sur un ensemble de données vide");
    d->requireWritable();
    {
        WriteLock lock(d->dbf);
        d->requireOwnFiles();
        d->catchUpWithDisk();
        PeerRecordLock recordLock(d->dbf, r);
        const std::uint64_t at =
            d->layout.headerLength + static_cast<std::uint64_t>(r - 1) * d->layout.recordLength;
        d->dbf.write(at, "*");
        d->writeHeaderCount();
    }
    d->ensureDeleted();
    d->deleted[r - 1] = 1;
    d->forgetValueLists();
    if (d->viewValid) {
        d->viewRemove(r);
        d->land(r); // the next card, or the one before at the end of the list
    } else {
        d->invalidateView(r);
    }
}

void Table::refresh() {
    d->requireOpen();
    const std::string replaced = d->replacedFile();
    if (!replaced.empty() && d->isModified())
        throw Error("Le fichier « " + replaced +
                    " » a été remplacé ou supprimé par un autre programme : la fiche en cours "
                    "ne peut pas y être enregistrée. Annulez-la, puis rafraîchissez la table");
    d->endPending();
    // The files that stand in the folder now, opened afresh as at open (another program may
    // have renamed new ones into place): the old ones stay in use until the new ones are open.
    const bool sameTable = replaced != d->path;
    const std::uint32_t current = d->currentRecno();
    const std::uint32_t keep = sameTable ? current : 0;
    // The old lists go first (made again from the old files if the new ones cannot be
    // opened): a large table's would be held twice meanwhile.
    d->resetCaches();
    d->visible = {};
    d->invalidateView(current);
    auto fresh = std::make_unique<Impl>();
    try {
        if (!entryExists(d->path) && !os::isSymbolicLink(d->path)) // a loop says so itself
            throw Error("La table « " + d->path +
                        " » a été supprimée ou renommée par un autre programme : elle ne peut "
                        "pas être rafraîchie");
        // The list in force is read again while the index is checked.
        fresh->load(d->path, d->tag, d->access,
                    d->filterField >= 0 ? d->defs[std::size_t(d->filterField)].name
                                        : std::string());
        if (fresh->defs != d->defs)
            throw Error("La table « " + d->path +
                        " » a été remplacée par une table d'une autre structure : fermez le "
                        "programme et rouvrez-le");
    } catch (...) {
        fresh->closeFiles();
        throw;
    }
    const std::string expression = d->filterText;
    const bool wasFiltered = d->filtered;
    d.swap(fresh);
    fresh->closeFiles();
    // The same fields, but the value in the new table's code page.
    setFilter(expression);
    d->filtered = wasFiltered;
    d->invalidateView(keep);
}

void Table::emptyTable() {
    d->requireOpen();
    d->requireWritable();
    d->requireOwnFiles();
    d->cancel();
    // Another instance reading the mapped records would die if the file were cut under it.
    if (!d->dbf.tryPresenceExclusive())
        throw Error("La table « " + d->path +
                    " » est ouverte par un autre programme : impossible de la vider");
    struct Shared {
        File& f;
        ~Shared() { f.releasePresenceExclusive(); }
    } shared{d->dbf};
    {
        WriteLock lock(d->dbf);
        if (d->useMdx)
            d->markTransaction(true); // cleared once the index is emptied too
        d->layout.recordCount = 0;
        d->writeHeaderCount(true); // the count first, then the cut
        d->dbf.truncate(d->layout.headerLength);
        d->dbf.write(d->layout.headerLength, "\x1A");
    }
    d->order.clear();
    d->rank.clear();
    d->resetCaches();
    d->visible.clear();
    d->invalidateView(0);
    if (d->useMdx) {
        try {
            WriteLock lock(d->dbf);
            IndexChangeGuard guard(d->dbf, d->memo);
            d->mdx.clear();
            d->markTransaction(false);
        } catch (const Error& e) {
            d->mdx.close();
            d->useMdx = false;
            d->layout.flags &= static_cast<std::uint8_t>(~1u);
            d->writeFlags();
            d->markTransaction(false);
            throw Error("La table « " + d->path +
                        " » est vidée, mais son index n'a pas pu l'être (" + e.what() +
                        ") ; il sera reconstruit à la prochaine ouverture");
        }
    }
}

} // namespace vorandel::dbase
