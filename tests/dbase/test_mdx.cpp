// Reading and rebuilding the production index: order, layout and rejection of bad files.

#include "base/error.h"
#include "dbase/collation.h"
#include "dbase/mdx_index.h"
#include "test_mdx_support.h"

#include <QtTest>

#include <cstdio>

#include <algorithm>

using vorandel::dbase::MdxEntry;
using vorandel::dbase::MdxIndex;
using namespace mdxtest;

namespace {

// Pads with blanks to the length of a NOMADRESS key; a longer text would be cut at 100 bytes.
std::string key100(const std::string& s) {
    std::string k = s;
    k.resize(100, ' ');
    return k;
}

// Names in cp1252 with accents and the case pairs that the Western European order interleaves.
std::vector<MdxEntry> sampleEntries(int n) {
    // "\xC7" and "elik" are separate literals because 'e' is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    static const char* names[] = {"Durand",
                                  "leblanc",
                                  "Le Goff",
                                  "\xC0lvarez",
                                  "Alvarez",
                                  "Bo\xEBl",
                                  "Boel",
                                  "\xC7"
                                  "elik",
                                  "\x8C"
                                  "uvrard",
                                  "Zola"};
    std::vector<MdxEntry> out;
    // Entry 37 of 200 is "Çelik 3" with record 163. The record numbers run from n down to 1, each
    // used once, so the entries are in neither key order nor record order and the build has to
    // sort them.
    for (int i = 0; i < n; ++i)
        out.push_back({key100(std::string(names[i % 10]) + " " + std::to_string(i / 10)),
                       std::uint32_t(n - i)});
    return out;
}

// Overwrites bytes in place. ReadWrite, unlike WriteOnly alone, does not empty the file on
// opening, so the rest stays as it was.
void patch(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Low byte first, as the index stores its numbers: 100000 becomes A0 86 01 00.
QByteArray u32(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

} // namespace

class TestMdx : public QObject {
    Q_OBJECT

private slots:
    void buildReproducesTdbfOrder_data();
    void buildReproducesTdbfOrder();
    void openFixtureWalksRecordedOrder_data();
    void openFixtureWalksRecordedOrder();
    void refusesOrderOfAnotherDriver_data();
    void refusesOrderOfAnotherDriver();
    void builtLayout();
    void emptyBuild();
    void buildRejectsBadInput();
    void buildRefusesBeforeWriting_data();
    void buildRefusesBeforeWriting();
    void buildWritesTheTagInCapitals();
    void openRejects_data();
    void openRejects();
    void largeTreeCheckedAsOne_data();
    void largeTreeCheckedAsOne();
    void missingFile();
    void readOnlyFile();
    void quickCheckFindsMismatch();
    void fullCheckFindsWrongKey();
};

void TestMdx::buildReproducesTdbfOrder_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<std::uint8_t>("ldid");
    QTest::addColumn<int>("minDepth");
    QTest::newRow("cards4_we, Western European order") << "cards4_we" << std::uint8_t(0x58) << 2;
    QTest::newRow("cards4_us, byte order") << "cards4_us" << std::uint8_t(0x57) << 2;
    QTest::newRow("big4_we, several levels") << "big4_we" << std::uint8_t(0x58) << 3;
}

void TestMdx::buildReproducesTdbfOrder() {
    QFETCH(QString, table);
    QFETCH(std::uint8_t, ldid);
    QFETCH(int, minDepth);
    // Without the shared fixtures there is no recorded order to compare with, so the test is
    // skipped rather than failed.
    if (!haveShared("tdbf-fpc"))
        QSKIP("shared fixtures not present");
    QTemporaryDir dir;
    const QString dbf = copyFixture(dir, "tdbf-fpc/" + table + ".dbf");
    QVERIFY(!dbf.isEmpty());
    DbfKeys keys = readDbfKeys(dbf, "NOMADRESS");
    // The driver and key length read from the table are checked first: a wrong fixture would
    // otherwise show up as a puzzling difference of order.
    QCOMPARE(keys.ldid, ldid);
    QCOMPARE(keys.fieldLength, 100);
    const auto expected =
        readIndexOrder(sharedFixtures() + "/tdbf-fpc/" + table + ".indexorder.tsv");
    QCOMPARE(expected.size(), keys.entries.size());

    const std::string mdx = dir.filePath(table + ".mdx").toStdString();
    // The entries are in record order here, so record r is found at r - 1; fullCheck uses this
    // copy below to fetch the field value of a record.
    auto fieldOf = keys.entries; // by recno - 1
    MdxIndex::build(mdx, table.toStdString(), ldid, "NOMADRESS", 100, keys.entries);
    MdxIndex idx;
    idx.open(mdx, ldid, "NOMADRESS", 100);
    // Walking the tree must give the record numbers in exactly the recorded order, including the
    // order of cards whose keys are equal.
    QCOMPARE(idx.walk(), expected);
    // Makes sure the fixture is large enough to have inner nodes, so that the walk really goes
    // through several levels.
    QVERIFY(idx.depth() >= minDepth);
    QCOMPARE(idx.quickCheck(std::uint32_t(expected.size())), std::string());
    const auto problems = idx.fullCheck(std::uint32_t(expected.size()),
                                        [&](std::uint32_t r) { return fieldOf[r - 1].key; });
    QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
    // The build must leave no temporary file beside the index.
    QVERIFY(!QFile::exists(QString::fromStdString(mdx + ".tmp")));
}

void TestMdx::openFixtureWalksRecordedOrder_data() {
    QTest::addColumn<QString>("mdx");
    QTest::addColumn<std::uint8_t>("ldid");
    QTest::addColumn<QString>("orderFile");
    QTest::addColumn<QString>("order"); // when there is no order file
    QTest::newRow("TDbf cards4_we")
        << "tdbf-fpc/cards4_we.mdx" << std::uint8_t(0x58) << "tdbf-fpc/cards4_we.indexorder.tsv"
        << "";
    QTest::newRow("TDbf cards4_us")
        << "tdbf-fpc/cards4_us.mdx" << std::uint8_t(0x57) << "tdbf-fpc/cards4_us.indexorder.tsv"
        << "";
    QTest::newRow("TDbf big4_we") << "tdbf-fpc/big4_we.mdx" << std::uint8_t(0x58)
                                  << "tdbf-fpc/big4_we.indexorder.tsv"
                                  << "";
    // Order as Perl's XBase::Index lists it (README of the fixtures).
    QTest::newRow("xbase64") << "xbase64-v4/XB4CARDS.MDX" << std::uint8_t(0x1B) << ""
                             << "21 23 20 19 17 18 26 40 1 25 27 28 29 8 5 4 3 6 37 36 9 10 12 "
                                "11 34 35 14 13 38 32 33 15 2 24 7 31 39 22 16 30";
}

void TestMdx::openFixtureWalksRecordedOrder() {
    QFETCH(QString, mdx);
    QFETCH(std::uint8_t, ldid);
    QFETCH(QString, orderFile);
    QFETCH(QString, order);
    // The first part of the path, "tdbf-fpc" for instance, is the fixture folder whose presence is
    // checked.
    if (!haveShared(mdx.section('/', 0, 0)))
        QSKIP("shared fixtures not present");
    std::vector<std::uint32_t> expected;
    // Each row fills either the order file or the list. The unused one adds nothing, since
    // splitting an empty text with SkipEmptyParts gives no parts.
    if (!orderFile.isEmpty())
        expected = readIndexOrder(sharedFixtures() + "/" + orderFile);
    for (const QString& n : order.split(' ', Qt::SkipEmptyParts))
        expected.push_back(n.toUInt());
    QTemporaryDir dir;
    const QString copy = copyFixture(dir, mdx);
    MdxIndex idx;
    idx.open(copy.toStdString(), ldid, "NOMADRESS", 100);
    QCOMPARE(idx.walk(), expected);
    QCOMPARE(idx.size(), expected.size());
    QCOMPARE(idx.quickCheck(std::uint32_t(expected.size())), std::string());
    // Opening never writes.
    QCOMPARE(readAll(copy), readAll(sharedFixtures() + "/" + mdx));
}

void TestMdx::refusesOrderOfAnotherDriver_data() {
    QTest::addColumn<QString>("mdx");
    QTest::newRow("TDbf, byte order (0x57)") << "tdbf-fpc/cards4_us.mdx";
    QTest::newRow("xbase64, byte order (0x1B)") << "xbase64-v4/XB4CARDS.MDX";
}

// A byte-ordered index relabelled as Western European makes TDbf loop forever: refuse it.
void TestMdx::refusesOrderOfAnotherDriver() {
    QFETCH(QString, mdx);
    if (!haveShared(mdx.section('/', 0, 0)))
        QSKIP("shared fixtures not present");
    QTemporaryDir dir;
    const QString copy = copyFixture(dir, mdx);
    // Byte 31 of the header holds the language driver. With it changed to the driver asked for,
    // the label agrees and the order of the keys is the only thing left to give the file away.
    patch(copy, 31, QByteArray(1, 0x58));
    MdxIndex idx;
    try {
        idx.open(copy.toStdString(), 0x58, "NOMADRESS", 100);
        QFAIL("a byte-ordered index was accepted under 0x58");
    } catch (const vorandel::Error& e) {
        // The message has to speak of the order, which shows that the keys were compared and the
        // file not refused for some other reason.
        QVERIFY2(QString::fromUtf8(e.what()).contains("ordre"), e.what());
    }
    // Left unset (0), the byte is no excuse either.
    patch(copy, 31, QByteArray(1, 0));
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.open(copy.toStdString(), 0x58, "NOMADRESS", 100));
}

void TestMdx::builtLayout() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("t.mdx").toStdString();
    MdxIndex::build(path, "vorandel", 0x58, "NOMADRESS", 100, sampleEntries(200));
    const QByteArray b = readAll(QString::fromStdString(path));
    QCOMPARE(std::uint8_t(b[0]), 2);
    QCOMPARE(b.mid(4, 16), QByteArray("vorandel").leftJustified(16, '\0'));
    QCOMPARE(le16(b, 20), 2);
    QCOMPARE(le16(b, 22), 1024);
    QCOMPARE(std::uint8_t(b[31]), 0x58);
    QCOMPARE(std::uint8_t(b[529]), 1);
    // The number at byte 32 is the first page past the end, in pages of 512 bytes, so it also
    // gives the file size.
    QCOMPARE(qint64(le32(b, 32)) * 512, qint64(b.size()));
    QCOMPARE(b.mid(1, 3), b.mid(44, 3));
    // Page 4 is byte 2048, the tag header examined below as `t`.
    QCOMPARE(le32(b, 544), 4u);
    QCOMPARE(b.mid(548, 11), QByteArray("NOMADRESS").leftJustified(11, '\0'));
    // The key format and type stand both in the tag table and in the tag header, and the two
    // places must agree.
    QCOMPARE(std::uint8_t(b[544 + 15]), 0x10);
    QCOMPARE(b[544 + 20], 'C');
    const int t = 2048;
    QCOMPARE(std::uint8_t(b[t + 8]), 0x10);
    QCOMPARE(b[t + 9], 'C');
    QCOMPARE(le16(b, t + 12), 100);
    // An entry takes 104 bytes, a 4-byte number and 100 bytes of key. A node of 1024 bytes less
    // its 8-byte head leaves 1016, room for 9 entries.
    QCOMPARE(le16(b, t + 14), 9);
    QCOMPARE(le16(b, t + 18), 104);
    QCOMPARE(b.mid(t + 24, 10), QByteArray("NOMADRESS\0", 10));
    QCOMPARE(std::uint8_t(b[t + 246]), 1);
    // The tag header counts the pages from itself to the end of the file; adding the 4 pages
    // before it must give the total in the main header.
    QCOMPARE(le32(b, t + 4) + 4, le32(b, 32));

    // Every node: at most 8 keys (a slot left free), the dword after the entries says
    // leaf (0) or inner (a page), and the rest of the node is zero.
    int leaves = 0;
    // Nodes start at 3072, after the 1024 bytes of the tag header, and follow one another without
    // gaps up to the end of the file.
    for (int node = 3072; node < b.size(); node += 1024) {
        const std::uint32_t n = le32(b, node);
        QVERIFY(n >= 1 && n <= 8);
        QCOMPARE(le32(b, node + 4), 0u);
        // With 8 keys the entries end at byte 840 of the node. An inner node has one more child
        // than keys, and its page number stands here.
        const int tail = node + 8 + int(n) * 104;
        const std::uint32_t right = le32(b, tail);
        // In a leaf the dword itself is zero and belongs to the blank rest; in an inner node the
        // zeros start after it.
        const int zeroFrom = right == 0 ? tail : tail + 4;
        QCOMPARE(b.mid(zeroFrom, node + 1024 - zeroFrom).count('\0'), node + 1024 - zeroFrom);
        if (right == 0)
            ++leaves;
    }
    // 200 keys at 8 to a leaf fill exactly 25 leaves.
    QCOMPARE(leaves, 25);
    // A node takes two pages, so the last node starts 1024 bytes before the end of the file.
    QCOMPARE(le32(b, t), std::uint32_t((b.size() - 1024) / 512)); // root written last
}

void TestMdx::emptyBuild() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("e.mdx").toStdString();
    MdxIndex::build(path, "e", 0x58, "NOMADRESS", 100, {});
    MdxIndex idx;
    // The tag is asked for in small letters and must still be found.
    idx.open(path, 0x58, "nomadress", 100);
    QCOMPARE(idx.size(), std::size_t(0));
    QVERIFY(idx.walk().empty());
    // An empty index still has a root, a single leaf without keys.
    QCOMPARE(idx.depth(), 1);
    QCOMPARE(idx.quickCheck(0), std::string());
    // 3072 bytes of headers and one empty node of 1024 make 4096 bytes, or 8 pages.
    QCOMPARE(QFileInfo(QString::fromStdString(path)).size(), qint64(8 * 512));
}

void TestMdx::buildRejectsBadInput() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("x.mdx").toStdString();
    // A key of 11 bytes does not fit a length of 10, and must be refused rather than cut short.
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, MdxIndex::build(path, "x", 0x58, "NOMADRESS", 10,
                                                              {{std::string(11, 'a'), 1}}));
    // Records are numbered from 1, so 0 cannot stand for a card.
    QVERIFY_THROWS_EXCEPTION(vorandel::Error,
                             MdxIndex::build(path, "x", 0x58, "NOMADRESS", 10, {{"a", 0}}));
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
    // Short keys are padded with blanks.
    MdxIndex::build(path, "x", 0x58, "NOMADRESS", 10, {{"b", 1}, {"a", 2}});
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", 10);
    QCOMPARE(idx.entries().front().key, std::string("a         "));
}

void TestMdx::buildRefusesBeforeWriting_data() {
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("message"); // "%1": the index path
    QTest::newRow("key length 0") << 0 << "NOMADRESS"
                                  << "Longueur de clé 0 impossible pour le fichier d'index « %1 »";
    QTest::newRow("key length 255")
        << 255 << "NOMADRESS"
        << "Longueur de clé 255 impossible pour le fichier d'index « %1 »";
    QTest::newRow("no tag name") << 10 << ""
                                 << "Nom d'étiquette «  » invalide pour le fichier d'index « %1 »";
    // The name field of the tag table is 11 bytes long with its closing NUL, which leaves 10
    // letters for the name.
    QTest::newRow("tag name of 11 letters")
        << 10 << "NOMADRESSES"
        << "Nom d'étiquette « NOMADRESSES » invalide pour le fichier d'index « %1 »";
}

// Arguments the file cannot hold are refused before anything is written, even the new file.
void TestMdx::buildRefusesBeforeWriting() {
    QFETCH(int, keyLength);
    QFETCH(QString, tag);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.mdx");
    QString error;
    try {
        MdxIndex::build(path.toStdString(), "x", 0x58, tag.toStdString(), keyLength, {{"a", 1}});
    } catch (const vorandel::Error& e) {
        error = QString::fromUtf8(e.what());
    }
    // The whole text is compared, so the message must give both the offending value and the path
    // of the index.
    QCOMPARE(error, message.arg(path));
    // The folder must be quite empty: neither the index nor a temporary file may have been
    // started.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The tag is named in capitals in the tag table and in the tag header, whatever its case here.
void TestMdx::buildWritesTheTagInCapitals() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("x.mdx").toStdString();
    MdxIndex::build(path, "x", 0x58, "nomAdress", 10, {{"a", 1}});
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // The only key is "a", so the two places found are those of the tag name and not a stray match
    // in the data.
    QCOMPARE(b.count("NOMADRESS"), qsizetype(2));
    QVERIFY(!b.contains("nomAdress"));
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", 10);
    QCOMPARE(idx.size(), std::size_t(1));
}

void TestMdx::openRejects_data() {
    // Each row damages a freshly built 3-level index (offset -1: truncate to `value` bytes).
    QTest::addColumn<QString>("what");
    QTest::newRow("truncated header") << "truncate-1000";
    QTest::newRow("truncated nodes") << "truncate-nodes";
    QTest::newRow("dBase 7 version") << "version";
    QTest::newRow("512-byte blocks") << "blocksize";
    QTest::newRow("other language driver") << "ldid";
    QTest::newRow("no such tag") << "tagname";
    QTest::newRow("numeric key") << "keytype";
    QTest::newRow("other key length") << "keylength";
    QTest::newRow("descending tag") << "descending";
    QTest::newRow("unique tag") << "unique";
    QTest::newRow("FOR clause") << "for";
    QTest::newRow("a second tag, which would go stale") << "twotags";
    QTest::newRow("root beyond the file") << "root-far";
    QTest::newRow("root on the header") << "root-header";
    // Page numbers near 2^32, where a 32-bit bound check wraps.
    QTest::newRow("root at the last page number") << "root-last";
    QTest::newRow("child at the last page number") << "child-last";
    QTest::newRow("tag header at the last page number") << "tagheader-last";
    QTest::newRow("next free block at the last page number") << "nextfree-last";
    QTest::newRow("cycle") << "cycle";
    QTest::newRow("too many keys in a node") << "count";
    QTest::newRow("keys out of order") << "order";
    QTest::newRow("separator below its child") << "separator";
    QTest::newRow("leaves at different depths") << "depth";
}

void TestMdx::openRejects() {
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString qpath = dir.filePath("bad.mdx");
    const std::string path = qpath.toStdString();
    MdxIndex::build(path, "bad", 0x58, "NOMADRESS", 100, sampleEntries(200));
    const QByteArray b = readAll(qpath);
    // The tag header starts with the page number of the root; times 512 it gives the byte offset.
    const std::uint32_t root = le32(b, 2048);
    const qint64 rootAt = qint64(root) * 512;
    // A node begins with its key count and a zero dword, so the first entry, with its child's page
    // number in front, is at byte 8.
    const std::uint32_t child = le32(b, int(rootAt) + 8); // an inner node (3 levels)
    const qint64 childAt = qint64(child) * 512;
    const qint64 leafAt = 3072; // first leaf
    // Each branch spoils one property and leaves the rest sound, so that the open has a single
    // reason to refuse. The offsets are those builtLayout checks. Cutting off three nodes removes
    // the root, which lies at the end; in the "cycle" case an inner node takes the root as its
    // first child.
    if (what == "truncate-1000")
        QVERIFY(QFile::resize(qpath, 1000));
    else if (what == "truncate-nodes")
        QVERIFY(QFile::resize(qpath, b.size() - 1024 * 3));
    else if (what == "version")
        patch(qpath, 0, QByteArray(1, 3));
    else if (what == "blocksize")
        patch(qpath, 20, QByteArray("\x01\x00\x00\x02", 4));
    else if (what == "ldid")
        patch(qpath, 31, QByteArray(1, 0x57));
    else if (what == "tagname")
        patch(qpath, 548, QByteArray("OTHER\0", 6));
    else if (what == "keytype") {
        // Both copies of the key type are changed, so that the file is refused for the numeric
        // type and not because its two places disagree.
        patch(qpath, 544 + 20, "N");
        patch(qpath, 2048 + 9, "N");
    } else if (what == "keylength")
        patch(qpath, 2048 + 12, QByteArray("\x50\x00", 2));
    else if (what == "descending")
        patch(qpath, 2048 + 8, QByteArray(1, 0x18));
    else if (what == "unique")
        patch(qpath, 2048 + 8, QByteArray(1, 0x50));
    else if (what == "for")
        patch(qpath, 2048 + 245, QByteArray(1, 1));
    else if (what == "twotags")
        patch(qpath, 28, QByteArray("\x02\x00", 2));
    else if (what == "root-far")
        patch(qpath, 2048, u32(100000));
    else if (what == "root-header")
        patch(qpath, 2048, u32(2));
    else if (what == "root-last")
        patch(qpath, 2048, u32(0xFFFFFFFF));
    else if (what == "child-last")
        patch(qpath, childAt + 8, u32(0xFFFFFFFF));
    else if (what == "tagheader-last")
        patch(qpath, 544, u32(0xFFFFFFFF));
    else if (what == "nextfree-last")
        patch(qpath, 32, u32(0xFFFFFFFF));
    else if (what == "cycle")
        patch(qpath, childAt + 8, u32(root));
    else if (what == "count")
        patch(qpath, leafAt, u32(10));
    else if (what == "order") {
        // Swap the keys of the first two entries of the first leaf.
        const QByteArray k0 = b.mid(int(leafAt) + 12, 100), k1 = b.mid(int(leafAt) + 12 + 104, 100);
        // The keys start 12 bytes into the node, after its 8-byte head and the record number. Both
        // were taken from `b`, read before any change, and the record numbers stay where they are.
        patch(qpath, leafAt + 12, k1);
        patch(qpath, leafAt + 12 + 104, k0);
    } else if (what == "separator")
        patch(qpath, rootAt + 12, QByteArray(100, ' '));
    else if (what == "depth")
        patch(qpath, rootAt + 8, u32(6)); // the root's first child becomes a leaf
    // A row whose name matches no branch above leaves the index sound, so it would be reported by
    // the QFAIL below rather than pass unnoticed.
    MdxIndex idx;
    try {
        idx.open(path, 0x58, "NOMADRESS", 100);
        QFAIL("open accepted a damaged index");
    } catch (const vorandel::Error& e) {
        // Whatever the damage, the message must name the file.
        QVERIFY2(QString::fromUtf8(e.what()).contains(qpath), e.what());
    }
    // An open that throws must leave the object closed, not half set up on the damaged file.
    QVERIFY(!idx.isOpen());
}

// A tree of several megabytes is checked in two halves at once: it reads as one walk, and what
// only the two halves together show is still refused.
void TestMdx::largeTreeCheckedAsOne_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("sound") << "sound";
    QTest::newRow("a subtree of the first half reached again from the second") << "cycle";
    QTest::newRow("keys out of order where the halves meet") << "boundary";
    QTest::newRow("keys out of order in the last leaf") << "last";
}

void TestMdx::largeTreeCheckedAsOne() {
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString qpath = dir.filePath("grand.mdx");
    const std::string path = qpath.toStdString();
    constexpr int n = 50000;
    std::vector<MdxEntry> entries;
    char name[16];
    // Numbers padded to six digits sort as text the way they do as numbers: K000009 comes before
    // K000010.
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "K%06d", i);
        entries.push_back({key100(name), std::uint32_t(n - i)}); // key order is not record order
    }
    MdxIndex::build(path, "grand", 0x58, "NOMADRESS", 100, entries);
    const QByteArray b = readAll(qpath);
    // 50000 entries of 104 bytes come to 5.2 million bytes, above the 4194304 required here. A
    // smaller tree might not be checked in two halves, and the test would then prove nothing.
    QVERIFY(b.size() > (4 << 20));
    const qint64 rootAt = qint64(le32(b, 2048)) * 512;
    // The count at the start of the root is that of its keys; there is one child more than there
    // are keys.
    const int children = int(le32(b, int(rootAt))) + 1;
    QVERIFY(children >= 2);
    // The search is for the full 100 bytes, blanks included. A key may also stand as a separator
    // in an inner node; the first place in the file is the one taken.
    const auto keyAt = [&](int i) {
        std::snprintf(name, sizeof name, "K%06d", i);
        const qint64 at = b.indexOf(QByteArray(key100(name).c_str(), 100));
        return at;
    };
    // Both keys are read from `b`, the file as built, so the first patch does not disturb what the
    // second one writes.
    const auto swapKeys = [&](int i) {
        const qint64 a = keyAt(i), c = keyAt(i + 1);
        patch(qpath, a, b.mid(int(c), 100));
        patch(qpath, c, b.mid(int(a), 100));
    };
    if (what == "cycle") {
        // With children - 1 entries before it, this offset is the root's closing child number. It
        // is overwritten with that of the first child, so the last subtree is the first one again.
        patch(qpath, rootAt + 8 + 104 * (children - 1), b.mid(int(rootAt) + 8, 4));
    } else if (what == "boundary") {
        // The root's separators: the last key of each child. Swapped with the key after it, that
        // key ends the first half and the next one starts the second.
        const QByteArray sep = b.mid(int(rootAt) + 12 + 104 * (children / 2 - 1), 100);
        // The first seven characters are the name; without its "K", "K001234" gives 1234, the
        // number swapKeys expects.
        swapKeys(sep.left(7).mid(1).toInt());
    } else if (what == "last") {
        // Swaps keys 49998 and 49999, the last two of the tree, so the fault lies at the very end
        // of the second half.
        swapKeys(n - 2);
    }
    MdxIndex idx;
    if (what == "sound") {
        idx.open(path, 0x58, "NOMADRESS", 100);
        // Key i belongs to record n - i, so in key order the records run from 50000 down to 1.
        std::vector<std::uint32_t> expected;
        for (int i = 0; i < n; ++i)
            expected.push_back(std::uint32_t(n - i));
        // The order collected while opening must read as one list, with the second half following
        // the first.
        QVERIFY(idx.takeOpenWalk() == expected);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.open(path, 0x58, "NOMADRESS", 100));
    QVERIFY(!idx.isOpen());
}

// The file layer's French texts, naming the file, whatever is in the index's place.
void TestMdx::missingFile() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.mdx"));
    // Each name is paired with the words its message must hold: nothing is at the first path, a
    // folder at the second.
    const std::pair<const char*, const char*> cases[] = {{"none.mdx", "fichier introuvable"},
                                                         {"folder.mdx", "c'est un dossier"}};
    for (const auto& [name, text] : cases) {
        const std::string path = dir.filePath(name).toStdString();
        MdxIndex idx;
        try {
            idx.open(path, 0x58, "NOMADRESS", 100);
            QFAIL(name);
        } catch (const vorandel::Error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(text), e.what());
            QVERIFY2(QString::fromUtf8(e.what()).contains(QString::fromStdString(path)), e.what());
        }
        // The parent folder "x" does not exist in either case, so a build there must fail with the
        // same type of error.
        QVERIFY_THROWS_EXCEPTION(
            vorandel::Error, MdxIndex::build(path + "/x/y.mdx", "y", 0x58, "NOMADRESS", 100, {}));
    }
}

void TestMdx::readOnlyFile() {
    QTemporaryDir dir;
    const QString qpath = dir.filePath("ro.mdx");
    MdxIndex::build(qpath.toStdString(), "ro", 0x58, "NOMADRESS", 100, sampleEntries(20));
    QVERIFY(QFile::setPermissions(qpath, QFile::ReadOwner));
    // For a user whom permissions do not bind, such as root, the file stays writable and the
    // read-only case cannot be produced.
    if (QFileInfo(qpath).isWritable())
        QSKIP("file permissions do not apply to this user");
    const QByteArray before = readAll(qpath);
    MdxIndex idx;
    // An index that may only be read still opens and serves look-ups; just the changes are
    // refused.
    idx.open(qpath.toStdString(), 0x58, "NOMADRESS", 100);
    QVERIFY(idx.isReadOnly());
    QCOMPARE(idx.size(), std::size_t(20));
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.insert("x", 21));
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, idx.clear());
    // The refused insert and clear must not have altered a single byte.
    QCOMPARE(readAll(qpath), before);
}

void TestMdx::quickCheckFindsMismatch() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("q.mdx").toStdString();
    auto entries = sampleEntries(50);
    MdxIndex::build(path, "q", 0x58, "NOMADRESS", 100, entries);
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", 100);
    QCOMPARE(idx.quickCheck(50), std::string());
    // The argument is the number of records in the table. With 51 the index lacks a record, with
    // 49 it holds record 50, which the table does not have.
    QVERIFY(!idx.quickCheck(51).empty());
    QVERIFY(!idx.quickCheck(49).empty());

    // Same count, but record 50 twice and record 7 missing.
    entries[0].recno = 7;
    // Entry 0 stood for record 50, so the index now lists record 7 twice and record 50 not at all,
    // still with 50 entries. Counting alone would not notice.
    MdxIndex::build(path, "q", 0x58, "NOMADRESS", 100, entries);
    idx.open(path, 0x58, "NOMADRESS", 100);
    const std::string msg = idx.quickCheck(50);
    QVERIFY(!msg.empty());
    QVERIFY2(QString::fromStdString(msg).contains(QString::fromStdString(path)), msg.c_str());
}

void TestMdx::fullCheckFindsWrongKey() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("f.mdx").toStdString();
    const auto entries = sampleEntries(30);
    MdxIndex::build(path, "f", 0x58, "NOMADRESS", 100, entries);
    MdxIndex idx;
    idx.open(path, 0x58, "NOMADRESS", 100);
    // Plays the table's part: it returns the key each record was indexed under, except for record
    // 12, whose field now reads differently.
    auto field = [&](std::uint32_t r) {
        for (const auto& e : entries)
            if (e.recno == r)
                return r == 12 ? std::string("Autre nom") : e.key;
        return std::string();
    };
    const auto problems = idx.fullCheck(30, field);
    // One changed field must give exactly one problem, without complaints about its neighbours in
    // the order.
    QCOMPARE(problems.size(), std::size_t(1));
    // The blanks round the number keep a message about record 112 or 120 from passing for one
    // about 12.
    QVERIFY(QString::fromStdString(problems.front()).contains(" 12 "));
    // Field values without their trailing blanks compare as blank-padded keys.
    const auto ok = idx.fullCheck(30, [&](std::uint32_t r) {
        // Cuts the key after its last character that is not a blank. For a key of blanks alone,
        // npos + 1 wraps to 0 and the result is empty.
        for (const auto& e : entries)
            if (e.recno == r)
                return e.key.substr(0, e.key.find_last_not_of(' ') + 1);
        return std::string();
    });
    QVERIFY(ok.empty());
}

QTEST_APPLESS_MAIN(TestMdx)
#include "test_mdx.moc"
