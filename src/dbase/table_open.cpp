// Opening, creating and closing a table; the order of its records (index or in memory).

#include "table_impl.h"
#include "table_replace.h"

#include "companion_guard.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace vorandel::dbase {

namespace {

// Below this, mapping the pages as they are met costs less than a thread.
constexpr std::uint64_t kPrefetchFrom = std::uint64_t(4) << 20;

std::string baseName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// The first bytes of the file, enough for any header (its length is a 16-bit number).
std::string readHeaderBytes(const File& f) {
    std::string bytes(std::min<std::uint64_t>(f.size(), 65536), '\0');
    bytes.resize(f.readSome(0, bytes.data(), bytes.size()));
    return bytes;
}

bool sameFields(const DbfLayout& a, const DbfLayout& b) {
    if (a.fields.size() != b.fields.size() || a.recordLength != b.recordLength ||
        a.headerLength != b.headerLength)
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].def.name != b.fields[i].def.name ||
            a.fields[i].def.length != b.fields[i].def.length ||
            a.fields[i].typeLetter != b.fields[i].typeLetter)
            return false;
    return true;
}

} // namespace

std::string_view trimTrailing(std::string_view s) {
    std::size_t n = s.size();
    // Wide fields are mostly blanks: skip them eight at a time.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + n - 8, 8);
        if (w != kBlanks)
            break;
        n -= 8;
    }
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0'))
        --n;
    return s.substr(0, n);
}

bool isMemoType(FieldType t) {
    return t == FieldType::Memo || t == FieldType::Binary || t == FieldType::General;
}

void throwClosed() {
    throw Error(closedTableText);
}

void Table::Impl::requireOpen() const {
    if (!isOpen())
        throwClosed();
}

void Table::Impl::readLayout() {
    const std::string bytes = readHeaderBytes(dbf);
    DbfLayout l = parseDbfHeader(bytes, dbf.size(), path);
    if (!layout.fields.empty() && !sameFields(layout, l))
        throw Error("La structure de la table « " + path +
                    " » a été changée par un autre programme : fermez-la et rouvrez-la");
    layout = std::move(l);
    // Room to grow without remapping at every append; pages past the end are never read.
    const std::uint64_t used =
        layout.headerLength + static_cast<std::uint64_t>(layout.recordCount) * layout.recordLength;
    map.map(dbf, used + std::max<std::uint64_t>(used / 8, std::uint64_t(4) << 20));
}

void Table::Impl::resetCaches() {
    deleted.clear();
    deletedLoaded = false;
    columns.clear();
    forgetValueLists();
    viewValid = false;
}

void Table::Impl::load(const std::string& dbfPath, const std::string& indexTag, Access access,
                       const std::string& listField) {
    path = dbfPath;
    tag = indexTag;
    this->access = access;
    openNote.clear();
    // Read-only copies and media still open, for reading.
    dbf = access == Access::ReadOnly ? File(dbfPath, File::Mode::Read) : openPreferWrite(dbfPath);
    if (access == Access::ReadWrite && !dbf.writable())
        openNote = "La table « " + dbfPath +
                   " » ne peut pas être modifiée : elle est ouverte en "
                   "lecture seule";
    dbf.holdPresence();
    layout = DbfLayout{};
    if (dbf.writable()) {
        // A table whose memo file or index cannot be written could not keep them in step.
        readLayout();
        if (std::string note = companionNote(); !note.empty()) {
            openNote = std::move(note);
            map.unmap();
            dbf = File(dbfPath, File::Mode::Read);
            dbf.holdPresence();
            layout = DbfLayout{};
        }
    }
    // A writer opens under the write lock: a post of another instance has either ended or was
    // cut off, so a torn tail or a set transaction byte is a crash, not work in progress.
    std::optional<WriteLock> lock;
    std::optional<PeerRecordLock> header;
    bool repair = false;
    if (dbf.writable()) {
        // While the dBase component is posting, nothing is repaired or rebuilt: what looks torn
        // may be its work in progress.
        lock.emplace(dbf);
        repair = dbf.waitPeersIdle();
        header.emplace(dbf, 0, std::nothrow);
        repair = repair && header->held();
    }
    layout = DbfLayout{};
    readLayout();
    if (repair)
        repairTail();
    defs.clear();
    for (const auto& f : layout.fields)
        defs.push_back(f.def);
    cp = codePageOf(layout.languageDriver);
    coll = Collation(layout.languageDriver);

    if (layout.hasMemoFields()) {
        const std::string dbt = findCompanion(dbfPath, ".dbt");
        if (dbt.empty())
            throw Error("Le fichier mémo de la table « " + dbfPath + " » est introuvable (" +
                        companionName(dbfPath, ".dbt") + ")");
        memo.open(dbt, layout.memoKind == MemoKind::DBase3 ? MemoKind::DBase3 : MemoKind::DBase4,
                  dbf.writable());
        if (repair)
            memo.coverTail();
    }
    // Let the component go on before the index is looked at: a rebuild waits for it to be idle,
    // and it may be waiting for the header.
    header.reset();

    keyField = -1;
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == indexTag)
            keyField = static_cast<int>(i);
    std::optional<IndexChangeGuard> guard;
    if (repair)
        guard.emplace(dbf, memo);
    orderWithFirstList(repair, listField);
}

namespace {

// A thread for work that may as well run on this one: not joinable when none can be started.
template <typename Work> std::jthread startThread(Work&& work) {
    try {
        return std::jthread(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace

void Table::Impl::orderWithFirstList(bool allowRebuild, const std::string& listField) {
    resetCaches();
    const std::uint64_t used =
        layout.headerLength + std::uint64_t(layout.recordCount) * layout.recordLength;
    if (used < kPrefetchFrom) {
        chooseOrder(allowRebuild, false);
        return;
    }
    // The first list reads every record: their pages are mapped ahead of it.
    const std::jthread prefetch = startThread([this, used] { map.prefetch(used); });
    int field = -1;
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == listField && !isMemoType(defs[i].type))
            field = static_cast<int>(i);
    // The threads share only reads of the mapping; the order's side writes nothing the field's
    // side reads.
    std::exception_ptr orderFailed;
    const auto chooseOrderAside = [this, allowRebuild, &orderFailed] {
        try {
            chooseOrder(allowRebuild, false);
        } catch (...) {
            orderFailed = std::current_exception();
        }
    };
    std::jthread order;
    if (field >= 0)
        order = startThread(chooseOrderAside);
    if (!order.joinable()) {
        chooseOrder(allowRebuild, false);
        return;
    }
    ensureColumn(field); // on an error, the other threads are waited for as they end
    order.join();
    if (orderFailed)
        std::rethrow_exception(orderFailed);
}

void Table::Impl::setUpOrder(bool allowRebuild, bool laterRecords) {
    resetCaches();
    chooseOrder(allowRebuild, laterRecords);
}

void Table::Impl::chooseOrder(bool allowRebuild, bool laterRecords) {
    useMdx = false;
    mdx.close();
    const bool keyUsable = keyField >= 0 && defs[keyField].type == FieldType::Character;
    mdxPath = findCompanion(path, ".mdx");
    const bool dBase4 = layout.version == 0x8B || layout.version == 0x7B || layout.version == 0x8E;
    const bool wantMdx = keyUsable && (dBase4 || (layout.flags & 1) || !mdxPath.empty());
    if (!wantMdx) {
        sortInMemory();
        return;
    }
    if (mdxPath.empty())
        mdxPath = companionName(path, ".mdx");
    // The index is trusted when it opens (its own checks: layout, tree, key order) and its
    // walk holds every record exactly once. A set transaction byte (a post cut off between the
    // record and the index, or a stale header written back by the dBase component, which
    // rewrites the whole header from its own copy) asks for every key to be compared with its
    // record first.
    bool sound = false;
    // During a session, a tree that looks damaged may be the component's change in progress:
    // looked at again once it is idle, before anything is rebuilt.
    for (int look = 0; !sound && look < (laterRecords ? 3 : 1); ++look) {
        if (look > 0 && !dbf.waitPeersIdle())
            break;
        if (!(layout.flags & 1) || !fileExists(mdxPath))
            break;
        try {
            openIndex(!dbf.writable());
            order = mdx.takeOpenWalk();
            sound = takeOrder(laterRecords);
            if (sound && layout.transaction)
                sound = mdx.fullCheck(layout.recordCount,
                                      [this](std::uint32_t r) { return std::string(keyOf(r)); })
                            .empty();
            if (sound && layout.transaction && dbf.writable() && allowRebuild)
                markTransaction(false);
            // Far larger than its keys need (pages other writers or past sessions left
            // unreachable): rebuilt as a damaged one is, which bounds the file.
            if (sound && allowRebuild && !laterRecords && dbf.writable() && mdx.oversized())
                sound = false;
        } catch (const Error&) {
            sound = false;
        }
        if (!sound)
            mdx.close();
    }
    if (!sound) {
        if (!allowRebuild || !dbf.writable()) {
            sortInMemory();
            return;
        }
        try {
            rebuildIndex();
            order = mdx.takeOpenWalk();
            if (!takeOrder(false))
                throw Error("index reconstruit incohérent");
        } catch (const Error&) {
            // No index we can write (full disk, a key too long for one): browse in memory.
            mdx.close();
            sortInMemory();
            return;
        }
    }
    useMdx = true;
}

bool Table::Impl::takeOrder(bool laterRecords) {
    if (laterRecords)
        std::erase_if(order, [this](std::uint32_t r) { return r > layout.recordCount; });
    if (order.size() != layout.recordCount)
        return false;
    // The labels spreadRanks(0, n, 0, kNoRank) gives, set in the one pass that finds a record
    // met twice: at a million cards each pass over the ranks is a million cache misses.
    rank.assign(order.size(), kNoRank);
    const std::uint64_t step = kNoRank / (order.size() + 1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t r = order[i];
        if (r == 0 || r > layout.recordCount || rank[r - 1] != kNoRank)
            return false;
        rank[r - 1] = step * (i + 1);
    }
    return true;
}

void Table::Impl::rebuildIndex() {
    std::vector<MdxEntry> entries;
    entries.reserve(layout.recordCount);
    for (std::uint32_t r = 1; r <= layout.recordCount; ++r)
        entries.push_back({std::string(keyOf(r)), r});
    // Refused before the table is marked: a link the rebuild would not write through.
    if (const std::string why =
            companionRefusal(mdxPath, Companion::Index, baseName(path), tag, MemoKind::DBase4);
        !why.empty())
        throw Error(why + " : l'index n'est pas reconstruit");
    dbf.lockForWrite();
    try {
        const IndexChangeGuard guard(dbf, memo);
        // In place: the dBase component may have the index open. Marked meanwhile, so that a
        // crash part-way has it rebuilt again.
        if (fileExists(mdxPath) && (layout.flags & 1))
            markTransaction(true);
        MdxIndex::build(mdxPath, baseName(path), layout.languageDriver, tag, defs[keyField].length,
                        std::move(entries), true);
        // The index now holds every complete record: the header announces them too, or a
        // reader that trusts the header would find keys of records it does not see.
        if (layout.headerCount != layout.recordCount) {
            dbf.write(
                1, headerCountBytes(layout.recordCount, layout.headerLength, layout.recordLength));
            layout.headerCount = layout.recordCount;
        }
        if (!(layout.flags & 1)) {
            layout.flags |= 1;
            writeFlags();
        }
        markTransaction(false);
    } catch (...) {
        dbf.unlock();
        throw;
    }
    dbf.unlock();
    openIndex(false);
}

void Table::Impl::sortInMemory() {
    order.resize(layout.recordCount);
    std::iota(order.begin(), order.end(), 1u);
    if (keyField >= 0)
        std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
            return coll.compare(keyOf(a), keyOf(b)) < 0;
        });
    rank.assign(order.size(), 0);
    spreadRanks(0, order.size(), 0, kNoRank);
}

void Table::Impl::closeFiles() {
    mdx.close();
    useMdx = false;
    memo.close();
    map.unmap();
    dbf.close();
    layout = DbfLayout{};
    defs.clear();
    order.clear();
    rank.clear();
    visible.clear();
    resetCaches();
    row.reset();
    state = TableState::Browse;
    buffer.clear();
    pendingMemo.clear();
    eof = bof = true;
}

void Table::Impl::catchUpWithDisk() {
    unsigned char h[kTransactionByte + 1];
    dbf.readExact(0, h, sizeof h);
    const std::uint32_t onDisk =
        recordsInSize(dbf.size(), layout.headerLength, layout.recordLength);
    // A set transaction byte under our lock: another instance died in the middle of a post.
    if (onDisk == layout.recordCount && !(h[kTransactionByte] != 0 && useMdx))
        return;
    // Another writer changed the table: read it again once it is done (the dBase component's
    // index may already hold a record its header does not count yet).
    const std::uint32_t keep = state == TableState::Browse ? currentRecno() : anchor;
    // The index is walked while the component starts no post: half a change of its own would
    // look like damage.
    const IndexChangeGuard guard(dbf, memo);
    readLayout();
    setUpOrder(true, true);
    invalidateView(keep);
}

void Table::Impl::writeHeaderCount(bool exact) {
    PeerRecordLock header(dbf, 0);
    // Never below what the file holds now (unless the table is being emptied): the dBase
    // component may have appended since we last counted (it writes its count under this same
    // lock), and a lower count would make it write its next card over its last one.
    const std::uint32_t count =
        exact ? layout.recordCount
              : std::max(layout.recordCount,
                         recordsInSize(dbf.size(), layout.headerLength, layout.recordLength));
    dbf.write(1, headerCountBytes(count, layout.headerLength, layout.recordLength));
    layout.headerCount = count;
    if ((layout.flags & 1) && !useMdx) {
        // An index we do not keep up to date must not be trusted by the next reader.
        layout.flags &= static_cast<std::uint8_t>(~1u);
        writeFlags();
    }
}

void Table::Impl::repairTail() {
    // Only for a header whose record length agrees with the fields: with another stride, bytes
    // past the count may be records we misread, not the remains of our own append.
    if (layout.recordLength != layout.headerRecordLength)
        return;
    // The records are counted by the size, so what lies past them is shorter than one record:
    // an append cut short. Cutting it (and putting the end-of-file mark back) loses no card.
    const std::uint64_t end =
        layout.headerLength + static_cast<std::uint64_t>(layout.recordCount) * layout.recordLength;
    const std::uint64_t size = dbf.size();
    bool cut = size > end + 1;
    if (size == end + 1) {
        unsigned char c = 0;
        dbf.readExact(end, &c, 1);
        cut = c != 0x1A;
    }
    if (cut) {
        dbf.truncate(end);
        dbf.write(end, "\x1A");
    }
    // The count follows the records, as the dBase component writes it at its own open.
    if (layout.headerCount != layout.recordCount) {
        dbf.write(1,
                  headerCountBytes(layout.recordCount, layout.headerLength, layout.recordLength));
        layout.headerCount = layout.recordCount;
    }
}

void Table::Impl::markTransaction(bool inProgress) {
    const std::uint8_t v = inProgress ? 1 : 0;
    if (layout.transaction == v)
        return;
    PeerRecordLock header(dbf, 0);
    dbf.write(kTransactionByte, std::string(1, static_cast<char>(v)));
    layout.transaction = v;
}

void Table::Impl::writeFlags() {
    PeerRecordLock header(dbf, 0);
    dbf.write(kFlagsByte, std::string(1, static_cast<char>(layout.flags)));
}

void Table::Impl::dropIndex(const std::string& why) {
    // The tree no longer matches the table: say so in the table so nobody trusts it, and
    // keep browsing in the order held in memory. The next open rebuilds it.
    mdx.close();
    useMdx = false;
    try {
        // Bit 0 first: once it is clear, the transaction byte no longer matters.
        layout.flags &= static_cast<std::uint8_t>(~1u);
        writeFlags();
        markTransaction(false);
    } catch (const Error&) {
    }
    throw Error("La fiche est enregistrée, mais l'index « " + mdxPath +
                " » n'a pas pu être mis à jour (" + why +
                ") ; il sera reconstruit à la prochaine ouverture");
}

// ---- Table

Table::Table() : d(std::make_unique<Impl>()) {}
Table::~Table() = default;

void Table::create(const std::string& dbfPath, const std::vector<FieldDef>& fields,
                   const std::string& indexField, std::uint8_t ldid) {
    if (fileExists(dbfPath))
        throw Error("Impossible de créer la table « " + dbfPath + " » : le fichier existe déjà");
    int key = -1;
    bool memoFields = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == indexField && fields[i].type == FieldType::Character)
            key = static_cast<int>(i);
        memoFields = memoFields || isMemoType(fields[i].type);
    }
    if (!indexField.empty() && key < 0)
        throw Error("Impossible de créer la table « " + dbfPath + " » : le champ d'index « " +
                    indexField + " » n'est pas un champ caractère de la table");
    std::string header = buildDbfHeader(fields, ldid, key >= 0, dbfPath);
    header.push_back('\x1A');
    // Claim the name first, so that a table created meanwhile by someone else is left alone.
    File f(dbfPath, File::Mode::CreateNew);
    try {
        if (memoFields)
            MemoFile::create(companionName(dbfPath, ".dbt"), baseName(dbfPath));
        if (key >= 0)
            MdxIndex::build(companionName(dbfPath, ".mdx"), baseName(dbfPath), ldid, indexField,
                            fields[static_cast<std::size_t>(key)].length, {});
        f.write(0, header);
        f.sync();
    } catch (...) {
        f.close();
        removeFile(dbfPath);
        throw;
    }
}

void Table::reindex(const std::string& dbfPath, const std::string& indexTag) {
    Impl d;
    d.path = dbfPath;
    d.tag = indexTag;
    d.dbf = File(dbfPath, File::Mode::ReadWrite);
    d.dbf.holdPresence();
    if (!d.dbf.tryPresenceExclusive())
        throw Error("La table « " + dbfPath +
                    " » est ouverte par un autre programme : impossible de reconstruire son index");
    WriteLock lock(d.dbf);
    d.readLayout();
    d.repairTail();
    if (d.layout.headerCount != d.layout.recordCount) {
        d.dbf.write(1, headerCountBytes(d.layout.recordCount, d.layout.headerLength,
                                        d.layout.recordLength));
        d.layout.headerCount = d.layout.recordCount;
    }
    for (std::size_t i = 0; i < d.layout.fields.size(); ++i) {
        d.defs.push_back(d.layout.fields[i].def);
        if (d.defs[i].name == indexTag && d.defs[i].type == FieldType::Character)
            d.keyField = static_cast<int>(i);
    }
    if (d.keyField < 0)
        throw Error("Impossible de reconstruire l'index de la table « " + dbfPath +
                    " » : elle n'a pas de champ caractère « " + indexTag + " »");
    d.mdxPath = findCompanion(dbfPath, ".mdx");
    if (d.mdxPath.empty())
        d.mdxPath = companionName(dbfPath, ".mdx");
    d.rebuildIndex(); // reopens the new file: its own checks run once more
    d.mdx.close();
    d.dbf.releasePresenceExclusive();
}

void Table::open(const std::string& dbfPath, const std::string& indexTag, Access access,
                 const std::string& listField) {
    if (d->isOpen())
        close();
    // The three files replaced as a set (a purge, a restore) and cut off after the commit.
    if (access == Access::ReadWrite)
        finishReplacement(dbfPath);
    else if (replacementPending(dbfPath))
        throw Error("Le remplacement des fichiers de la table « " + dbfPath +
                    " » a été interrompu : ouvrez-la en écriture (dans le programme, ou par "
                    "vorandel-admin repair) pour le terminer");
    try {
        d->load(dbfPath, indexTag, access, listField);
    } catch (...) {
        d->closeFiles();
        throw;
    }
    d->filterText.clear();
    d->filterField = -1;
    d->filtered = false;
    std::uint32_t firstLive = 0;
    d->checkNotShrunk();
    for (std::uint32_t r : d->order)
        if (d->record(r)[0] != '*') {
            firstLive = r;
            break;
        }
    d->invalidateView(firstLive);
}

void Table::close() {
    d->closeFiles();
}

bool Table::isOpen() const {
    return d->isOpen();
}
const std::string& Table::path() const {
    return d->path;
}

std::string Table::memoPath() const {
    return d->memo.isOpen() ? d->memo.path() : std::string();
}

std::string Table::indexPath() const {
    return d->useMdx ? d->mdxPath : std::string();
}

bool Table::isReadOnly() const {
    d->requireOpen();
    return !d->dbf.writable();
}

const std::string& Table::openNote() const {
    return d->openNote;
}

const std::vector<FieldDef>& Table::fields() const {
    d->requireOpen();
    return d->defs;
}

int Table::fieldIndex(std::string_view name) const {
    d->requireOpen();
    for (std::size_t i = 0; i < d->defs.size(); ++i) {
        const std::string& n = d->defs[i].name;
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

std::uint8_t Table::languageDriver() const {
    d->requireOpen();
    return d->layout.languageDriver;
}

std::uint32_t Table::physicalRecordCount() const {
    d->requireOpen();
    return d->layout.recordCount;
}

bool Table::canEncode(std::string_view utf8) const {
    d->requireOpen();
    return dbase::canEncode(d->cp, utf8);
}

} // namespace vorandel::dbase
