// Broken tables (tests/dbase/broken, made by make_broken.py there): each gives its clear error
// naming the file at fault, or is recovered as the format allows; none is written to when refused.

#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "test_support.h"

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

// The macro must be a string literal, because it is joined to "/broken" when the code is compiled.
const QString kBroken = QStringLiteral(VORANDEL_TEST_DATA "/broken");

// Copies base.* from the broken folder; returns the .dbf path.
std::string copyBroken(const QTemporaryDir& dir, const QString& base) {
    // The pattern takes the table with its memo and index files, whichever exist; the test then
    // works on copies and the originals stay broken in the same way.
    const QStringList names = QDir(kBroken).entryList({base + ".*"}, QDir::Files);
    for (const QString& n : names) {
        QFile::copy(kBroken + "/" + n, dir.filePath(n));
        // QFile::copy carries the permissions over, so copies of read-only originals could not be
        // opened for writing without this.
        QFile::setPermissions(dir.filePath(n), QFile::ReadOwner | QFile::WriteOwner);
    }
    return dir.filePath(base + ".dbf").toStdString();
}

// Maps each file name to its contents, so comparing two snapshots shows a changed file as well as
// one created or removed.
QMap<QString, QByteArray> snapshot(const QTemporaryDir& dir) {
    QMap<QString, QByteArray> m;
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
        m[n] = readAll(dir.filePath(n).toStdString());
    return m;
}

} // namespace

// Most checks copy a broken table into a temporary folder, open it with NOMADRESS as the index and
// look at both the Table and the bytes on disk. The last two make their own damage from a sound
// table.
class TestBrokenFiles : public QObject {
    Q_OBJECT
private slots:
    void refusedAtOpen_data();
    void refusedAtOpen();
    void refusedAtRead_data();
    void refusedAtRead();
    void recovered_data();
    void recovered();
    void recordStride_data();
    void recordStride();
    void memoNextFreeFarAway();
    void unreadableIndexRebuilt();
    void staleIndexRebuilt();
    void indexFlagOffRebuilds();
};

void TestBrokenFiles::refusedAtOpen_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("culprit"); // file named in the error
    QTest::addColumn<QString>("fragment");
    // The base name serves both as the row's name and as the name of the files to copy; the
    // culprit is the extension added to it in the expected path.
    const auto row = [](const char* base, const char* culprit, const char* fragment) {
        QTest::newRow(base) << QString(base) << QString(culprit) << QString::fromUtf8(fragment);
    };
    row("truncated-header", ".dbf", "est tronqué : il n'a pas d'en-tête dBase");
    row("header-past-end", ".dbf", "est tronqué : son en-tête annonce 900 octets");
    row("no-field-terminator", ".dbf", "la liste des champs n'est pas terminée");
    row("unknown-field-type", ".dbf", "type de champ « X » inconnu (champ NOMADRESS)");
    row("zero-length-field", ".dbf", "longueur incorrecte du champ NOMADRESS");
    row("memo-field-length", ".dbf", "longueur incorrecte du champ NOTES");
    row("bad-field-name", ".dbf", "nom de champ incorrect dans le descripteur 1");
    row("no-fields", ".dbf", "longueur d'en-tête incorrecte");
    row("unknown-version", ".dbf", "type de fichier inconnu (octet 69)");
    row("dbase7", ".dbf", "est une table dBase 7 : ce format n'est pas pris en charge");
    row("foxpro", ".dbf", "est une table FoxPro : ce format n'est pas pris en charge");
    row("encrypted", ".dbf", "est une table chiffrée : ce format n'est pas pris en charge");
    // The culprit is the .dbf here although the memo file is what is missing: the message names
    // the table that needs it.
    row("memo-file-missing", ".dbf", "Le fichier mémo de la table");
    row("memo-header-truncated", ".dbt", "est tronqué : il n'a pas d'en-tête");
    row("memo-block-size", ".dbt", "est endommagé : taille de bloc incorrecte (8)");
}

void TestBrokenFiles::refusedAtOpen() {
    QFETCH(QString, base);
    QFETCH(QString, culprit);
    QFETCH(QString, fragment);
    QTemporaryDir dir;
    const std::string path = copyBroken(dir, base);
    // Taken after the copy and before the open, so any difference later comes from the attempt to
    // open.
    const auto before = snapshot(dir);
    Table t;
    try {
        t.open(path, "NOMADRESS");
        QFAIL("opened a broken table");
    } catch (const vorandel::Error& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(fragment), e.what());
        // The full path with its extension is required, which tells a fault in the .dbt from one
        // in the .dbf.
        QVERIFY2(text.contains(dir.filePath(base + culprit)), e.what());
    }
    // A failed open must leave the object closed, not half open with some files attached.
    QVERIFY(!t.isOpen());
    QCOMPARE(snapshot(dir), before); // nothing written, nothing created
}

void TestBrokenFiles::refusedAtRead_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("memo-pointer-past-end") << "memo-pointer-past-end"
                                           << "le bloc 99 est au-delà de la fin du fichier";
    QTest::newRow("memo-length-past-end") << "memo-length-past-end"
                                          << "le texte du bloc 1 dépasse la fin du fichier";
    QTest::newRow("memo-length-too-small") << "memo-length-too-small"
                                           << "longueur incorrecte au bloc 1";
}

// The table opens; the broken memo fails alone, naming the memo file; a new value replaces it.
void TestBrokenFiles::refusedAtRead() {
    QFETCH(QString, base);
    QFETCH(QString, fragment);
    QTemporaryDir dir;
    const std::string path = copyBroken(dir, base);
    Table t;
    // Unlike the rows of refusedAtOpen, this open has to succeed: damage to one memo must not keep
    // the user from the other fields.
    t.open(path, "NOMADRESS");
    t.first();
    QCOMPARE(t.value("NOMADRESS"), std::string("Alpha"));
    try {
        (void)t.value("NOTES");
        QFAIL("broken memo read");
    } catch (const vorandel::Error& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(fragment), e.what());
        QVERIFY2(text.contains(dir.filePath(base + ".dbt")), e.what());
    }
    // Read before the edit, to compare the old part of the file with what stands there after the
    // new text is stored.
    const QByteArray memoBefore = readAll(dir.filePath(base + ".dbt").toStdString());
    t.edit();
    t.setValue("NOTES", "réparé");
    t.post();
    QCOMPARE(t.value("NOTES"), std::string("réparé"));
    // The damaged block was not written over: the new text went to the end.
    const QByteArray memoAfter = readAll(dir.filePath(base + ".dbt").toStdString());
    // The first four bytes are left out because they hold the number of the next free block, which
    // changes when a text is appended.
    QCOMPARE(memoAfter.mid(4, memoBefore.size() - 4), memoBefore.mid(4));
}

void TestBrokenFiles::recovered_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("firstNotes");
    QTest::newRow("count-past-end") << "count-past-end"
                                    << "un texte";
    QTest::newRow("torn-last-record") << "torn-last-record"
                                      << "un texte";
    // A pointer that cannot be read as a number counts as no memo: the field is empty and no error
    // is thrown, unlike the pointer past the end in refusedAtRead.
    QTest::newRow("memo-pointer-not-a-number") << "memo-pointer-not-a-number"
                                               << "";
}

// Two records whatever the header count says; a new card takes the place of the torn one.
void TestBrokenFiles::recovered() {
    QFETCH(QString, base);
    QFETCH(QString, firstNotes);
    QTemporaryDir dir;
    const std::string path = copyBroken(dir, base);
    Table t;
    t.open(path, "NOMADRESS");
    // The count comes out as 2 for each of the three tables, so it cannot simply be taken from a
    // header that claims more.
    QCOMPARE(t.physicalRecordCount(), 2u);
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Alpha", "Beta"}));
    QCOMPARE(QString::fromStdString(t.value("NOTES")), firstNotes);
    t.insert();
    t.setValue("NOMADRESS", "Gamma");
    t.post();
    QCOMPARE(t.physicalRecordCount(), 3u);
    t.close();
    const QByteArray dbf = readAll(path);
    // 97 is the header of a table with two fields, 32 + 2 * 32 + 1. Three records of 21 bytes and
    // the end mark bring the file to 161 bytes, with no torn remainder left between them.
    QCOMPARE(dbf.size(), 97 + 3 * 21 + 1);
    // Saving a card also puts the right count into the header; the low byte is enough for so small
    // a number.
    QCOMPARE(quint32(quint8(dbf[4])), 3u);
    t.open(path, "NOMADRESS");
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

void TestBrokenFiles::recordStride_data() {
    QTest::addColumn<QString>("base");
    // The stride is the distance in bytes from the start of one record to the start of the next.
    QTest::addColumn<int>("stride");
    QTest::newRow("one short") << "stride-one-short" << 21;
    QTest::newRow("padded") << "stride-padded" << 23;
}

void TestBrokenFiles::recordStride() {
    QFETCH(QString, base);
    QFETCH(int, stride);
    QTemporaryDir dir;
    const std::string path = copyBroken(dir, base);
    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(t.physicalRecordCount(), 2u);
    QCOMPARE(t.valueAt(0, 1), std::string("Metz"));
    // The first record starts right after the header whatever the stride is; the second is the
    // first one that a wrong stride would shift.
    QCOMPARE(t.valueAt(1, 0), std::string("Beta"));
    QCOMPARE(t.valueAt(1, 1), std::string("Lyon"));
    t.insert();
    t.setValue("NOMADRESS", "Gamma");
    t.post();
    t.close();
    const QByteArray dbf = readAll(path);
    QCOMPARE(quint8(dbf[10]) | (quint8(dbf[11]) << 8), stride); // the header now says the stride
    // The new card must keep to the distance of the old ones: with 23 the file is 97 + 69 + 1 =
    // 167 bytes, with 21 it is 161.
    QCOMPARE(dbf.size(), 97 + 3 * stride + 1);
    t.open(path, "NOMADRESS");
    QCOMPARE(t.valueAt(2, 0), std::string("Gamma"));
    QCOMPARE(t.valueAt(1, 1), std::string("Lyon"));
}

// New memo blocks go to the end of the file, not where a damaged header points.
void TestBrokenFiles::memoNextFreeFarAway() {
    QTemporaryDir dir;
    const std::string path = copyBroken(dir, "memo-next-free-far");
    const std::string dbt = dir.filePath("memo-next-free-far.dbt").toStdString();
    Table t;
    t.open(path, "NOMADRESS");
    t.last();
    t.edit();
    t.setValue("NOTES", "ajouté");
    t.post();
    // The header block, the block that was there and the new one. Going by the damaged header
    // would have made the file far longer.
    QCOMPARE(readAll(dbt).size(), 3 * 512);
    QCOMPARE(readAll(dbt).mid(2 * 512, 4), QByteArray("\xFF\xFF\x08\x00", 4));
    t.first();
    // The older text is read again to show that the new block did not land on it.
    QCOMPARE(t.value("NOTES"), std::string("un texte"));
    t.last();
    QCOMPARE(t.value("NOTES"), std::string("ajouté"));
}

void TestBrokenFiles::unreadableIndexRebuilt() {
    QTemporaryDir dir;
    const std::string path = copyBroken(dir, "index-not-mdx");
    const QByteArray dbfBefore = readAll(path);
    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Alpha", "Beta"}));
    t.close();
    QCOMPARE(readAll(path), dbfBefore); // the table itself untouched
    MdxIndex mdx;
    // The table is closed by now, and the index is opened on its own to prove that a readable file
    // has taken the place of the old one.
    mdx.open(dir.filePath("index-not-mdx.mdx").toStdString(), 0x58, "NOMADRESS", 10);
    // walk gives record numbers in key order: Alpha is record 2 and Beta record 1, so this differs
    // from the order in the file.
    QCOMPARE(mdx.walk(), (std::vector<std::uint32_t>{2, 1}));
}

// An index left behind by a crash (it misses the last cards) is found out and rebuilt.
void TestBrokenFiles::staleIndexRebuilt() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    const std::string mdxPath = dir.filePath("vorandel.mdx").toStdString();
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Martin", "P");
    addCard(t, "Bernard", "P");
    // A copy of the index as it stood with two cards; Albert and Zazie, added next, are unknown to
    // it.
    const QByteArray old = readAll(mdxPath);
    addCard(t, "Albert", "P");
    addCard(t, "Zazie", "P");
    t.close();
    // Written once the table is closed, so that closing cannot replace the old index with the
    // current one. The .dbf now has four records and the index knows of two.
    writeAll(mdxPath, old);
    t.open(path, "NOMADRESS");
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Albert", "Bernard", "Martin", "Zazie"}));
    // A card added after the rebuild shows that the new index also takes further keys, not just
    // that it can be read.
    addCard(t, "Colin", "P");
    t.close();
    MdxIndex mdx;
    mdx.open(mdxPath, 0x58, "NOMADRESS", 20);
    // An empty string means that nothing was found wrong; 5 is the number of records the index
    // should now cover.
    QCOMPARE(mdx.quickCheck(5), std::string());
    // Records are numbered in the order they were added: Albert 3, Bernard 2, Colin 5, Martin 1,
    // Zazie 4.
    QCOMPARE(mdx.walk(), (std::vector<std::uint32_t>{3, 2, 5, 1, 4}));
}

// A table that says it has no index gets a fresh one, and says so afterwards.
void TestBrokenFiles::indexFlagOffRebuilds() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    const std::string mdxPath = dir.filePath("vorandel.mdx").toStdString();
    Table::create(path, smallFields(), "NOMADRESS");
    {
        Table t;
        t.open(path, "NOMADRESS");
        addCard(t, "Martin", "P");
        addCard(t, "Bernard", "P");
    }
    QByteArray dbf = readAll(path);
    // Byte 28 is the flag for the index, 1 in a new table. The index file is removed below as
    // well, so that flag and folder agree.
    dbf[28] = 0;
    writeAll(path, dbf);
    QFile::remove(QString::fromStdString(mdxPath));
    Table t;
    t.open(path, "NOMADRESS");
    // Martin was added first, so this order can come from the new index but not from the order of
    // the records.
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Bernard", "Martin"}));
    QVERIFY(QFile::exists(QString::fromStdString(mdxPath)));
    t.close();
    // Read after the close, so the flag is checked as it stands on disk; left at 0, it would still
    // deny the index that now exists.
    QCOMPARE(int(readAll(path)[28]), 1);
}

QTEST_GUILESS_MAIN(TestBrokenFiles)
#include "test_broken_files.moc"
