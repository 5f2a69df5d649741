#pragma once

// Facts about the computer and its user for the system information window, each asked of the
// running system when the window wants it. Tests pass scripted facts.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vorandel::platform {

struct VersionNumbers {
    int major = 0;
    int minor = 0;
};

struct DiskSpace {
    quint64 totalBytes = 0;
    quint64 availableBytes = 0; // free space the calling user may fill
};

struct MemoryStatus {
    quint64 virtualTotalBytes = 0; // the process's address space
    quint64 physicalTotalBytes = 0;
    quint64 physicalAvailableBytes = 0;
    int loadPercent = 0;
};

// The scheduling state the processor measure raises and puts back.
struct SchedulingPriority {
    int processLevel = 0; // the nice value on Linux
    int threadPolicy = 0;
    int threadLevel = 0;
    friend bool operator==(const SchedulingPriority&, const SchedulingPriority&) = default;
};

class SystemFacts {
public:
    virtual ~SystemFacts() = default;

    virtual QString userName() = 0;
    virtual QString hostName() = 0;
    // The running system's name; empty when it cannot be told.
    virtual QString platformName() = 0;
    virtual VersionNumbers version() = 0;
    virtual QString systemFolder() = 0;  // where the system is installed
    virtual QString libraryFolder() = 0; // where its shared libraries are
    virtual int colourDepth() = 0;       // bits per pixel of the screen
    virtual QString currentFolder() = 0;
    // The size and free space of the filesystem holding folder; nothing when it cannot be read.
    virtual std::optional<DiskSpace> diskSpace(const QString& folder) = 0;
    virtual MemoryStatus memory() = 0;

    // What the processor measure needs.
    virtual SchedulingPriority priority() = 0;
    // Raises the calling thread as high as the system allows without privileges.
    virtual void raisePriority() = 0;
    virtual void setPriority(const SchedulingPriority& priority) = 0;
    virtual void sleep(int milliseconds) = 0;
    virtual quint64 timeStampCounter() = 0;
};

// The processor speed in MHz: the time-stamp counter over 500 ms at the highest priority the
// system grants, the former priority put back whatever happens.
double measureProcessorMhz(SystemFacts& facts);

// The facts of the machine the program runs on.
class HostSystemFacts : public SystemFacts {
public:
    QString userName() override;
    QString hostName() override;
    QString platformName() override;
    VersionNumbers version() override;
    QString systemFolder() override;
    QString libraryFolder() override;
    int colourDepth() override;
    QString currentFolder() override;
    std::optional<DiskSpace> diskSpace(const QString& folder) override;
    MemoryStatus memory() override;
    SchedulingPriority priority() override;
    void raisePriority() override;
    void setPriority(const SchedulingPriority& priority) override;
    void sleep(int milliseconds) override;
    quint64 timeStampCounter() override;

private:
    std::optional<quint64> addressSpace_; // read once: it does not change during the run
};

} // namespace vorandel::platform
