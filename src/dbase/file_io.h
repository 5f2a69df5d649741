#pragma once

// The engine's file layer: open, positional read and write, size, sync, truncate, a read-only
// shared mapping and advisory locks, with French errors naming the file. The system calls
// themselves are in os_file.h.

#include "os_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vorandel::dbase {

class File {
public:
    enum class Mode { Read, ReadWrite, CreateNew };

    File() = default;
    // Throws vorandel::Error naming the file; a folder or a FIFO in its place is refused.
    File(const std::string& path, Mode mode);
    // Over a device opened elsewhere (tests put a fault-injecting one here).
    File(std::unique_ptr<os::Device> device, const std::string& path, bool writable);
    ~File();
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return device_ != nullptr; }
    const std::string& path() const { return path_; }
    bool writable() const { return writable_; }
    void close();
    // The name leads to this very file (not to one renamed over it, or to nothing).
    bool standsAt(const std::string& path) const;
    bool standsAtItsPath() const { return standsAt(path_); }

    std::uint64_t size() const;
    // Reads exactly n bytes or throws (a short read means the file is shorter than it claims).
    void readExact(std::uint64_t offset, void* buf, std::size_t n) const;
    // Reads up to n bytes; returns how many.
    std::size_t readSome(std::uint64_t offset, void* buf, std::size_t n) const;
    void write(std::uint64_t offset, std::string_view bytes);
    void truncate(std::uint64_t size);
    void sync(); // data (and the size) reach the disk before later writes

    // Advisory locks on bytes far past any data, so that they never block a reader. Write: one
    // writer at a time among instances of our program (waits).
    // Presence: held while a table is open; exclusive only when no other instance has it.
    // The write lock nests: a rebuild inside a post keeps the post's lock.
    void lockForWrite();
    void unlock();

    // The dBase component's own locks, so that it and we exclude each other: one byte per record
    // (0 = the header) that it holds while it posts or edits that record; a record it cannot
    // lock while appending is one another writer is appending, and it takes the next one.
    // lockPeerRecord tries for a few seconds, then throws.
    bool peersIdle();     // no record of the table is locked by another program right now
    bool waitPeersIdle(); // false after two seconds
    bool tryLockPeerRecord(std::uint32_t recno);
    void lockPeerRecord(std::uint32_t recno);
    void unlockPeerRecord(std::uint32_t recno);
    static void pause(); // between two tries of a lock the component holds
    // A real byte range (length 0: to the end and beyond), as the component locks the pages of
    // the memo file and the index it writes; tries for a few seconds, then throws.
    void lockRange(std::uint64_t start, std::uint64_t length);
    void unlockRange(std::uint64_t start, std::uint64_t length);
    void holdPresence();
    // A reader that wants the files still (a backup copy): the write lock shared, so that our
    // writers wait for it and other such readers go on. Waits for a writer's post to end.
    void lockForRead();
    void unlockForRead();
    // The dBase component's header byte and a real range, shared: false at once when held.
    bool tryLockPeerHeaderShared();
    void unlockPeerHeaderShared();
    bool tryLockRangeShared(std::uint64_t start, std::uint64_t length);
    bool tryPresenceExclusive(); // back to shared with releasePresenceExclusive()
    void releasePresenceExclusive();

    const os::Device& device() const { return *device_; }

private:
    std::unique_ptr<os::Device> device_;
    bool writable_ = false;
    int lockDepth_ = 0;
    int headerDepth_ = 0;
    std::string path_;
};

// A read-only view of a file's first bytes, shared with the page cache so that writes made
// through File (by us or another process) are seen.
class Mapping {
public:
    Mapping() = default;
    ~Mapping();
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    // Maps [0, length) of the file; length 0 unmaps.
    void map(const File& f, std::uint64_t length);
    void unmap();
    // Maps the pages of [0, length) now (see os::Device::prefetch); may run on another thread
    // while this one reads other files, never while the view is unmapped or moved.
    void prefetch(std::uint64_t length) const;
    const unsigned char* data() const { return data_; }
    std::uint64_t size() const { return size_; }

private:
    const os::Device* device_ = nullptr;
    const unsigned char* data_ = nullptr;
    std::uint64_t size_ = 0;
};

// Read and write when allowed, else read only (a read-only copy or medium).
File openPreferWrite(const std::string& path);
bool canWrite(const std::string& path); // permissions and medium allow writing

// Whole-file helpers.
bool fileExists(const std::string& path);  // a regular file
bool entryExists(const std::string& path); // anything by that name (file, folder, FIFO...)
void renameFile(const std::string& from, const std::string& to); // and syncs the folder
void removeFile(const std::string& path);

// The folder of `path`: "." for a bare name.
std::string folderOf(const std::string& path);
// ASCII letters in either case alike.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The entry beside `path` with the same base name and extension `ext` in any case, preferring
// the case of the table file's own extension; empty when there is none.
std::string findCompanion(const std::string& path, std::string_view ext);
// The name a new companion gets: the table's base name, the extension in the table's case.
std::string companionName(const std::string& path, std::string_view ext);

// Why a file or folder could not be created in `folder`, for the system error number the
// creation gave (French): a read-only folder or medium says so, else the error's own text.
std::string creationFailure(const std::string& folder, int systemError);

// Today's date in local time.
std::tm today();
// A date as the three bytes dBase keeps in its headers: years since 1900, month, day. A byte
// holds the years 1900 to 2155; a date outside them is kept at the nearer end.
void headerDateBytes(const std::tm& date, unsigned char out[3]);

} // namespace vorandel::dbase
