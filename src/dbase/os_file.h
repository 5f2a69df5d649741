#pragma once

// The engine's only contact with the operating system. os_posix.cpp supplies it for Linux; a
// build for another system supplies this one file. Errors are system error numbers, turned into
// French text by errorText(); everything above (File, the table, the index) is portable.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace vorandel::dbase::os {

enum class OpenMode { Read, ReadWrite, CreateNew };
enum class EntryKind { Missing, Regular, Directory, Other };
enum class LockKind { Shared, Exclusive };

// What tells one file from another on its medium, whatever its names.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// One open file. Each call returns 0 or a system error number. Locks are advisory byte-range
// locks that exclude other open files (of this process too) and the locks other programs take
// with the system's ordinary record locks.
class Device {
public:
    virtual ~Device() = default;
    virtual int size(std::uint64_t& out) const = 0;
    // One read or write at offset; `done` receives the bytes moved (0 at the end of the file).
    virtual int readAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t& done) const = 0;
    virtual int writeAt(std::uint64_t offset, const void* buf, std::size_t n,
                        std::size_t& done) = 0;
    virtual int truncate(std::uint64_t size) = 0;
    // Non-zero when the device cannot tell (then nobody can say it was replaced).
    virtual int identity(FileId& out) const {
        (void)out;
        return -1;
    }
    virtual int syncData() = 0;
    // wait: block until granted; else false at once when another holder has it.
    virtual bool lock(LockKind kind, std::uint64_t start, std::uint64_t length, bool wait) = 0;
    virtual void unlock(std::uint64_t start, std::uint64_t length) = 0;
    // True when another open file holds a lock that an exclusive lock of the range would meet;
    // takes nothing.
    virtual bool lockedElsewhere(std::uint64_t start, std::uint64_t length) const = 0;
    // A read-only view of [0, length) shared with the page cache; nullptr and an error number
    // when it cannot be made.
    virtual const unsigned char* map(std::uint64_t length, int& error) const = 0;
    virtual void unmap(const unsigned char* data, std::uint64_t length) const = 0;
    // Asks for the pages of [data, data + length) of a view to be read and mapped now, without
    // a fault per page; nothing happens where the system cannot (the pages then come as they
    // are touched). Never raises a signal for pages past the file's end.
    virtual void prefetch(const unsigned char* data, std::uint64_t length) const {
        (void)data;
        (void)length;
    }
};

// Opens a file of any kind without waiting (a FIFO does not block); `kind` tells what was opened.
int openDevice(const std::string& path, OpenMode mode, std::unique_ptr<Device>& out,
               EntryKind& kind);

EntryKind entryKind(const std::string& path);
// The file a name leads to now (links followed); a system error number when none.
int identityOf(const std::string& path, FileId& out);
bool isSymbolicLink(const std::string& path); // the entry itself, not what it leads to
// The absolute path with every link and dot resolved; a system error number when the name
// leads nowhere (a dangling link, a loop of links).
int resolvePath(const std::string& path, std::string& out);
bool canWrite(const std::string& path); // permissions and medium allow writing
int renameEntry(const std::string& from, const std::string& to);
void removeEntry(const std::string& path);
void syncFolderOf(const std::string& path); // a rename in it survives a power cut

std::tm localNow();

// French text for a system error number ("fichier introuvable", "disque plein"...).
std::string errorText(int error);
int errorFolder();          // the number openDevice gives for a folder
bool isAccessDenied(int e); // permissions or a read-only medium
bool isReadOnlyMedium(int e);

} // namespace vorandel::dbase::os
