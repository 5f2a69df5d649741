// In-place changes of the production index checked against a sorted model.

#include "dbase/collation.h"
#include "dbase/error.h"
#include "dbase/mdx_index.h"
#include "test_mdx_support.h"

#include <QtTest>

#include <algorithm>
#include <random>

using vorandel::dbase::MdxEntry;
using vorandel::dbase::MdxIndex;
using namespace mdxtest;

namespace {

// Width in bytes of the indexed field, shared by the builds, the opens and the model's padding. An
// entry is a 4-byte number plus the key, 104 bytes here, so a 1024-byte node has room for at most
// nine after its 8-byte head. Trees therefore get deep with few records.
constexpr int kKeyLength = 100;

// The index hands keys back at full width, filled with blanks, so the model must hold them the
// same way to compare equal. A key already at full width passes through unchanged. A longer one
// would be cut silently here, while the index refuses it.
std::string pad(std::string s) {
    s.resize(kKeyLength, ' ');
    return s;
}

// The expected index: entries sorted by collation, then record number.
class Model {
public:
    explicit Model(std::uint8_t ldid) : ldid_(ldid) {}
    // Only the sign of compareKeys counts. Record numbers break ties between equal keys, which
    // makes the order total as long as no key and record pair occurs twice. The lambda holds its
    // own copy of ldid_.
    auto less() const {
        return [l = ldid_](const MdxEntry& a, const MdxEntry& b) {
            const int c = vorandel::dbase::compareKeys(l, a.key, b.key);
            return c != 0 ? c < 0 : a.recno < b.recno;
        };
    }
    void insert(const std::string& key, std::uint32_t recno) {
        MdxEntry e{pad(key), recno};
        // The binary search needs entries_ to be sorted already. With Martin 3 and Martin 40
        // present, Martin 5 lands between them.
        entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e, less()), e);
    }
    // Takes a position in entries(), not a record number, and the position must be in range.
    void remove(std::size_t i) { entries_.erase(entries_.begin() + long(i)); }
    void clear() { entries_.clear(); }
    const std::vector<MdxEntry>& entries() const { return entries_; }
    std::vector<std::uint32_t> recnos() const {
        std::vector<std::uint32_t> r;
        for (const auto& e : entries_)
            r.push_back(e.recno);
        return r;
    }
    // Takes the list as it comes, neither padded nor sorted, although a later insert relies on
    // both.
    void assign(std::vector<MdxEntry> e) { entries_ = std::move(e); }

private:
    // Selects the collation in compareKeys, so it must match the value the index under test was
    // opened with.
    std::uint8_t ldid_;
    std::vector<MdxEntry> entries_;
};

// Surnames drawn from a small set so that equal keys are common, in cp1252 with accents.
std::string randomKey(std::mt19937& rng) {
    // Several names differ only in case or accent, which puts the collation to work. A hex escape
    // swallows every hex digit after it, so \xC7 has to end its literal before "elik", whose e
    // would otherwise join the escape.
    static const char* names[] = {"Martin",
                                  "martin",
                                  "Mart\xEDnez",
                                  "\xC9tienne",
                                  "Etienne",
                                  "Le Goff",
                                  "leblanc",
                                  "\x8C"
                                  "uvrard",
                                  "Zola",
                                  "d'Artagnan",
                                  "",
                                  "Aa",
                                  "\xC7"
                                  "elik",
                                  "Boel",
                                  "Bo\xEBl"};
    // The divisor must equal the number of names above; a larger one would read past the array.
    std::string k = names[rng() % 15];
    // Two keys in three get a number from 0 to 49. The rest stay bare and so repeat often.
    if (rng() % 3 != 0)
        k += " " + std::to_string(rng() % 50);
    return k;
}

// A failed QCOMPARE returns from this helper only, so the calling test goes on. Sizes are compared
// first because the loop indexes the model with positions taken from the index.
void expectSame(const MdxIndex& idx, const Model& model) {
    const auto got = idx.entries();
    QCOMPARE(got.size(), model.entries().size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].recno, model.entries()[i].recno);
        QCOMPARE(got[i].key, model.entries()[i].key);
    }
    QCOMPARE(idx.size(), model.entries().size());
}

// Closes the index before the raw read, so the separators are checked as a closed index leaves
// them on disk. On success idx is open again and callers carry on with it; if the separator check
// fails, the helper returns with idx still closed.
void reopen(MdxIndex& idx, const std::string& path, std::uint8_t ldid) {
    idx.close();
    QCOMPARE(inexactSeparator(QString::fromStdString(path)), QString());
    idx.open(path, ldid, "NOMADRESS", kKeyLength); // validates structure, order, separators
    // The walk met while validating is the walk, whatever the layout the changes left.
    QCOMPARE(idx.takeOpenWalk(), idx.walk());
    // Taking the walk hands it over once, so a second take must come back empty.
    QVERIFY(idx.takeOpenWalk().empty());
}

} // namespace

class TestMdxUpdate : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, to fill the table for the slot of the same name,
    // which then runs once per row.
    void randomChanges_data();
    void randomChanges();
    void growThenShrink_data();
    void growThenShrink();
    void duplicatesByRecno();
    void removeEqualKeysOutOfRecnoOrder();
    void removeMissingThrows();
    void insertRejectsBadInput();
    void clearEmptiesInPlace();
    void changeTdbfIndex();
    void cutShortIndexRefused_data();
    void cutShortIndexRefused();
};

void TestMdxUpdate::cutShortIndexRefused_data() {
    QTest::addColumn<int>("cut"); // bytes taken off the end
    QTest::newRow("half a node") << 512;
    QTest::newRow("one byte") << 1;
    QTest::newRow("many nodes") << 40 * 1024;
}

// The open reads the tree in blocks: a file that ends inside a node is still refused.
void TestMdxUpdate::cutShortIndexRefused() {
    QFETCH(int, cut);
    QTemporaryDir dir;
    const std::string path = dir.filePath("c.mdx").toStdString();
    std::vector<MdxEntry> entries;
    // Adding 100000 keeps all numbers at six digits, so text order equals record order. The 5000
    // entries take over 500,000 bytes, so even the largest cut, 40,960 bytes, leaves most of the
    // file.
    for (std::uint32_t r = 1; r <= 5000; ++r)
        entries.push_back({"Nom " + std::to_string(100000 + r), r});
    MdxIndex::build(path, "c", 0x58, "NOMADRESS", kKeyLength, entries);
    {
        // Opening the whole file first shows that the refusal below comes from the cut alone. The
        // scope destroys this index before the file is resized.
        MdxIndex idx;
        idx.open(path, 0x58, "NOMADRESS", kKeyLength);
        QCOMPARE(idx.takeOpenWalk().size(), entries.size());
    }
    QFile f(QString::fromStdString(path));
    QVERIFY(f.resize(f.size() - cut));
    MdxIndex idx;
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.open(path, 0x58, "NOMADRESS", kKeyLength));
}

void TestMdxUpdate::randomChanges_data() {
    QTest::addColumn<std::uint8_t>("ldid");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("steps");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("distinct"); // 0: the usual mix of keys; else that many keys only
    QTest::newRow("Western European, from empty") << std::uint8_t(0x58) << 0 << 1500 << 1u << 0;
    QTest::newRow("Western European, from a build") << std::uint8_t(0x58) << 400 << 1500 << 2u << 0;
    QTest::newRow("byte order") << std::uint8_t(0x57) << 100 << 1200 << 3u << 0;
    QTest::newRow("French DOS 850") << std::uint8_t(0x0E) << 50 << 1200 << 4u << 0;
    // Runs of equal keys longer than a node holds children: the descent must pick among
    // children whose separators are all the same key.
    QTest::newRow("three keys, long runs") << std::uint8_t(0x58) << 600 << 2500 << 5u << 3;
}

// Inserts, removes and key changes (remove + insert) in random order.
void TestMdxUpdate::randomChanges() {
    QFETCH(std::uint8_t, ldid);
    QFETCH(int, initial);
    QFETCH(int, steps);
    QFETCH(unsigned, seed);
    QFETCH(int, distinct);
    // The seed is fixed per row, so a failing row repeats the same sequence of changes.
    std::mt19937 rng(seed);
    const auto nextKey = [&] {
        return distinct ? "Dupont " + std::to_string(rng() % unsigned(distinct)) : randomKey(rng);
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("r.mdx").toStdString();
    Model model(ldid);
    std::vector<MdxEntry> start;
    // Stays above every number handed out so far, so a removed record's number is never given to
    // another record.
    std::uint32_t nextRecno = 1;
    for (int i = 0; i < initial; ++i) {
        start.push_back({nextKey(), nextRecno});
        // The number is advanced here, after both lists have used it. The start list stays
        // unsorted, leaving the ordering to build.
        model.insert(start.back().key, nextRecno++);
    }
    MdxIndex::build(path, "r", ldid, "NOMADRESS", kKeyLength, start);
    MdxIndex idx;
    idx.open(path, ldid, "NOMADRESS", kKeyLength);
    int maxDepth = idx.depth();
    for (int step = 0; step < steps; ++step) {
        // Values 0 to 5 insert, 6 to 8 remove and 9 changes a key, so the index grows by about
        // three entries in ten steps. An empty model forces an insert, since there is nothing to
        // remove.
        const unsigned op = rng() % 10;
        if (op < 6 || model.entries().empty()) {
            const std::string key = nextKey();
            idx.insert(key, nextRecno);
            model.insert(key, nextRecno++);
        } else {
            const std::size_t i = rng() % model.entries().size();
            // A copy, because model.remove erases the element and e.recno is still needed for a
            // key change.
            const MdxEntry e = model.entries()[i];
            idx.remove(e.key, e.recno);
            model.remove(i);
            if (op == 9) { // key change of the same record
                const std::string key = nextKey();
                idx.insert(key, e.recno);
                model.insert(key, e.recno);
            }
        }
        maxDepth = std::max(maxDepth, idx.depth());
        // Reopening along the way, first at step 0, makes the later changes work on a tree read
        // back from disk.
        if (step % 97 == 0) {
            expectSame(idx, model);
            reopen(idx, path, ldid);
        }
    }
    expectSame(idx, model);
    reopen(idx, path, ldid);
    expectSame(idx, model);
    QVERIFY(maxDepth >= 3); // leaf, inner and root splits all happened
}

void TestMdxUpdate::growThenShrink_data() {
    QTest::addColumn<bool>("ascending");
    QTest::newRow("keys in ascending order") << true;
    QTest::newRow("keys in random order") << false;
}

// Root growth to four levels, then removal of almost everything and of everything.
void TestMdxUpdate::growThenShrink() {
    QFETCH(bool, ascending);
    QTemporaryDir dir;
    const std::string path = dir.filePath("g.mdx").toStdString();
    MdxIndex::build(path, "g", 0x58, "NOMADRESS", kKeyLength, {});
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    Model model(0x58);
    std::mt19937 rng(7);
    const int n = 2000;
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    if (!ascending)
        std::shuffle(order.begin(), order.end(), rng);
    for (int i : order) {
        char buf[16];
        // Zero padding makes text order equal number order: 7 becomes "K000007", under record 8.
        // Records start at 1 because insert refuses 0.
        std::snprintf(buf, sizeof buf, "K%06d", i);
        idx.insert(buf, std::uint32_t(i + 1));
        model.insert(buf, std::uint32_t(i + 1));
    }
    // Nine entries and a right-hand page give a node at most ten children, so three levels reach
    // 10 x 10 x 9 = 900 keys, and 2000 need a fourth.
    QVERIFY(idx.depth() >= 4);
    expectSame(idx, model);
    QCOMPARE(idx.quickCheck(n), std::string());
    reopen(idx, path, 0x58);

    std::vector<MdxEntry> all = model.entries();
    std::shuffle(all.begin(), all.end(), rng);
    // Removes 1995 of the 2000 entries and leaves the last five of the shuffled list. Writing i +
    // 5 avoids the unsigned wrap that size() - 5 would give on a short list.
    for (std::size_t i = 0; i + 5 < all.size(); ++i) {
        idx.remove(all[i].key, all[i].recno);
        if (i % 400 == 0)
            reopen(idx, path, 0x58);
    }
    std::vector<MdxEntry> rest(all.end() - 5, all.end());
    Model left(0x58);
    for (const auto& e : rest)
        left.insert(e.key, e.recno);
    expectSame(idx, left);
    reopen(idx, path, 0x58);
    expectSame(idx, left);
    const int depth = idx.depth();
    for (const auto& e : rest)
        idx.remove(e.key, e.recno);
    QCOMPARE(idx.size(), std::size_t(0));
    // Emptied, the tree keeps its levels (a reader without a lock keeps them too).
    QCOMPARE(idx.depth(), depth);
    reopen(idx, path, 0x58);
    QVERIFY(idx.walk().empty());
    // An insert must still find its way down through the emptied levels.
    idx.insert("again", 1);
    QCOMPARE(idx.walk(), std::vector<std::uint32_t>{1});
}

void TestMdxUpdate::duplicatesByRecno() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("d.mdx").toStdString();
    MdxIndex::build(path, "d", 0x58, "NOMADRESS", kKeyLength,
                    {{"Martin", 40}, {"Martin", 3}, {"Aaron", 2}, {"Zola", 1}});
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    // Enough equal keys to span several leaves, inserted in scrambled record order.
    std::vector<std::uint32_t> recnos;
    // Record 40 is already in the built index, so 100 takes its place. With 3 and 40 that makes 62
    // equal keys, at least seven leaves.
    for (std::uint32_t r = 5; r < 65; ++r)
        recnos.push_back(r == 40 ? 100 : r);
    std::mt19937 rng(11);
    std::shuffle(recnos.begin(), recnos.end(), rng);
    for (std::uint32_t r : recnos)
        idx.insert("Martin", r);
    std::vector<std::uint32_t> expected{2};
    std::vector<std::uint32_t> martins = recnos;
    martins.push_back(3);
    martins.push_back(40);
    std::sort(martins.begin(), martins.end());
    expected.insert(expected.end(), martins.begin(), martins.end());
    expected.push_back(1);
    QCOMPARE(idx.walk(), expected);
    // Removing equal keys picks the right record.
    for (std::uint32_t r : {40u, 5u, 100u, 33u}) {
        // Covers a record from the build, the lowest and highest of those inserted, and one from
        // the middle.
        idx.remove("Martin", r);
        expected.erase(std::find(expected.begin(), expected.end(), r));
    }
    QCOMPARE(idx.walk(), expected);
    reopen(idx, path, 0x58);
    QCOMPARE(idx.walk(), expected);
}

// Another writer may keep equal keys in insertion order rather than record order.
void TestMdxUpdate::removeEqualKeysOutOfRecnoOrder() {
    QTemporaryDir dir;
    const QString qpath = dir.filePath("o.mdx");
    const std::string path = qpath.toStdString();
    MdxIndex::build(path, "o", 0x58, "NOMADRESS", kKeyLength,
                    {{"Dupont", 1}, {"Dupont", 2}, {"Dupont", 3}, {"Dupont", 4}});
    {
        QFile f(qpath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const std::uint32_t scrambled[] = {3, 1, 4, 2};
        for (int i = 0; i < 4; ++i) {
            // The single node starts at page 6, byte 3072, and its entries follow the 8-byte head.
            // For i = 2 the record number is at 3072 + 8 + 208 = 3288. Only the numbers change, so
            // the keys stay in order.
            QVERIFY(f.seek(3072 + 8 + i * 104));
            char b[4] = {char(scrambled[i]), 0, 0, 0};
            QCOMPARE(f.write(b, 4), qint64(4));
        }
    }
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    QCOMPARE(idx.walk(), (std::vector<std::uint32_t>{3, 1, 4, 2}));
    // Record 4 now stands before 2, so a search trusting record order among equal keys could miss
    // it.
    idx.remove("Dupont", 4);
    idx.remove("Dupont", 3);
    QCOMPARE(idx.walk(), (std::vector<std::uint32_t>{1, 2}));
}

void TestMdxUpdate::removeMissingThrows() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("m.mdx").toStdString();
    MdxIndex::build(path, "m", 0x58, "NOMADRESS", kKeyLength, {{"Abel", 1}, {"Zoe", 2}});
    // Taken before the open, so the last comparison shows that neither the open nor the failed
    // removals changed a byte.
    const QByteArray before = readAll(QString::fromStdString(path));
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.remove("Abel", 2));   // other record
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.remove("Martin", 1)); // no such key
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.remove("abel", 1));   // case counts
    QCOMPARE(idx.walk(), (std::vector<std::uint32_t>{1, 2}));
    QCOMPARE(readAll(QString::fromStdString(path)), before);
}

void TestMdxUpdate::insertRejectsBadInput() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("b.mdx").toStdString();
    MdxIndex::build(path, "b", 0x58, "NOMADRESS", kKeyLength, {});
    MdxIndex idx;
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.insert("x", 1)); // not open
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    // One byte more than the key length, the shortest key that is too long.
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.insert(std::string(101, 'x'), 1));
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.insert("x", 0));
    QCOMPARE(idx.size(), std::size_t(0));
}

void TestMdxUpdate::clearEmptiesInPlace() {
    QTemporaryDir dir;
    const QString qpath = dir.filePath("c.mdx");
    const std::string path = qpath.toStdString();
    std::vector<MdxEntry> entries;
    for (std::uint32_t r = 1; r <= 500; ++r)
        entries.push_back({"Nom " + std::to_string(r), r});
    MdxIndex::build(path, "c", 0x58, "NOMADRESS", kKeyLength, entries);
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", kKeyLength);
    idx.insert("Encore", 501);
    idx.clear();
    QCOMPARE(idx.size(), std::size_t(0));
    QVERIFY(idx.walk().empty());
    // 500 keys need at least 56 leaves, so this size shows that the file was shortened. The root
    // at page 6 takes two 512-byte pages, ending the file at page 8.
    QCOMPARE(QFileInfo(qpath).size(), qint64(8 * 512));
    const QByteArray b = readAll(qpath);
    QCOMPARE(le32(b, 32), 8u);
    QCOMPARE(le32(b, 2048), 6u);
    reopen(idx, path, 0x58);
    QCOMPARE(idx.quickCheck(0), std::string());
    // Keys run downwards as records go up: record 1 gets "Nouveau 30" and record 30 gets "Nouveau
    // 1".
    for (std::uint32_t r = 1; r <= 30; ++r)
        idx.insert("Nouveau " + std::to_string(31 - r), r);
    reopen(idx, path, 0x58);
    QCOMPARE(idx.size(), std::size_t(30));
    QCOMPARE(idx.walk().front(), 30u); // "Nouveau 1"
}

// Changing an index that TDbf wrote (its own node layout and page use).
void TestMdxUpdate::changeTdbfIndex() {
    if (!haveShared("tdbf-fpc"))
        QSKIP("shared fixtures not present");
    QTemporaryDir dir;
    const QString dbf = copyFixture(dir, "tdbf-fpc/big4_we.dbf");
    const QString mdx = copyFixture(dir, "tdbf-fpc/big4_we.mdx");
    DbfKeys keys = readDbfKeys(dbf, "NOMADRESS");
    QCOMPARE(keys.entries.size(), std::size_t(400));
    Model model(0x58);
    model.assign(keys.entries);
    {
        // The model's order must be TDbf's own.
        Model sorted(0x58);
        for (const auto& e : keys.entries)
            sorted.insert(e.key, e.recno);
        model = sorted;
    }
    MdxIndex idx;
    idx.open(mdx.toStdString(), 0x58, "NOMADRESS", kKeyLength);
    // Compared before any change, so a difference here comes from reading or ordering the fixture,
    // not from the updates.
    expectSame(idx, model);
    std::mt19937 rng(5);
    // The fixture's 400 records use the numbers up to 400.
    std::uint32_t next = 401;
    for (int step = 0; step < 600; ++step) {
        if (rng() % 3 != 0) {
            const std::string key = randomKey(rng);
            idx.insert(key, next);
            model.insert(key, next++);
        } else {
            const std::size_t i = rng() % model.entries().size();
            const MdxEntry e = model.entries()[i];
            idx.remove(e.key, e.recno);
            model.remove(i);
        }
    }
    expectSame(idx, model);
    reopen(idx, mdx.toStdString(), 0x58);
    expectSame(idx, model);
}

// The Q_OBJECT class is defined in a .cpp, so the generated .moc has to be included after it for
// its meta-object code to be compiled in.
QTEST_APPLESS_MAIN(TestMdxUpdate)
#include "test_mdx_update.moc"
