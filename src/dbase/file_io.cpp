/*
 * Wraps an os::Device in a File that reads, writes and locks, turning failed opens, reads and
 * writes into French Errors that name the path, and adds mappings and path helpers. Two families
 * of locks share each file: one for instances of this program, on bytes far past the data, and one
 * on the bytes the dBase component uses, taken on both of its bases or on neither. lockDepth_ and
 * headerDepth_ count nested holds, so only the outermost release reaches the device. Closing the
 * device drops all locks, so both counters then go back to zero.
 */
#include "file_io.h"

#include "base/error.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace vorandel::dbase {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
    throw Error(what + " « " + path + " » : " + os::errorText(err));
}

[[noreturn]] void failCreate(const std::string& path, int err) {
    throw Error("Impossible de créer le fichier « " + path +
                " » : " + creationFailure(folderOf(path), err));
}

} // namespace

std::string creationFailure(const std::string& folder, int err) {
    // Most often the folder cannot be written (a read-only home or data folder), which the
    // bare "accès refusé" does not tell.
    if (os::isReadOnlyMedium(err))
        return "le dossier « " + folder + " » est sur un support en lecture seule";
    // The folder is blamed only if it exists and really cannot be written; otherwise the access
    // error has another cause and keeps the system's wording.
    if (os::isAccessDenied(err) && os::entryKind(folder) == os::EntryKind::Directory &&
        !os::canWrite(folder))
        return "le dossier « " + folder + " » est en lecture seule (accès refusé)";
    return os::errorText(err);
}

namespace {

// Locks among instances of our own program, on bytes far past any data, so that they never
// block a reader or another program.
constexpr std::uint64_t kWriteLockByte = std::uint64_t(1) << 38;
// A separate byte, so that showing presence never conflicts with the write lock next to it.
constexpr std::uint64_t kPresenceByte = kWriteLockByte + 1;

// The dBase component's own locks: one byte per record r at base - r (r = 0 is the header), the
// whole table from base - 1e9. Its Unix base, and the one of Windows workstations (seen through
// a share that maps their locks).
constexpr std::uint64_t kPeerBases[] = {0x7FFFFFFFu, 0xEFFFFFFEu};
// Record 5 is thus locked at 2147483642 on the first base and at 4026531833 on the second.
constexpr std::uint64_t kPeerRecords = 1000000000u;

// The component holds its bytes for the length of its own post (or of an edit there): try again
// for a while rather than wait without end.
constexpr int kPeerTries = 1000;
// With kPeerTries, a caller waits about ten seconds before the busy error.
constexpr auto kPeerPause = std::chrono::milliseconds(10);

// All or nothing, without waiting: when the second base is refused, the first is given back, so a
// failed try leaves no lock behind. below is the distance under each base: the record number, or 0
// for the header.
bool lockOnBothBases(os::Device& d, std::uint64_t below, std::uint64_t length) {
    std::size_t held = 0;
    for (const std::uint64_t base : kPeerBases) {
        if (!d.lock(os::LockKind::Exclusive, base - below, length, false))
            break;
        ++held;
    }
    if (held == std::size(kPeerBases))
        return true;
    for (std::size_t i = 0; i < held; ++i)
        d.unlock(kPeerBases[i] - below, length);
    return false;
}

void unlockOnBothBases(os::Device& d, std::uint64_t below, std::uint64_t length) {
    for (const std::uint64_t base : kPeerBases)
        d.unlock(base - below, length);
}

[[noreturn]] void throwBusy(const std::string& path) {
    throw Error("Le fichier « " + path +
                " » est en cours de modification par un autre programme : réessayez");
}

} // namespace

// The entry kind is tested before the error code, so that a folder gets its own message whatever
// the open returned. A failed creation is explained by the state of its folder. device_ is set
// only once all checks have passed.
File::File(const std::string& path, Mode mode) : path_(path) {
    const os::OpenMode m = mode == Mode::Read        ? os::OpenMode::Read
                           : mode == Mode::ReadWrite ? os::OpenMode::ReadWrite
                                                     : os::OpenMode::CreateNew;
    os::EntryKind kind = os::EntryKind::Missing;
    std::unique_ptr<os::Device> device;
    const int err = os::openDevice(path, m, device, kind);
    if (kind == os::EntryKind::Directory)
        fail("Impossible d'ouvrir le fichier", path, os::errorFolder());
    if (err != 0 && mode == Mode::CreateNew)
        failCreate(path, err);
    if (err != 0)
        fail("Impossible d'ouvrir le fichier", path, err);
    if (kind != os::EntryKind::Regular)
        throw Error("Impossible d'ouvrir le fichier « " + path +
                    " » : ce n'est pas un fichier ordinaire");
    device_ = std::move(device);
    writable_ = mode != Mode::Read;
}

// Takes over a device that is already open; the caller vouches for its kind and for writable.
File::File(std::unique_ptr<os::Device> device, const std::string& path, bool writable)
    : device_(std::move(device)), writable_(writable), path_(path) {}

File::~File() {
    close();
}

// Locks belong to the device, so their counters move with it. The source is zeroed, which makes a
// later unlock on it do nothing.
File::File(File&& o) noexcept
    : device_(std::move(o.device_)), writable_(o.writable_), lockDepth_(o.lockDepth_),
      headerDepth_(o.headerDepth_), path_(std::move(o.path_)) {
    o.lockDepth_ = 0;
    o.headerDepth_ = 0;
}

File& File::operator=(File&& o) noexcept {
    if (this != &o) {
        // The old device goes first, with its locks, before the counters are overwritten.
        close();
        device_ = std::move(o.device_);
        writable_ = o.writable_;
        lockDepth_ = o.lockDepth_;
        headerDepth_ = o.headerDepth_;
        path_ = std::move(o.path_);
        o.lockDepth_ = 0;
        o.headerDepth_ = 0;
    }
    return *this;
}

void File::close() {
    device_.reset(); // closing lets every lock of this file go
    lockDepth_ = 0;
    headerDepth_ = 0;
}

std::uint64_t File::size() const {
    std::uint64_t n = 0;
    if (const int err = device_->size(n))
        fail("Impossible de lire le fichier", path_, err);
    return n;
}

// The device may return less than asked, so reading goes on until n bytes or the end of the file.
// A short result therefore means the end was reached; errors throw.
std::size_t File::readSome(std::uint64_t offset, void* buf, std::size_t n) const {
    std::size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
        std::size_t got = 0;
        if (const int err = device_->readAt(offset + done, p + done, n - done, got))
            fail("Impossible de lire le fichier", path_, err);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void File::readExact(std::uint64_t offset, void* buf, std::size_t n) const {
    if (readSome(offset, buf, n) != n)
        throw Error("Le fichier « " + path_ + " » est tronqué");
}

// Repeats after partial writes. If a later piece fails, the earlier ones stay in the file.
void File::write(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t put = 0;
        if (const int err =
                device_->writeAt(offset + done, bytes.data() + done, bytes.size() - done, put))
            fail("Impossible d'écrire dans le fichier", path_, err);
        done += put;
    }
}

// Tells whether path still leads to the file held open. It turns false once that file has been
// renamed away, removed or replaced by another, while this handle goes on using the old one.
bool File::standsAt(const std::string& path) const {
    os::FileId mine;
    if (device_->identity(mine) != 0)
        return true; // cannot tell: writes go on as they always did
    os::FileId there;
    return os::identityOf(path, there) == 0 && there == mine;
}

void File::truncate(std::uint64_t size) {
    if (const int err = device_->truncate(size))
        fail("Impossible d'écrire dans le fichier", path_, err);
}

void File::sync() {
    if (const int err = device_->syncData())
        fail("Impossible d'écrire dans le fichier", path_, err);
}

void File::lockForWrite() {
    // Only the first of nested calls takes the lock, and it waits for it; the others just count.
    // Each call needs its own unlock.
    if (lockDepth_++ == 0)
        device_->lock(os::LockKind::Exclusive, kWriteLockByte, 1, true);
}

void File::unlock() {
    // One lock per open file: only the outermost holder may let it go.
    if (lockDepth_ > 0 && --lockDepth_ == 0)
        device_->unlock(kWriteLockByte, 1);
}

// The range asked about starts at base - 1e9 and is one byte longer than that distance, so that it
// also covers the header's byte, at the base itself.
bool File::peersIdle() {
    // Asked, not taken: held even for a moment, the range would make the component skip the
    // record numbers it believes another writer is appending (and leave holes in the table).
    for (const std::uint64_t base : kPeerBases)
        if (device_->lockedElsewhere(base - kPeerRecords, kPeerRecords + 1))
            return false;
    return true;
}

// Gives up after 200 looks, about two seconds, and returns false instead of throwing. A true
// result holds only for the moment of the look, as nothing is locked.
bool File::waitPeersIdle() {
    constexpr int kIdleTries = 200;
    for (int attempt = 0; !peersIdle(); ++attempt) {
        if (attempt + 1 >= kIdleTries)
            return false;
        std::this_thread::sleep_for(kPeerPause);
    }
    return true;
}

// Tries once. Only record 0, the header, is counted; other records do not nest, so each should be
// locked once and unlocked once.
bool File::tryLockPeerRecord(std::uint32_t recno) {
    // The header's byte nests: a write of the header inside a repair that holds it.
    if (recno == 0 && headerDepth_ > 0) {
        ++headerDepth_;
        return true;
    }
    if (!lockOnBothBases(*device_, recno, 1))
        return false;
    if (recno == 0)
        headerDepth_ = 1;
    return true;
}

// Retries for about ten seconds, then throws the busy error. On return the lock is held and must
// be released with unlockPeerRecord.
void File::lockPeerRecord(std::uint32_t recno) {
    for (int attempt = 0; !tryLockPeerRecord(recno); ++attempt) {
        if (attempt + 1 >= kPeerTries)
            throwBusy(path_);
        std::this_thread::sleep_for(kPeerPause);
    }
}

void File::unlockPeerRecord(std::uint32_t recno) {
    // Inner holders only lower the count; the header's bytes are released when the outermost one
    // leaves.
    if (recno == 0 && headerDepth_ > 1) {
        --headerDepth_;
        return;
    }
    if (recno == 0)
        headerDepth_ = 0;
    unlockOnBothBases(*device_, recno, 1);
}

void File::pause() {
    std::this_thread::sleep_for(kPeerPause);
}

// Exact bytes, with no base added and no count kept. It retries as lockPeerRecord does, and the
// same start and length must go to unlockRange.
void File::lockRange(std::uint64_t start, std::uint64_t length) {
    for (int attempt = 0; !device_->lock(os::LockKind::Exclusive, start, length, false);
         ++attempt) {
        if (attempt + 1 >= kPeerTries)
            throwBusy(path_);
        std::this_thread::sleep_for(kPeerPause);
    }
}

void File::unlockRange(std::uint64_t start, std::uint64_t length) {
    device_->unlock(start, length);
}

// Shares the byte that lockForWrite takes exclusively: readers can overlap, but a writer waits for
// them and they for it. This hold is not counted in lockDepth_, so keep it apart from a write lock
// on the same File.
void File::lockForRead() {
    device_->lock(os::LockKind::Shared, kWriteLockByte, 1, true);
}

void File::unlockForRead() {
    device_->unlock(kWriteLockByte, 1);
}

// The header's byte lies at the base itself. As with lockOnBothBases, a refusal on the second base
// gives the first back. headerDepth_ is left alone, so release with unlockPeerHeaderShared, not
// unlockPeerRecord.
bool File::tryLockPeerHeaderShared() {
    std::size_t held = 0;
    for (const std::uint64_t base : kPeerBases) {
        if (!device_->lock(os::LockKind::Shared, base, 1, false))
            break;
        ++held;
    }
    if (held == std::size(kPeerBases))
        return true;
    for (std::size_t i = 0; i < held; ++i)
        device_->unlock(kPeerBases[i], 1);
    return false;
}

void File::unlockPeerHeaderShared() {
    unlockOnBothBases(*device_, 0, 1);
}

// A single attempt; a range obtained here is released with unlockRange.
bool File::tryLockRangeShared(std::uint64_t start, std::uint64_t length) {
    return device_->lock(os::LockKind::Shared, start, length, false);
}

// Each instance keeps a shared lock here for as long as it has the file open, so
// tryPresenceExclusive succeeds only when no other holder is left.
void File::holdPresence() {
    device_->lock(os::LockKind::Shared, kPresenceByte, 1, false);
}
bool File::tryPresenceExclusive() {
    return device_->lock(os::LockKind::Exclusive, kPresenceByte, 1, false);
}
// Goes back to the shared lock rather than unlocking, so that this instance still counts as
// present.
void File::releasePresenceExclusive() {
    device_->lock(os::LockKind::Shared, kPresenceByte, 1, false);
}

Mapping::~Mapping() {
    unmap();
}

// Drops the previous mapping first. A length of 0 leaves the mapping empty without an error, and a
// failure throws before any member is set. The device is only pointed to, so it must stay open
// until unmap has run.
void Mapping::map(const File& f, std::uint64_t length) {
    unmap();
    if (length == 0)
        return;
    int err = 0;
    const unsigned char* p = f.device().map(length, err);
    if (!p)
        fail("Impossible de lire le fichier", f.path(), err);
    device_ = &f.device();
    data_ = p;
    size_ = length;
}

void Mapping::unmap() {
    if (data_) {
        device_->unmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
        device_ = nullptr;
    }
}

// The length is cut to what is mapped; without a mapping this does nothing.
void Mapping::prefetch(std::uint64_t length) const {
    if (data_)
        device_->prefetch(data_, std::min(length, size_));
}

bool canWrite(const std::string& path) {
    return os::canWrite(path);
}

// Read mode is chosen only for an entry that exists and cannot be written; a missing one is tried
// in ReadWrite mode.
File openPreferWrite(const std::string& path) {
    const bool writable = os::canWrite(path) || os::entryKind(path) == os::EntryKind::Missing;
    return File(path, writable ? File::Mode::ReadWrite : File::Mode::Read);
}

bool fileExists(const std::string& path) {
    return os::entryKind(path) == os::EntryKind::Regular;
}

bool entryExists(const std::string& path) {
    return os::entryKind(path) != os::EntryKind::Missing;
}

void renameFile(const std::string& from, const std::string& to) {
    if (const int err = os::renameEntry(from, to))
        fail("Impossible de renommer le fichier", from, err);
    // The rename changes the folder, not the file's data, so it is the folder that is synced to
    // make the new name last.
    os::syncFolderOf(to);
}

void removeFile(const std::string& path) {
    os::removeEntry(path);
}

std::tm today() {
    return os::localNow();
}

void headerDateBytes(const std::tm& date, unsigned char out[3]) {
    // The year is one byte counted from 1900, so 1900 to 2155 fit. A date outside becomes the
    // nearest whole one, 1 January 1900 or 31 December 2155, never a mix. 5 March 2024 gives 124,
    // 3, 5.
    const bool before = date.tm_year<0, after = date.tm_year> 255;
    out[0] = static_cast<unsigned char>(before ? 0 : after ? 255 : date.tm_year);
    out[1] = static_cast<unsigned char>(before ? 1 : after ? 12 : date.tm_mon + 1);
    out[2] = static_cast<unsigned char>(before ? 1 : after ? 31 : date.tm_mday);
}

std::string folderOf(const std::string& path) {
    const fs::path p(path);
    // A bare file name has no parent, and "." stands in so that the result can be opened or
    // resolved.
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // Works byte by byte; the unsigned values are needed because tolower is undefined for
        // negative ones other than EOF.
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

namespace {

// True for .DBF; false for .dbf, for .Dbf, and for an extension without letters.
bool extensionIsUpper(const std::string& path) {
    const fs::path p(path);
    const std::string ext = p.extension().string();
    bool anyUpper = false;
    for (char c : ext) {
        if (c >= 'a' && c <= 'z')
            return false;
        anyUpper = anyUpper || (c >= 'A' && c <= 'Z');
    }
    return anyUpper;
}

std::string withCase(std::string_view ext, bool upper) {
    std::string e(ext);
    for (char& c : e)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return e;
}

} // namespace

std::string companionName(const std::string& path, std::string_view ext) {
    fs::path p(path);
    p.replace_extension(withCase(ext, extensionIsUpper(path)));
    return p.string();
}

std::string findCompanion(const std::string& path, std::string_view ext) {
    // Whatever the entry is: opening it then says what is wrong with it (a folder, a FIFO).
    const std::string preferred = companionName(path, ext);
    if (entryExists(preferred))
        return preferred;
    const fs::path p(path);
    const std::string stem = p.stem().string();
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    // Falls back to a scan for extensions in another case, such as t.Mdx beside t.dbf. The stem
    // must match exactly, and ext must include its dot, as extension() does. A folder that cannot
    // be read ends the loop and gives an empty result, like no match.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path q = it->path();
        if (q.stem().string() == stem && q.has_extension() &&
            equalsIgnoreCase(q.extension().string(), ext))
            return q.string();
    }
    return {};
}

} // namespace vorandel::dbase
