// The hold of a table's files for a whole-file copy or replacement.

#include "table_hold.h"

#include "file_io.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace vorandel::dbase {

namespace {

constexpr std::uint64_t kMemoHeaderBlock = 512;
constexpr int kTries = 500; // 10 ms apart: five seconds for the component's post to end

[[noreturn]] void busy(const std::string& path) {
    throw Error("La table « " + path +
                " » est en cours de modification par un autre programme : réessayez");
}

} // namespace

struct TableHold::Impl {
    File dbf;
    File memo;
    Kind kind = Kind::Read;
    bool writeLock = false;
    bool header = false;
    bool memoBlock = false;
    bool onlyName = false; // the table file has no other link (a snapshot's hard link)

    void release() {
        if (memoBlock)
            memo.unlockRange(0, kMemoHeaderBlock);
        if (header)
            kind == Kind::Read ? dbf.unlockPeerHeaderShared() : dbf.unlockPeerRecord(0);
        memoBlock = header = false;
    }
};

TableHold::TableHold(const std::string& dbfPath, Kind kind) : d(std::make_unique<Impl>()) {
    d->kind = kind;
    const std::string dbt = findCompanion(dbfPath, ".dbt");
    if (kind == Kind::Read) {
        d->dbf = File(dbfPath, File::Mode::Read);
        if (!dbt.empty() && fileExists(dbt))
            d->memo = File(dbt, File::Mode::Read);
        d->dbf.lockForRead();
        d->writeLock = true;
        // All three at once or none: the component may be half-way through a post that waits
        // for the memo header block or the header we would otherwise keep.
        for (int attempt = 0;; ++attempt) {
            d->memoBlock = d->memo.isOpen() && d->memo.tryLockRangeShared(0, kMemoHeaderBlock);
            const bool memoOk = !d->memo.isOpen() || d->memoBlock;
            d->header = memoOk && d->dbf.tryLockPeerHeaderShared();
            if (d->header && d->dbf.peersIdle())
                return;
            d->release();
            if (attempt + 1 >= kTries) {
                d->dbf.unlockForRead();
                busy(dbfPath);
            }
            File::pause();
        }
    }
    d->dbf = File(dbfPath, File::Mode::ReadWrite);
    d->dbf.holdPresence();
    if (!d->dbf.tryPresenceExclusive() || !d->dbf.peersIdle())
        throw Error("La table « " + dbfPath +
                    " » est ouverte par un autre programme : fermez-le puis réessayez");
    d->dbf.lockForWrite();
    d->writeLock = true;
    if (!dbt.empty() && fileExists(dbt)) {
        d->memo = File(dbt, File::Mode::ReadWrite);
        d->memo.lockRange(0, kMemoHeaderBlock);
        d->memoBlock = true;
    }
    d->dbf.lockPeerRecord(0);
    d->header = true;
    std::error_code ec;
    d->onlyName = std::filesystem::hard_link_count(dbfPath, ec) == 1 && !ec;
}

TableHold::~TableHold() {
    d->release();
    if (d->writeLock)
        d->kind == Kind::Read ? d->dbf.unlockForRead() : d->dbf.unlock();
}

void TableHold::retire() {
    // Never a file that another name still shows (a snapshot made with hard links).
    if (d->kind == Kind::Exclusive && d->onlyName)
        d->dbf.truncate(0);
}

} // namespace vorandel::dbase
