/*
 * Answers system queries from public members that a test may change at any time before the call.
 * The priority and counter calls also change state: raising or setting the priority alters what
 * the next reading returns, and each counter reading moves the counter on. The calls list keeps
 * their order, with the sleeps, so a test can check that a measure raises, reads, sleeps and
 * restores in the right sequence.
 */
#pragma once

// System facts for tests: every fact is a plain member, every call that the processor measure
// makes is logged in order, and sleeping takes no time.

#include "platform/system_facts.h"

#include <QStringList>

namespace testing {

class ScriptedSystemFacts : public vorandel::platform::SystemFacts {
public:
    QString user = QStringLiteral("docteur");
    QString host = QStringLiteral("cabinet-01");
    QString platform = QStringLiteral("Linux");
    vorandel::platform::VersionNumbers versionNumbers{6, 1};
    QString system = QStringLiteral("/usr");
    QString libraries = QStringLiteral("/usr/lib/x86_64-linux-gnu");
    int depth = 24;
    QString folder = QStringLiteral("/home/docteur");
    std::optional<vorandel::platform::DiskSpace> disk =
        vorandel::platform::DiskSpace{107374182400ULL, 53687091200ULL};
    vorandel::platform::MemoryStatus memoryStatus{2147483648ULL, 8589934592ULL, 4294967296ULL, 50};

    vorandel::platform::SchedulingPriority current{0, 0, 0};
    vorandel::platform::SchedulingPriority raised{-10, 1, 50};
    quint64 counter = 1000000000ULL;
    quint64 step = 1446000000ULL; // between two readings: 2892 MHz over 500 ms
    bool failCounter = false;     // the counter throws

    QStringList calls;
    QStringList disksAsked;
    int memoryReads = 0;

    QString userName() override { return user; }
    QString hostName() override { return host; }
    QString platformName() override { return platform; }
    vorandel::platform::VersionNumbers version() override { return versionNumbers; }
    QString systemFolder() override { return system; }
    QString libraryFolder() override { return libraries; }
    int colourDepth() override { return depth; }
    QString currentFolder() override { return folder; }
    // The folder asked about is only noted; the answer is the same for any folder, and an empty
    // disk stands for no answer.
    std::optional<vorandel::platform::DiskSpace> diskSpace(const QString& f) override {
        disksAsked << f;
        return disk;
    }
    vorandel::platform::MemoryStatus memory() override {
        ++memoryReads;
        return memoryStatus;
    }
    vorandel::platform::SchedulingPriority priority() override {
        calls << QStringLiteral("priority");
        return current;
    }
    // Later priority() calls return raised until setPriority puts another value in place.
    void raisePriority() override {
        calls << QStringLiteral("raise");
        current = raised;
    }
    void setPriority(const vorandel::platform::SchedulingPriority& p) override {
        // The default raised priority, for example, is logged as "set -10 1 50".
        calls << QStringLiteral("set %1 %2 %3")
                     .arg(p.processLevel)
                     .arg(p.threadPolicy)
                     .arg(p.threadLevel);
        current = p;
    }
    void sleep(int milliseconds) override { calls << QStringLiteral("sleep %1").arg(milliseconds); }
    quint64 timeStampCounter() override {
        // Logged before the failure, so a reading that throws still appears in calls, but it does
        // not advance the counter.
        calls << QStringLiteral("counter");
        if (failCounter)
            throw std::runtime_error("no counter");
        // Returns the value before the step: the first two readings are 1000000000 and 2446000000,
        // 1446000000 apart.
        const quint64 value = counter;
        counter += step;
        return value;
    }
};

} // namespace testing
