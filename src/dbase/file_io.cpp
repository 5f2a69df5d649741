#include "file_io.h"

#include "error.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorandel::dbase {

namespace fs = std::filesystem;

std::string systemErrorText(int err) {
    switch (err) {
    case ENOENT:
        return "fichier introuvable";
    case EACCES:
    case EPERM:
        return "accès refusé";
    case EROFS:
        return "support en lecture seule";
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
    default:
        return "erreur système " + std::to_string(err);
    }
}

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
    throw Error(what + " « " + path + " » : " + systemErrorText(err));
}

} // namespace

File::File(const std::string& path, Mode mode) : path_(path) {
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    // Not blocking: a FIFO in place of the file would otherwise wait for a writer for ever.
    do {
        fd_ = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        fail("Impossible d'ouvrir le fichier", path, errno);
    struct stat st {};
    const bool statted = ::fstat(fd_, &st) == 0;
    const int err = statted ? 0 : errno;
    if (!statted || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        if (statted && S_ISDIR(st.st_mode))
            fail("Impossible d'ouvrir le fichier", path, EISDIR);
        if (statted)
            throw Error("Impossible d'ouvrir le fichier « " + path +
                        " » : ce n'est pas un fichier ordinaire");
        fail("Impossible d'ouvrir le fichier", path, err);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    writable_ = mode != Mode::Read;
}

File::~File() {
    close();
}

File::File(File&& o) noexcept
    : fd_(o.fd_), writable_(o.writable_), lockDepth_(o.lockDepth_), path_(std::move(o.path_)) {
    o.fd_ = -1;
    o.lockDepth_ = 0;
}

File& File::operator=(File&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        writable_ = o.writable_;
        lockDepth_ = o.lockDepth_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
        o.lockDepth_ = 0;
    }
    return *this;
}

void File::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    lockDepth_ = 0;
}

std::uint64_t File::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail("Impossible de lire le fichier", path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t File::readSome(std::uint64_t offset, void* buf, std::size_t n) const {
    std::size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
        const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail("Impossible de lire le fichier", path_, errno);
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

void File::readExact(std::uint64_t offset, void* buf, std::size_t n) const {
    if (readSome(offset, buf, n) != n)
        throw Error("Le fichier « " + path_ + " » est tronqué");
}

void File::write(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail("Impossible d'écrire dans le fichier", path_, errno);
        }
        done += static_cast<std::size_t>(r);
    }
}

void File::truncate(std::uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        fail("Impossible d'écrire dans le fichier", path_, errno);
}

void File::sync() {
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        fail("Impossible d'écrire dans le fichier", path_, errno);
}

namespace {

constexpr off_t kWriteLockByte = off_t(1) << 38;
constexpr off_t kPresenceByte = kWriteLockByte + 1;

// Open-file-description locks: per File, not per process, so two tables of one process exclude
// each other like two processes do.
bool ofdLock(int fd, short type, off_t at, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    int r;
    do {
        r = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR && wait);
    return r == 0;
}

} // namespace

void File::lockForWrite() {
    if (lockDepth_++ == 0)
        ofdLock(fd_, F_WRLCK, kWriteLockByte, true);
}
void File::unlock() {
    // One lock per description: only the outermost holder may let it go.
    if (lockDepth_ > 0 && --lockDepth_ == 0)
        ofdLock(fd_, F_UNLCK, kWriteLockByte, false);
}
void File::holdPresence() {
    ofdLock(fd_, F_RDLCK, kPresenceByte, false);
}
bool File::tryPresenceExclusive() {
    return ofdLock(fd_, F_WRLCK, kPresenceByte, false);
}
void File::releasePresenceExclusive() {
    ofdLock(fd_, F_RDLCK, kPresenceByte, false);
}

Mapping::~Mapping() {
    unmap();
}

void Mapping::map(const File& f, std::uint64_t length) {
    unmap();
    if (length == 0)
        return;
    void* p = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, f.fd(), 0);
    if (p == MAP_FAILED)
        fail("Impossible de lire le fichier", f.path(), errno);
    data_ = static_cast<unsigned char*>(p);
    size_ = length;
}

void Mapping::unmap() {
    if (data_) {
        ::munmap(data_, static_cast<std::size_t>(size_));
        data_ = nullptr;
        size_ = 0;
    }
}

bool canWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

File openPreferWrite(const std::string& path) {
    const bool writable = canWrite(path) || errno == ENOENT;
    return File(path, writable ? File::Mode::ReadWrite : File::Mode::Read);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool entryExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void renameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail("Impossible de renommer le fichier", from, errno);
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
}

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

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
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path q = it->path();
        if (q.stem().string() == stem && q.has_extension() &&
            equalsIgnoreCase(q.extension().string(), ext))
            return q.string();
    }
    return {};
}

} // namespace vorandel::dbase
