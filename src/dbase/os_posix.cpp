// The operating-system calls of the engine, for Linux: pread/pwrite, fdatasync, mmap and
// open-file-description locks (per open file, not per process, so that two tables of one process
// exclude each other as two processes do; they also conflict with other programs' fcntl locks).

#include "os_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorandel::dbase::os {

namespace {

// An inode number is unique only within its device, so both are kept: two hard links to one file
// compare equal, while a file renamed over a name gives a different pair from the one already
// open.
FileId idOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Owns the descriptor from construction. Closing it also drops the locks taken through it, since
// they belong to the open file description and not to the process.
class PosixDevice final : public Device {
public:
    explicit PosixDevice(int fd) : fd_(fd) {}
    ~PosixDevice() override { ::close(fd_); }
    // A copy would close the same descriptor twice.
    PosixDevice(const PosixDevice&) = delete;
    PosixDevice& operator=(const PosixDevice&) = delete;

    int size(std::uint64_t& out) const override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            return errno;
        out = static_cast<std::uint64_t>(st.st_size);
        return 0;
    }

    // May deliver fewer bytes than asked; done is set only on success. pread leaves the shared
    // file position alone, so calls at different offsets do not disturb each other.
    int readAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t& done) const override {
        ssize_t r;
        do {
            r = ::pread(fd_, buf, n, static_cast<off_t>(offset));
        } while (r < 0 && errno == EINTR);
        if (r < 0)
            return errno;
        done = static_cast<std::size_t>(r);
        return 0;
    }

    int writeAt(std::uint64_t offset, const void* buf, std::size_t n, std::size_t& done) override {
        ssize_t r;
        do {
            r = ::pwrite(fd_, buf, n, static_cast<off_t>(offset));
        } while (r < 0 && errno == EINTR);
        if (r < 0)
            return errno;
        // Zero bytes written for a non-empty request is reported as a full disk; returned as
        // success, it would let a caller that loops over the remainder go round without progress.
        if (r == 0 && n > 0)
            return ENOSPC;
        done = static_cast<std::size_t>(r);
        return 0;
    }

    int truncate(std::uint64_t size) override {
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
    }

    int identity(FileId& out) const override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            return errno;
        out = idOf(st);
        return 0;
    }

    int syncData() override {
        // EINVAL means that this kind of file does not support syncing, which counts as success;
        // real failures such as EIO are still returned.
        if (::fdatasync(fd_) != 0 && errno != EINVAL)
            return errno;
        return 0;
    }

    bool lock(LockKind kind, std::uint64_t start, std::uint64_t length, bool wait) override {
        return setLock(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, start, length, wait);
    }

    void unlock(std::uint64_t start, std::uint64_t length) override {
        setLock(F_UNLCK, start, length, false);
    }

    bool lockedElsewhere(std::uint64_t start, std::uint64_t length) const override {
        struct flock fl {};
        // Probes with an exclusive lock so that shared holders are met too. The kernel overwrites
        // l_type with F_UNLCK when nothing conflicts, else with the type of the lock in the way.
        // Locks held through this same descriptor do not conflict.
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(start);
        fl.l_len = static_cast<off_t>(length);
        if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
            return false;
        return fl.l_type != F_UNLCK;
    }

    const unsigned char* map(std::uint64_t length, int& error) const override {
        // The view stays valid whatever happens to the descriptor, until it is unmapped. A length
        // of 0 fails with EINVAL. It may exceed the file's size, but touching a page wholly past
        // the end raises SIGBUS.
        void* p = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, fd_, 0);
        if (p == MAP_FAILED) {
            error = errno;
            return nullptr;
        }
        return static_cast<const unsigned char*>(p);
    }

    void unmap(const unsigned char* data, std::uint64_t length) const override {
        ::munmap(const_cast<unsigned char*>(data), static_cast<std::size_t>(length));
    }

    void prefetch(const unsigned char* data, std::uint64_t length) const override {
#ifdef MADV_POPULATE_READ
        // Fails with EFAULT, not SIGBUS, on pages past the end of a file cut short meanwhile.
        (void)::madvise(const_cast<unsigned char*>(data), static_cast<std::size_t>(length),
                        MADV_POPULATE_READ);
#else
        (void)data;
        (void)length;
#endif
    }

private:
    bool setLock(short type, std::uint64_t start, std::uint64_t length, bool wait) {
        // Zeroing matters beyond tidiness: the open-file-description commands require l_pid to be
        // 0. A length of 0 would reach to the end of the file and beyond, however far it grows.
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(start);
        fl.l_len = static_cast<off_t>(length);
        int r;
        do {
            // Only the waiting form is retried after a signal. Without wait, a range held by
            // another comes back at once as false, as does any other error.
            r = ::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
        } while (r != 0 && errno == EINTR && wait);
        return r == 0;
    }

    int fd_;
};

EntryKind kindOf(mode_t m) {
    if (S_ISREG(m))
        return EntryKind::Regular;
    if (S_ISDIR(m))
        return EntryKind::Directory;
    return EntryKind::Other;
}

} // namespace

int openDevice(const std::string& path, OpenMode mode, std::unique_ptr<Device>& out,
               EntryKind& kind) {
    int flags = O_CLOEXEC | O_NONBLOCK; // a FIFO would otherwise wait for a writer for ever
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= O_RDWR;
        break;
    case OpenMode::CreateNew:
        // O_EXCL makes an existing name fail with EEXIST, even a dangling link, so no existing
        // file is ever opened or cut here.
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // EISDIR arises when a folder is opened for writing; opened for reading, a folder succeeds
        // and is told apart by kind below. Any other failure, a denied access included, gives
        // Missing, so the returned number holds the reason.
        kind = errno == EISDIR ? EntryKind::Directory : EntryKind::Missing;
        return errno;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        return e;
    }
    // Taken from the descriptor, not the path, so it describes the file really opened even if the
    // name is replaced meanwhile.
    kind = kindOf(st.st_mode);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out = std::make_unique<PosixDevice>(fd);
    return 0;
}

EntryKind entryKind(const std::string& path) {
    struct stat st {};
    // stat follows links, so a dangling link or a loop counts as Missing, like any other failure.
    if (::stat(path.c_str(), &st) != 0)
        return EntryKind::Missing;
    return kindOf(st.st_mode);
}

int identityOf(const std::string& path, FileId& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    out = idOf(st);
    return 0;
}

bool isSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int resolvePath(const std::string& path, std::string& out) {
    // With a null buffer realpath allocates the result, which must be freed here. On failure out
    // keeps its old value.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return errno;
    out = resolved;
    std::free(resolved);
    return 0;
}

bool canWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

int renameEntry(const std::string& from, const std::string& to) {
    // Replaces an existing target in one step: other programs see the old file or the new one.
    // Both names must be on the same file system.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void removeEntry(const std::string& path) {
    ::unlink(path.c_str());
}

void syncFolderOf(const std::string& path) {
    const std::filesystem::path p(path);
    // "data/a.dbt" gives "data"; a bare "a.dbt" has no parent and gives ".", the current folder.
    // Failure to open or sync the folder is not reported.
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    return tm;
}

std::string errorText(int err) {
    switch (err) {
    case ENOENT:
        return "fichier introuvable";
    case EACCES:
    case EPERM:
        return "accès refusé";
    case EROFS:
        return "support en lecture seule";
    case ELOOP:
        return "boucle de liens symboliques";
    case ENOSPC:
    case EDQUOT:
        return "disque plein";
    case EFBIG:
        return "taille de fichier maximale atteinte";
    case EEXIST:
        return "le fichier existe déjà";
    case EISDIR:
        return "c'est un dossier";
    case EIO:
        return "erreur d'entrée-sortie";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    case ENOMEM:
        return "mémoire insuffisante";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    case ETXTBSY:
    case EBUSY:
        return "fichier occupé";
    default:
        // Numbers without a text of their own keep their value: 18 gives "erreur système 18".
        return "erreur système " + std::to_string(err);
    }
}

int errorFolder() {
    return EISDIR;
}

bool isAccessDenied(int e) {
    // Includes EROFS, so a caller that words the read-only medium differently must ask
    // isReadOnlyMedium first.
    return e == EACCES || e == EPERM || e == EROFS;
}

bool isReadOnlyMedium(int e) {
    return e == EROFS;
}

} // namespace vorandel::dbase::os
