/*
 * Lets a test stop the engine's writing at a chosen point and look at what is left on disk.
 * failingFile opens the real device, wraps it in FailingDevice and hands that to a File; reads,
 * locks, mapping and syncing pass straight through. writeAt and truncate share one budget, and
 * once it is spent they throw before reaching the real device.
 */
#pragma once

// A file that stops writing after a given number of writes, as a process killed at that point
// would: the engine under test sees it through its ordinary file layer.

#include "dbase/file_io.h"
#include "dbase/os_file.h"

#include <QtGlobal>

#include <memory>
#include <string>

namespace testsupport {

// Has no base class, so a handler for vorandel::Error or std::exception does not catch it and
// mistake it for an ordinary failure.
struct SimulatedCrash {};

class FailingDevice final : public vorandel::dbase::os::Device {
public:
    FailingDevice(std::unique_ptr<Device> real, int writesAllowed)
        : real_(std::move(real)), writesLeft_(writesAllowed) {}

    int size(std::uint64_t& out) const override { return real_->size(out); }
    int readAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t& done) const override {
        return real_->readAt(offset, buf, n, done);
    }
    int writeAt(std::uint64_t offset, const void* buf, std::size_t n, std::size_t& done) override {
        // Tested before counting down: a budget of 2 lets two calls through and the third throws.
        // The count then stays at zero, so later attempts, such as those of clean-up code, throw
        // as well.
        if (writesLeft_ == 0)
            throw SimulatedCrash{};
        --writesLeft_;
        return real_->writeAt(offset, buf, n, done);
    }
    int truncate(std::uint64_t size) override {
        // Changing the length counts as a write like any other.
        if (writesLeft_ == 0)
            throw SimulatedCrash{};
        --writesLeft_;
        return real_->truncate(size);
    }
    int identity(vorandel::dbase::os::FileId& out) const override { return real_->identity(out); }
    int syncData() override { return real_->syncData(); }
    bool lock(vorandel::dbase::os::LockKind kind, std::uint64_t start, std::uint64_t length,
              bool wait) override {
        return real_->lock(kind, start, length, wait);
    }
    void unlock(std::uint64_t start, std::uint64_t length) override {
        real_->unlock(start, length);
    }
    bool lockedElsewhere(std::uint64_t start, std::uint64_t length) const override {
        return real_->lockedElsewhere(start, length);
    }
    const unsigned char* map(std::uint64_t length, int& error) const override {
        return real_->map(length, error);
    }
    void unmap(const unsigned char* data, std::uint64_t length) const override {
        real_->unmap(data, length);
    }

private:
    std::unique_ptr<Device> real_;
    int writesLeft_;
};

// The file at path, open for writing, that throws SimulatedCrash at write number
// writesAllowed + 1.
inline vorandel::dbase::File failingFile(const std::string& path, int writesAllowed) {
    namespace os = vorandel::dbase::os;
    std::unique_ptr<os::Device> real;
    os::EntryKind kind{};
    if (os::openDevice(path, os::OpenMode::ReadWrite, real, kind) != 0)
        qFatal("cannot open %s", path.c_str());
    return vorandel::dbase::File(std::make_unique<FailingDevice>(std::move(real), writesAllowed),
                                 path, true);
}

} // namespace testsupport
