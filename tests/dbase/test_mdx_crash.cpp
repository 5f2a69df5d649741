// A process killed part-way through an index change must leave a file that the open-time
// checks reject, or one that already holds the intended result: the table engine rebuilds in
// the first case and loses nothing in the second.

#include "dbase/collation.h"
#include "dbase/error.h"
#include "dbase/mdx_index.h"
#include "failing_device.h"
#include "test_mdx_support.h"

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <random>

using vorandel::dbase::MdxEntry;
using vorandel::dbase::MdxIndex;
using namespace mdxtest;

namespace {

constexpr int kKeyLength = 100;

std::string pad(std::string s) {
    s.resize(kKeyLength, ' ');
    return s;
}

std::vector<std::uint32_t> sortedRecnos(std::vector<MdxEntry> e) {
    std::sort(e.begin(), e.end(), [](const MdxEntry& a, const MdxEntry& b) {
        const int c = vorandel::dbase::compareKeys(0x58, a.key, b.key);
        return c != 0 ? c < 0 : a.recno < b.recno;
    });
    std::vector<std::uint32_t> r;
    for (const auto& x : e)
        r.push_back(x.recno);
    return r;
}

struct Outcome {
    bool detected = false; // open or quickCheck refused the file
    bool complete = false; // the file holds exactly the intended entries
};

Outcome examine(const std::string& path, std::uint32_t recordCount,
                const std::vector<std::uint32_t>& intended) {
    Outcome o;
    MdxIndex idx;
    try {
        idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    } catch (const vorandel::Error&) {
        o.detected = true;
        return o;
    }
    if (!idx.quickCheck(recordCount).empty()) {
        o.detected = true;
        return o;
    }
    o.complete = idx.walk() == intended;
    return o;
}

} // namespace

class TestMdxCrash : public QObject {
    Q_OBJECT

private slots:
    void crashDuringChange_data();
    void crashDuringChange();
    void everyWriteLeavesAValidTree_data();
    void everyWriteLeavesAValidTree();
};

void TestMdxCrash::crashDuringChange_data() {
    QTest::addColumn<bool>("keyChange"); // false: a new record; true: a record's key changes
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("new record") << false << 1u;
    QTest::newRow("new record, other keys") << false << 2u;
    QTest::newRow("key change") << true << 3u;
    QTest::newRow("key change, other keys") << true << 4u;
}

// For trees of 1 to 150 entries (so leaf, inner and root splits and node removals all occur),
// stop the change after each possible number of writes in turn.
void TestMdxCrash::crashDuringChange() {
    QFETCH(bool, keyChange);
    QFETCH(unsigned, seed);
    std::mt19937 rng(seed);
    QTemporaryDir dir;
    const std::string path = dir.filePath("c.mdx").toStdString();
    const std::string pristine = dir.filePath("pristine.mdx").toStdString();
    auto randomKey = [&] { return pad("Nom " + std::to_string(rng() % 60)); };

    std::vector<MdxEntry> entries;
    MdxIndex::build(pristine, "c", 0x58, "NOMADRESS", kKeyLength, {});
    int crashes = 0;
    for (std::uint32_t n = 1; n <= 150; ++n) {
        // Grow the pristine tree by in-place inserts, so that its nodes are full in places.
        {
            entries.push_back({randomKey(), n});
            MdxIndex grow;
            grow.open(pristine, 0x58, "NOMADRESS", kKeyLength);
            grow.insert(entries.back().key, n);
        }
        std::vector<MdxEntry> intendedEntries = entries;
        const std::uint32_t changed = keyChange ? std::uint32_t(rng() % n) : n;
        std::string oldKey;
        const std::string newKey = randomKey();
        if (keyChange) {
            oldKey = intendedEntries[changed].key;
            intendedEntries[changed].key = newKey;
        } else {
            intendedEntries.push_back({newKey, n + 1});
        }
        const auto intended = sortedRecnos(intendedEntries);
        const auto recordCount = std::uint32_t(intendedEntries.size());

        for (int allowed = 0;; ++allowed) {
            QFile::remove(QString::fromStdString(path));
            QVERIFY(QFile::copy(QString::fromStdString(pristine), QString::fromStdString(path)));
            bool crashed = false;
            {
                MdxIndex idx;
                idx.open(testsupport::failingFile(path, allowed), 0x58, "NOMADRESS", kKeyLength);
                try {
                    if (keyChange) {
                        idx.remove(oldKey, changed + 1);
                        idx.insert(newKey, changed + 1);
                    } else {
                        idx.insert(newKey, n + 1);
                    }
                } catch (const testsupport::SimulatedCrash&) {
                    crashed = true;
                }
            }
            const Outcome o = examine(path, recordCount, intended);
            if (!crashed) {
                QVERIFY(o.complete);
                break;
            }
            ++crashes;
            // Stopped before its first write, a key change leaves the old key in place: only
            // a comparison with the records (fullCheck) can see that, so that is the caller's.
            const bool untouched =
                readAll(QString::fromStdString(path)) == readAll(QString::fromStdString(pristine));
            QVERIFY2(o.detected || o.complete || (keyChange && untouched),
                     qPrintable(QStringLiteral("n=%1, stopped after %2 writes: the index is "
                                               "wrong and nothing reports it")
                                    .arg(n)
                                    .arg(allowed)));
        }
    }
    QVERIFY(crashes > 150);
}

void TestMdxCrash::everyWriteLeavesAValidTree_data() {
    crashDuringChange_data();
}

// The dBase component reads pages without a lock, so a reader may meet the file after any write
// of a change: the file then holds a sound tree with the entries of before the change or of
// after it (a key change: also the card missing, between its removal and its insertion).
void TestMdxCrash::everyWriteLeavesAValidTree() {
    QFETCH(bool, keyChange);
    QFETCH(unsigned, seed);
    std::mt19937 rng(seed);
    QTemporaryDir dir;
    const std::string path = dir.filePath("c.mdx").toStdString();
    const std::string pristine = dir.filePath("pristine.mdx").toStdString();
    auto randomKey = [&] { return pad("Nom " + std::to_string(rng() % 60)); };

    std::vector<MdxEntry> entries;
    MdxIndex::build(pristine, "c", 0x58, "NOMADRESS", kKeyLength, {});
    int splits = 0;
    for (std::uint32_t n = 1; n <= 150; ++n) {
        {
            entries.push_back({randomKey(), n});
            MdxIndex grow;
            grow.open(pristine, 0x58, "NOMADRESS", kKeyLength);
            grow.setReuseDelay(std::chrono::milliseconds(0)); // freed pages come back at once
            grow.insert(entries.back().key, n);
        }
        std::vector<MdxEntry> after = entries, without = entries;
        const std::uint32_t changed = keyChange ? std::uint32_t(rng() % n) : n;
        std::string oldKey;
        const std::string newKey = randomKey();
        if (keyChange) {
            oldKey = after[changed].key;
            after[changed].key = newKey;
            without.erase(without.begin() + changed);
        } else {
            after.push_back({newKey, n + 1});
        }
        const std::vector<std::vector<std::uint32_t>> allowed = {
            sortedRecnos(entries), sortedRecnos(without), sortedRecnos(after)};

        for (int writes = 0;; ++writes) {
            QFile::remove(QString::fromStdString(path));
            QVERIFY(QFile::copy(QString::fromStdString(pristine), QString::fromStdString(path)));
            bool stopped = false;
            {
                MdxIndex idx;
                idx.open(testsupport::failingFile(path, writes), 0x58, "NOMADRESS", kKeyLength);
                try {
                    if (keyChange) {
                        idx.remove(oldKey, changed + 1);
                        idx.insert(newKey, changed + 1);
                    } else {
                        idx.insert(newKey, n + 1);
                    }
                } catch (const testsupport::SimulatedCrash&) {
                    stopped = true;
                }
            }
            MdxIndex seen;
            try {
                seen.open(path, 0x58, "NOMADRESS", kKeyLength);
            } catch (const vorandel::Error& e) {
                QFAIL(qPrintable(QStringLiteral("n=%1, after %2 writes: %3")
                                     .arg(n)
                                     .arg(writes)
                                     .arg(QString::fromUtf8(e.what()))));
            }
            const auto walked = seen.walk();
            QVERIFY2(std::find(allowed.begin(), allowed.end(), walked) != allowed.end(),
                     qPrintable(QStringLiteral("n=%1, after %2 writes: a reader sees neither "
                                               "the old nor the new entries")
                                    .arg(n)
                                    .arg(writes)));
            if (!stopped) {
                QCOMPARE(walked, allowed.back());
                if (writes >= 4) // more than a leaf and the header: a split
                    ++splits;
                break;
            }
        }
    }
    QVERIFY(splits >= 5); // the splits, where the order matters most, were met
}

QTEST_APPLESS_MAIN(TestMdxCrash)
#include "test_mdx_crash.moc"
