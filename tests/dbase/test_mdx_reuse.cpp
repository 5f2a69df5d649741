// Freed index pages: reused by the instance that freed them, after the reuse delay and only
// while nobody else has written over them, so that renames keep the file within its bound.

#include "dbase/collation.h"
#include "dbase/error.h"
#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "test_mdx_support.h"

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <random>

using vorandel::dbase::MdxEntry;
using vorandel::dbase::MdxIndex;
using namespace mdxtest;
using std::chrono::milliseconds;

namespace {

constexpr int kKeyLength = 100;
constexpr int kMaxKeys = 9; // 1016 / 104

std::string pad(std::string s) {
    s.resize(kKeyLength, ' ');
    return s;
}

std::string nameKey(std::mt19937& rng) {
    return pad("Nom " + std::to_string(rng() % 100000));
}

std::vector<MdxEntry> numbered(std::uint32_t n, std::mt19937& rng) {
    std::vector<MdxEntry> e;
    for (std::uint32_t r = 1; r <= n; ++r)
        e.push_back({nameKey(rng), r});
    return e;
}

// Nodes of a fresh build, as build() packs them (8 entries a leaf, 8 children a node).
std::uint64_t freshNodes(std::uint64_t entries) {
    std::uint64_t level = std::max<std::uint64_t>(1, (entries + 7) / 8), nodes = level;
    while (level > 1) {
        level = (level + 7) / 8;
        nodes += level;
    }
    return nodes;
}

std::uint64_t fileNodes(const QString& path) {
    return (std::uint64_t(QFileInfo(path).size()) - 3 * 1024) / 1024;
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

void renameOne(MdxIndex& idx, std::vector<MdxEntry>& entries, std::mt19937& rng) {
    MdxEntry& e = entries[rng() % entries.size()];
    const std::string key = nameKey(rng);
    idx.remove(e.key, e.recno);
    idx.insert(key, e.recno);
    e.key = key;
}

} // namespace

class TestMdxReuse : public QObject {
    Q_OBJECT

private slots:
    void renamesStayWithinTheBound_data();
    void renamesStayWithinTheBound();
    void freedPageKeepsItsNodeUntilReused();
    void rootSplitKeepsTheRootPage();
    void pageWrittenByAnotherProgramIsNotReused();
    void oversizedIndexIsRebuiltAtAWritableOpen();
};

void TestMdxReuse::renamesStayWithinTheBound_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("renames");
    QTest::newRow("one leaf") << 5 << 2000;
    QTest::newRow("two levels") << 60 << 5000;
    QTest::newRow("three levels") << 1500 << 20000;
}

// Renames without a pause (no delay before reuse): the file never holds more nodes than the
// bound under which an open leaves it as it is.
void TestMdxReuse::renamesStayWithinTheBound() {
    QFETCH(int, cards);
    QFETCH(int, renames);
    std::mt19937 rng{std::uint32_t(cards)};
    QTemporaryDir dir;
    const QString qpath = dir.filePath("c.mdx");
    const std::string path = qpath.toStdString();
    std::vector<MdxEntry> entries = numbered(std::uint32_t(cards), rng);
    MdxIndex::build(path, "c", 0x58, "NOMADRESS", kKeyLength, entries);
    const std::uint64_t bound =
        MdxIndex::kOversize * freshNodes(entries.size()) + MdxIndex::kOversizeSlack;
    std::uint64_t most = 0;
    {
        MdxIndex idx;
        idx.open(path, 0x58, "NOMADRESS", kKeyLength);
        idx.setReuseDelay(milliseconds(0));
        for (int k = 0; k < renames; ++k) {
            renameOne(idx, entries, rng);
            if (k % 97 == 0)
                most = std::max(most, fileNodes(qpath));
        }
    }
    most = std::max(most, fileNodes(qpath));
    QVERIFY2(most <= bound,
             qPrintable(QStringLiteral("%1 nodes in the file, %2 allowed").arg(most).arg(bound)));
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    QCOMPARE(idx.walk(), sortedRecnos(entries));
    QVERIFY(!idx.oversized());
}

// A reader that read a pointer before a change may still follow it: the node it finds there is
// the one it expected until the reuse delay has passed.
void TestMdxReuse::freedPageKeepsItsNodeUntilReused() {
    QTemporaryDir dir;
    const QString qpath = dir.filePath("c.mdx");
    const std::string path = qpath.toStdString();
    std::vector<MdxEntry> entries;
    for (std::uint32_t r = 1; r <= 2 * std::uint32_t(kMaxKeys - 1); ++r)
        entries.push_back({pad("Nom " + std::to_string(r + 10)), r});
    MdxIndex::build(path, "c", 0x58, "NOMADRESS", kKeyLength, entries); // two leaves of eight
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    idx.setReuseDelay(std::chrono::hours(1));
    idx.insert("Nom 0", 100); // the first leaf is full
    const QByteArray before = readAll(qpath);
    const std::uint32_t root = le32(before, 2048);
    const std::uint32_t leaf = le32(before, int(root) * 512 + 8);
    const QByteArray full = before.mid(leaf * 512, 1024);
    QCOMPARE(le32(full, 0), std::uint32_t(kMaxKeys));
    idx.insert("Nom 00", 101); // one more: the leaf splits
    const QByteArray after = readAll(qpath);
    QVERIFY(le32(after, int(root) * 512 + 8) != leaf);
    // The old leaf as it was, but for the mark in the dword no reader interprets.
    QByteArray old = after.mid(leaf * 512, 1024);
    QVERIFY(le32(old, 4) != 0);
    old.replace(4, 4, QByteArray(4, '\0'));
    QCOMPARE(old, full);
    for (int k = 0; k < 40; ++k)
        idx.insert("Nom " + std::to_string(1000 + k), 200 + std::uint32_t(k));
    QCOMPARE(readAll(qpath).mid(leaf * 512 + 8, 1016), full.mid(8)); // still not reused
}

// The dBase component writes the tag header back from the copy it read before its own change:
// a root that moved would be moved back. A root split keeps the root on its page.
void TestMdxReuse::rootSplitKeepsTheRootPage() {
    QTemporaryDir dir;
    const QString qpath = dir.filePath("c.mdx");
    const std::string path = qpath.toStdString();
    std::vector<MdxEntry> entries;
    for (std::uint32_t r = 1; r <= std::uint32_t(kMaxKeys); ++r)
        entries.push_back({pad("Nom " + std::to_string(r + 10)), r});
    MdxIndex::build(path, "c", 0x58, "NOMADRESS", kKeyLength, entries);
    const QByteArray before = readAll(qpath);
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    QCOMPARE(idx.depth(), 2);
    const std::uint32_t root = le32(before, 2048);
    for (std::uint32_t r = 20; r < 100 && idx.depth() < 3; ++r)
        idx.insert("Nom " + std::to_string(r), r); // the root splits once
    QCOMPARE(idx.depth(), 3);
    const QByteArray after = readAll(qpath);
    QCOMPARE(le32(after, 2048), root);
    QCOMPARE(after.mid(2048, 4), before.mid(2048, 4));
    idx.close();
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    QCOMPARE(idx.depth(), 3);
}

// Another program that rebuilds or empties the index in place writes over pages this instance
// had freed: they must not be taken again, or a live node would be overwritten.
void TestMdxReuse::pageWrittenByAnotherProgramIsNotReused() {
    std::mt19937 rng(7);
    QTemporaryDir dir;
    const QString qpath = dir.filePath("c.mdx");
    const std::string path = qpath.toStdString();
    std::vector<MdxEntry> entries = numbered(200, rng);
    MdxIndex::build(path, "c", 0x58, "NOMADRESS", kKeyLength, entries);
    MdxIndex ours;
    ours.open(path, 0x58, "NOMADRESS", kKeyLength);
    ours.setReuseDelay(std::chrono::hours(1));
    for (int k = 0; k < 300; ++k)
        renameOne(ours, entries, rng); // frees pages, all kept for later
    // The other program rebuilds a larger index over the same file: the freed pages are nodes
    // of its tree now.
    for (std::uint32_t r = 201; r <= 600; ++r)
        entries.push_back({nameKey(rng), r});
    MdxIndex::build(path, "c", 0x58, "NOMADRESS", kKeyLength, entries, true);
    ours.setReuseDelay(milliseconds(0));
    for (int k = 0; k < 300; ++k)
        renameOne(ours, entries, rng);
    ours.close();
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    QCOMPARE(idx.walk(), sortedRecnos(entries));
}

// Pages left unreachable (here by renames of an instance that kept every freed page) make the
// file far larger than its keys need: the next writable open of the table rebuilds it, a
// read-only open leaves it alone.
void TestMdxReuse::oversizedIndexIsRebuiltAtAWritableOpen() {
    namespace db = vorandel::dbase;
    QTemporaryDir dir;
    const std::string dbf = dir.filePath("t.dbf").toStdString();
    const QString mdx = dir.filePath("t.mdx");
    db::Table::create(dbf, {{"NOMADRESS", db::FieldType::Character, kKeyLength, 0}}, "NOMADRESS");
    std::vector<std::string> names;
    {
        db::Table t;
        t.open(dbf, "NOMADRESS");
        for (int k = 0; k < 50; ++k) {
            names.push_back("Nom " + std::to_string((k * 37) % 50));
            t.insert();
            t.setValue("NOMADRESS", names.back());
            t.post();
        }
    }
    const qint64 fresh = QFileInfo(mdx).size();
    {
        MdxIndex idx;
        idx.open(mdx.toStdString(), 0x58, "NOMADRESS", kKeyLength);
        idx.setReuseDelay(std::chrono::hours(1));
        // Every card to the end of the order and back: the index then matches the table again.
        for (int round = 0; round < 40; ++round)
            for (const bool away : {true, false})
                for (std::uint32_t r = 1; r <= 50; ++r) {
                    const std::string there = "Zz " + names[r - 1];
                    idx.remove(away ? names[r - 1] : there, r);
                    idx.insert(away ? there : names[r - 1], r);
                }
        QVERIFY(fileNodes(mdx) > MdxIndex::kOversize * freshNodes(50) + MdxIndex::kOversizeSlack);
    }
    const qint64 bloated = QFileInfo(mdx).size();
    {
        MdxIndex idx;
        idx.open(mdx.toStdString(), 0x58, "NOMADRESS", kKeyLength);
        QVERIFY(idx.oversized());
    }
    {
        db::Table t;
        t.open(dbf, "NOMADRESS", db::Access::ReadOnly);
        QCOMPARE(t.visibleCount(), std::size_t(50));
    }
    QCOMPARE(QFileInfo(mdx).size(), bloated);
    std::vector<std::uint32_t> order;
    {
        db::Table t;
        t.open(dbf, "NOMADRESS");
        for (std::size_t row = 0; row < t.visibleCount(); ++row)
            order.push_back(t.recordAt(row));
    }
    QVERIFY2(QFileInfo(mdx).size() <= fresh + 1024,
             qPrintable(QStringLiteral("%1 bytes").arg(QFileInfo(mdx).size())));
    MdxIndex idx;
    idx.open(mdx.toStdString(), 0x58, "NOMADRESS", kKeyLength);
    QVERIFY(!idx.oversized());
    QCOMPARE(idx.walk(), order);
    QCOMPARE(order.size(), std::size_t(50));
}

QTEST_APPLESS_MAIN(TestMdxReuse)
#include "test_mdx_reuse.moc"
