// The system information of the machine the program runs on (Linux and other POSIX systems).

#include "platform/system_facts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <chrono>
#include <thread>

#include <dlfcn.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysinfo.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace vorandel::platform {

namespace {

// The text of a system buffer of 256 characters, up to its first NUL.
QString fromBuffer(const char* text) {
    return QString::fromLocal8Bit(text, qsizetype(strnlen(text, 255)));
}

// The highest address mapped into the process, rounded up to a power of two: the size of the
// user part of the address space (47 bits on most x86-64 systems).
quint64 mappedAddressSpace() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    quint64 highest = 0;
    // Read whole: a file of /proc tells no size, so it is at its end before the first read.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.contains("[vsyscall]"))
            continue; // the kernel's page above the user space
        const qsizetype dash = line.indexOf('-');
        const qsizetype blank = line.indexOf(' ');
        if (dash < 0 || blank < dash)
            continue;
        bool ok = false;
        const quint64 end = line.mid(dash + 1, blank - dash - 1).toULongLong(&ok, 16);
        if (ok && end > highest)
            highest = end;
    }
    if (highest == 0)
        return 0;
    quint64 size = 1;
    while (size < highest && size < (quint64(1) << 63))
        size <<= 1;
    return size;
}

} // namespace

QString HostSystemFacts::userName() {
    char buffer[1024];
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return fromBuffer(found->pw_name);
    return qEnvironmentVariable("USER").left(255);
}

QString HostSystemFacts::hostName() {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return QString();
    return fromBuffer(buffer);
}

QString HostSystemFacts::platformName() {
    utsname names{};
    if (uname(&names) != 0)
        return QString();
    return fromBuffer(names.sysname);
}

VersionNumbers HostSystemFacts::version() {
    utsname names{};
    if (uname(&names) != 0)
        return {};
    // "6.1.0-18-amd64": the first two numbers.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(fromBuffer(names.release));
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

QString HostSystemFacts::libraryFolder() {
    // The folder the C library was loaded from.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&getpid), &info) != 0 && info.dli_fname) {
        const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
        const QString folder = file.canonicalPath();
        if (!folder.isEmpty())
            return folder;
    }
    return QStringLiteral("/usr/lib");
}

QString HostSystemFacts::systemFolder() {
    // The prefix holding the library folder: /usr for /usr/lib/x86_64-linux-gnu.
    const QString libraries = libraryFolder();
    const qsizetype at = libraries.indexOf(QStringLiteral("/lib"));
    if (at > 0)
        return libraries.left(at);
    return QStringLiteral("/usr");
}

int HostSystemFacts::colourDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

QString HostSystemFacts::currentFolder() {
    return QDir::currentPath();
}

std::optional<DiskSpace> HostSystemFacts::diskSpace(const QString& folder) {
    struct statvfs fs {};
    if (folder.isEmpty() || statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return std::nullopt;
    const quint64 unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    return DiskSpace{quint64(fs.f_blocks) * unit, quint64(fs.f_bavail) * unit};
}

MemoryStatus HostSystemFacts::memory() {
    MemoryStatus status;
    if (!addressSpace_) {
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            addressSpace_ = quint64(limit.rlim_cur);
        else
            addressSpace_ = mappedAddressSpace();
    }
    status.virtualTotalBytes = *addressSpace_;
#if defined(__linux__)
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        status.physicalTotalBytes = quint64(info.totalram) * info.mem_unit;
        status.physicalAvailableBytes = quint64(info.freeram) * info.mem_unit;
    }
    // What the kernel estimates can be had without swapping, caches included.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = meminfo.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            const QByteArray line = raw.simplified();
            if (line.startsWith("MemAvailable:")) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() >= 2)
                    status.physicalAvailableBytes = parts[1].toULongLong() * 1024;
                break;
            }
        }
    }
#endif
    if (status.physicalTotalBytes > 0) {
        const quint64 used = status.physicalTotalBytes -
                             qMin(status.physicalAvailableBytes, status.physicalTotalBytes);
        status.loadPercent = int(used * 100 / status.physicalTotalBytes);
    }
    return status;
}

SchedulingPriority HostSystemFacts::priority() {
    SchedulingPriority p;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        p.processLevel = nice;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &p.threadPolicy, &param) == 0)
        p.threadLevel = param.sched_priority;
    return p;
}

void HostSystemFacts::raisePriority() {
    // Only as far as the resource limits let an unprivileged process go.
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0) {
        const int lowest =
            limit.rlim_cur == RLIM_INFINITY ? -20 : qMax(-20, 20 - int(limit.rlim_cur));
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        if (errno == 0 && lowest < nice)
            setpriority(PRIO_PROCESS, 0, lowest);
    }
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
        const int highest = sched_get_priority_max(SCHED_FIFO);
        sched_param param{};
        param.sched_priority =
            limit.rlim_cur == RLIM_INFINITY ? highest : qMin(highest, int(limit.rlim_cur));
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    }
}

void HostSystemFacts::setPriority(const SchedulingPriority& priority) {
    sched_param param{};
    param.sched_priority = priority.threadLevel;
    pthread_setschedparam(pthread_self(), priority.threadPolicy, &param);
    setpriority(PRIO_PROCESS, 0, priority.processLevel);
}

void HostSystemFacts::sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

quint64 HostSystemFacts::timeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return 0; // no time-stamp counter that counts processor cycles
#endif
}

} // namespace vorandel::platform
