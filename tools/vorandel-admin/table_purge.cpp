/*
 * Rewrites a dBase table and its memo file without the records flagged as deleted, then swaps the
 * result in once it has been checked. Source reads the header, batches of records and memo blocks;
 * Writer buffers the output and patches the counts in at the end. purgeTable runs the steps in a
 * fixed order: exclusive hold, count of deleted records, backup, staged copy, index, check and
 * comparison, replacement. The old files keep their place until that last step, which lets
 * compareLiveCards read both sets.
 */
#include "table_purge.h"

#include "background_work.h"
#include "base/error.h"
#include "cardtable/card_schema.h"
#include "check_internal.h"
#include "dbase/file_io.h"
#include "dbase/table.h"
#include "dbase/table_hold.h"
#include "dbase/table_replace.h"
#include "table_check.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace {

constexpr std::size_t kFlush = std::size_t(4) << 20;

using detail::le16;
using detail::le32;

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The table as the purge reads it: header, memo fields, memo file.
struct Source {
    dbase::File dbf;
    dbase::File dbt;
    std::string header;
    std::uint32_t records = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<std::pair<int, int>> memoFields; // offset in the record, length
    bool dBase3Memo = false;
    std::uint32_t blockSize = 512;
    std::uint64_t dbtSize = 0;

    explicit Source(const std::string& dbfPath) : dbf(dbfPath, dbase::File::Mode::Read) {
        unsigned char h[32];
        dbf.readExact(0, h, sizeof h);
        records = le32(h + 4);
        headerLength = le16(h + 8);
        recordLength = le16(h + 10);
        header.resize(headerLength);
        dbf.readExact(0, header.data(), headerLength);
        dBase3Memo = h[0] == 0x83;
        // Byte 0 of a record is its deletion flag, so fields start at offset 1: a first field of
        // 20 bytes puts the second at 21.
        int offset = 1;
        // Descriptors are 32 bytes each, follow the 32-byte fixed part and end at a 0x0D byte or
        // at the end of the header. The length is read as unsigned so that 200 does not become -56
        // where char is signed.
        for (std::size_t at = 32; at + 32 <= header.size() && header[at] != '\x0D'; at += 32) {
            const char type = header[at + 11];
            const int len = static_cast<unsigned char>(header[at + 16]);
            if (type == 'M' || type == 'B' || type == 'G') {
                // Ten characters hold any 32-bit block number (4294967295 has ten digits), which
                // putPointer counts on when it pads.
                if (len != 10)
                    throw Error("La table « " + dbfPath +
                                " » a des mémos d'un format que la purge ne connaît pas");
                memoFields.emplace_back(offset, len);
            }
            offset += len;
        }
        if (memoFields.empty())
            return;
        const std::string memoPath = companionFile(dbfPath, "dbt");
        if (memoPath.empty())
            throw Error("Le fichier mémo de la table « " + dbfPath + " » est introuvable");
        dbt = dbase::File(memoPath, dbase::File::Mode::Read);
        dbtSize = dbt.size();
        unsigned char mh[22];
        dbt.readExact(0, mh, sizeof mh);
        if (!dBase3Memo && le16(mh + 20) != 0)
            blockSize = le16(mh + 20);
    }

    // Record numbers start at 1: with a header of 200 bytes and records of 50, record 3 begins at
    // 200 + 2 * 50 = 300. The product is 64-bit so that it does not wrap on a large table.
    void readRecords(std::uint32_t first, std::uint32_t count, std::string& out) const {
        out.resize(std::size_t(count) * recordLength);
        dbf.readExact(headerLength + std::uint64_t(first - 1) * recordLength, out.data(),
                      out.size());
    }

    // The blocks of one memo, whole (header, text and the padding of its last block).
    std::string memoRun(std::uint32_t block) const {
        const std::uint64_t at = std::uint64_t(block) * blockSize;
        std::uint64_t length = 0;
        if (!dBase3Memo) {
            unsigned char head[8];
            dbt.readExact(at, head, sizeof head);
            // The stored length counts the 8 bytes of the memo's own header, so it is measured
            // from the start of the block.
            length = le32(head + 4);
        } else {
            std::string text;
            // A dBase III memo stores no length and ends with two 0x1A bytes. The search covers
            // all the text gathered so far, because the pair may straddle two blocks. A short read
            // means the end of the file, and the memo then ends there too.
            for (std::uint64_t pos = at;; pos += blockSize) {
                std::string chunk(blockSize, '\0');
                chunk.resize(dbt.readSome(pos, chunk.data(), chunk.size()));
                text += chunk;
                const auto end = text.find("\x1A\x1A");
                if (end != std::string::npos || chunk.size() < blockSize) {
                    length = end == std::string::npos ? text.size() : end + 2;
                    break;
                }
            }
        }
        // Rounded up to whole blocks: 600 bytes in blocks of 512 give (600 + 511) / 512 = 2
        // blocks, or 1024 bytes. If the file ends before the padding of its last block does, the
        // missing part is filled with zeros. The numbering in writePurgedSet depends on runs being
        // whole blocks.
        const std::uint64_t bytes = (length + blockSize - 1) / blockSize * blockSize;
        std::string run(static_cast<std::size_t>(std::min(bytes, dbtSize - at)), '\0');
        dbt.readExact(at, run.data(), run.size());
        run.resize(static_cast<std::size_t>(bytes), '\0');
        return run;
    }
};

// Three outcomes: a block number, 0 for a field without a memo (blanks, NULs or zeros), and
// nullopt when a character is neither a digit nor padding. Block 0 is the memo file's header, so 0
// cannot be confused with a real memo.
std::optional<std::uint32_t> pointerOf(const char* p, int len) {
    std::uint64_t v = 0;
    bool digits = false;
    for (int i = 0; i < len; ++i) {
        if (p[i] == ' ' || p[i] == '\0')
            continue;
        if (p[i] < '0' || p[i] > '9')
            return std::nullopt;
        v = v * 10 + std::uint64_t(p[i] - '0');
        digits = true;
    }
    if (!digits || v == 0)
        return 0;
    return static_cast<std::uint32_t>(v);
}

// The new block number in the old pointer's own form: blank- or zero-padded to its width.
void putPointer(char* p, int len, std::uint32_t block) {
    // The first character decides the padding: 0000000012 renumbered to 7 becomes 0000000007,
    // while a blank-padded 12 becomes nine blanks and a 7.
    const bool zeros = p[0] == '0';
    std::string digits = std::to_string(block);
    const std::string pad(static_cast<std::size_t>(len) - digits.size(), zeros ? '0' : ' ');
    std::memcpy(p, (pad + digits).data(), static_cast<std::size_t>(len));
}

// Appends to a new file through a buffer; at_ is the file offset where the buffered bytes will
// land. Destruction does not flush, so finish() has to be called or the tail of the file is lost.
class Writer {
public:
    explicit Writer(const std::string& path) : f_(path, dbase::File::Mode::CreateNew) {}
    void add(std::string_view bytes) {
        buf_.append(bytes);
        if (buf_.size() >= kFlush)
            flush();
    }
    void flush() {
        f_.write(at_, buf_);
        at_ += buf_.size();
        buf_.clear();
    }
    void patch(std::uint64_t at, std::string_view bytes) {
        // Buffered bytes go out first, so that the range being overwritten is already in the file.
        // at_ is not moved by the patch, so later additions still go to the end.
        flush();
        f_.write(at, bytes);
    }
    void finish() {
        flush();
        f_.sync();
    }
    std::uint64_t size() const { return at_ + buf_.size(); }

private:
    dbase::File f_;
    std::string buf_;
    std::uint64_t at_ = 0;
};

constexpr std::uint32_t kRecordsPerRead = 2048;

} // namespace

void writePurgedSet(const std::string& dbfPath, const std::string& toDbf,
                    const std::string& toDbt) {
    const Source src(dbfPath);
    std::optional<Writer> memo;
    std::uint32_t nextBlock = 0;
    if (!src.memoFields.empty()) {
        memo.emplace(toDbt);
        // The old header block as it was (block size, name...), its next free block set last.
        std::string head(src.blockSize, '\0');
        head.resize(src.dbt.readSome(0, head.data(), head.size()));
        head.resize(src.blockSize, '\0');
        memo->add(head);
        nextBlock = 1;
    }
    Writer table(toDbf);
    table.add(src.header);
    std::map<std::uint32_t, std::uint32_t> moved; // old block -> new (a memo shared stays shared)
    std::uint32_t live = 0;
    std::string chunk;
    for (std::uint32_t first = 1; first <= src.records; first += kRecordsPerRead) {
        const std::uint32_t n = std::min(kRecordsPerRead, src.records - first + 1);
        src.readRecords(first, n, chunk);
        for (std::uint32_t i = 0; i < n; ++i) {
            char* rec = chunk.data() + std::size_t(i) * src.recordLength;
            // Skipped before its memo fields are looked at, so memos that only deleted records
            // refer to are not copied, and an unreadable pointer in a deleted record does not stop
            // the purge.
            if (rec[0] == '*')
                continue;
            for (const auto& [offset, len] : src.memoFields) {
                const std::optional<std::uint32_t> old = pointerOf(rec + offset, len);
                if (!old)
                    throw Error("La fiche " + std::to_string(first + i) +
                                " a une référence de mémo illisible : lancez check");
                if (*old == 0)
                    continue;
                auto it = moved.find(*old);
                if (it == moved.end()) {
                    const std::string run = src.memoRun(*old);
                    // The new number is recorded before nextBlock moves on. With blocks of 512, a
                    // run of 1024 bytes placed at block 1 makes the next memo start at block 3,
                    // which keeps block number times block size equal to the file offset.
                    it = moved.emplace(*old, nextBlock).first;
                    memo->add(run);
                    nextBlock += static_cast<std::uint32_t>(run.size() / src.blockSize);
                }
                putPointer(rec + offset, len, it->second);
            }
            table.add({rec, src.recordLength});
            ++live;
        }
    }
    table.add("\x1A");
    // The header as it was but for the count, and no post in progress.
    unsigned char count[4];
    put32(count, live);
    table.patch(4, {reinterpret_cast<const char*>(count), 4});
    // The explicit length is needed: a view built from the literal alone would stop at the NUL and
    // write nothing.
    table.patch(14, std::string_view("\0", 1));
    table.finish();
    if (memo) {
        unsigned char next[4];
        put32(next, nextBlock);
        memo->patch(0, {reinterpret_cast<const char*>(next), 4});
        memo->finish();
    }
}

std::string compareLiveCards(const std::string& fromDbf, const std::string& toDbf) {
    const Source a(fromDbf);
    const Source b(toDbf);
    // The first 32 bytes are left out because the record count in them differs by design. From
    // there on the headers must match exactly, which makes the field offsets of a valid for b as
    // well.
    if (a.header.size() != b.header.size() || a.recordLength != b.recordLength ||
        a.header.compare(32, std::string::npos, b.header, 32, std::string::npos) != 0)
        return "les en-têtes diffèrent";
    // The stretches of a record outside its memo pointers.
    std::vector<std::pair<std::size_t, std::size_t>> plain;
    // A memo field of 10 bytes at offset 50 in a record of 80 gives the stretches (0, 50) and (60,
    // 20). The first stretch includes the deletion flag, so a record marked deleted in b counts as
    // a difference.
    std::size_t from = 0;
    for (const auto& [offset, len] : a.memoFields) {
        plain.emplace_back(from, std::size_t(offset) - from);
        from = std::size_t(offset + len);
    }
    plain.emplace_back(from, a.recordLength - from);
    std::string ca, cb;
    std::uint32_t rb = 1;     // next record of b
    std::uint32_t bFirst = 0; // first record held in cb
    std::uint32_t bCount = 0;
    for (std::uint32_t first = 1; first <= a.records; first += kRecordsPerRead) {
        const std::uint32_t n = std::min(kRecordsPerRead, a.records - first + 1);
        a.readRecords(first, n, ca);
        for (std::uint32_t i = 0; i < n; ++i) {
            const char* ra = ca.data() + std::size_t(i) * a.recordLength;
            if (ra[0] == '*')
                continue;
            if (rb > b.records)
                return "la fiche " + std::to_string(first + i) + " manque";
            if (rb >= bFirst + bCount) {
                bFirst = rb;
                bCount = std::min(kRecordsPerRead, b.records - rb + 1);
                b.readRecords(bFirst, bCount, cb);
            }
            const char* rbp = cb.data() + std::size_t(rb - bFirst) * b.recordLength;
            for (const auto& [at, len] : plain)
                if (std::memcmp(ra + at, rbp + at, len) != 0)
                    return "la fiche " + std::to_string(first + i) + " diffère";
            for (const auto& [offset, len] : a.memoFields) {
                const auto pa = pointerOf(ra + offset, len);
                const auto pb = pointerOf(rbp + offset, len);
                // Renumbering changes the pointers, so the blocks behind them are compared
                // instead. Either both fields are empty or neither is, and zero is tested first so
                // that the header block is not read as a memo.
                if (!pa || !pb || (*pa == 0) != (*pb == 0) ||
                    (*pa != 0 && a.memoRun(*pa) != b.memoRun(*pb)))
                    return "un mémo de la fiche " + std::to_string(first + i) + " diffère";
            }
            ++rb;
        }
    }
    if (rb - 1 != b.records)
        return "la nouvelle table a des fiches en trop";
    return {};
}

namespace {

std::uint32_t deletedCards(const std::string& dbfPath) {
    const Source src(dbfPath);
    std::uint32_t deleted = 0;
    std::string chunk;
    for (std::uint32_t first = 1; first <= src.records; first += kRecordsPerRead) {
        const std::uint32_t n = std::min(kRecordsPerRead, src.records - first + 1);
        src.readRecords(first, n, chunk);
        for (std::uint32_t i = 0; i < n; ++i)
            deleted += chunk[std::size_t(i) * src.recordLength] == '*';
    }
    return deleted;
}

} // namespace

PurgeResult purgeTable(const std::string& dbfPath, const std::string& keepDir,
                       const BackupOptions& options) {
    PurgeResult result;
    dbase::finishReplacement(dbfPath);
    // The hold spans everything from the count to the replacement, so that the set backed up,
    // copied and compared is the same one.
    dbase::TableHold hold(dbfPath, dbase::TableHold::Kind::Exclusive);
    const std::vector<TableFile> files = tableFiles(dbfPath);
    for (const TableFile& f : files)
        result.bytesBefore += fileSize(f.source);
    result.bytesAfter = result.bytesBefore;
    if (deletedCards(dbfPath) == 0)
        return result;

    // The old set backed up and checked at once (the same check the backup makes); a table
    // that fails it is neither purged nor backed up.
    BackupOptions keep = options;
    keep.inconsistent = "La table « " + dbfPath +
                        " » est incohérente : elle n'est pas purgée (lancez check, puis repair)";
    const BackupInfo kept = backupTable(dbfPath, keepDir, keep, &hold);
    result.keptAs = kept.folder;
    // These counts come from the backup's check rather than from the copy, which gives the new set
    // an independent figure to be measured against below.
    result.kept = kept.check.records - kept.check.deleted;
    result.removed = kept.check.deleted;

    const std::string staging = dbase::prepareStaging(dbfPath);
    const std::string dbfName = fs::path(dbfPath).filename().string();
    const std::string dbtName = targetName(dbfPath, "vorandel.dbt");
    const std::string mdxName = targetName(dbfPath, "vorandel.mdx");
    const std::string newDbf = (fs::path(staging) / dbfName).string();
    const std::string newDbt = (fs::path(staging) / dbtName).string();
    writePurgedSet(dbfPath, newDbf, newDbt);
    // Index entries refer to records by number, and dropping records has shifted those numbers, so
    // the old index cannot be carried over.
    dbase::Table::reindex(newDbf, vorandel::cardIndexTag);
    // The index takes the name of the one it replaces, whatever case the engine gave it.
    const std::string built = dbase::findCompanion(newDbf, ".mdx");
    const std::string newMdx = (fs::path(staging) / mdxName).string();
    if (!built.empty() && built != newMdx)
        dbase::renameFile(built, newMdx);

    // The new set checked on a second thread while its cards are compared with the old ones.
    CheckResult after;
    // The thread fills after by reference, so it is read only once join has returned. Being
    // declared first, after also outlives the checker.
    Background checker([&] { after = checkTable(newDbf); });
    const std::string diff = compareLiveCards(dbfPath, newDbf);
    checker.join();
    if (!after.consistent() || after.deleted != 0 || after.records != result.kept)
        throw Error("La table purgée n'a pas passé la vérification : la table n'est pas "
                    "modifiée");
    if (!diff.empty())
        throw Error("La table purgée ne correspond pas à l'ancienne (" + diff +
                    ") : la table n'est pas modifiée");
    std::vector<std::string> names{dbfName};
    if (dbase::fileExists(newDbt))
        names.push_back(dbtName);
    if (dbase::fileExists(newMdx))
        names.push_back(mdxName);
    // Both checks lie above this call, so a failure there throws while the old files are still in
    // place.
    dbase::replaceTableFiles(dbfPath, names);
    hold.retire();
    result.bytesAfter = 0;
    for (const TableFile& f : tableFiles(dbfPath))
        result.bytesAfter += fileSize(f.source);
    return result;
}

} // namespace vorandel::admin
