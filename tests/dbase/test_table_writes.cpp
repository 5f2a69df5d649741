// Writing into tables other tools made: the index, memo blocks and header stay sound.

#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "test_support.h"

#include <csignal>
#include <sys/resource.h>

using namespace vorandel::dbase;
using namespace testsupport;

// Changes dBase tables through Table, then checks the outcome from outside it: by reopening the
// table, by reading the raw .dbf and .dbt bytes, or by walking the .mdx with MdxIndex. Each test
// works in its own temporary folder, so no files pass from one to the next. A Table is closed
// before the index is opened directly, and tests that alter a .dbf by hand compute offsets from
// the dBase layout. Others take away write permission or room to grow, then look at the error, the
// table state and what can still be read.
class TestTableWrites : public QObject {
    Q_OBJECT
private slots:
    void tdbfTableEditedAndReopened();
    void dBase3MemoWritten();
    void memoPointersWithZerosOrBlanks();
    void readOnlyTable();
    void readOnlyCompanionBesideWritableTable_data();
    void readOnlyCompanionBesideWritableTable();
    void refreshAfterForeignAppend();
    void postOnFullDisk();
};

void TestTableWrites::tdbfTableEditedAndReopened() {
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    const std::string path = copyFixture(dir, "tdbf-fpc", "cards4_we", "cards4_we.dbf");
    // The length is given because the bytes include a zero, which would end a plain C string: 4 +
    // 7 = 11. The literal is split because 'b' is a hex digit and would otherwise be read as part
    // of the \xFF escape. The two 0x1A bytes are the pair that ends a dBase III memo, so they must
    // come back as data.
    const std::string photo("\x1A\x1A\x00\xFF"
                            "binaire",
                            11);
    {
        Table t;
        t.open(path, "NOMADRESS");
        t.setFilter("NOMADRESS ='Lefebvre 104'");
        t.setFiltered(true);
        QCOMPARE(t.visibleCount(), std::size_t(1));
        t.edit();
        t.setValue("NOMADRESS", "Aaa renommé");
        t.setValue("NOTES", "nouvelle note");
        t.post();
        QVERIFY(t.isEmpty()); // renamed out of the filter
        t.setFiltered(false);
        t.insert();
        t.setValue("NOMADRESS", "Morel");
        t.setBytes(t.fieldIndex("PHOTO"), photo);
        t.post();
        // The filtered edit rewrites a record in place and only the insert adds one, so the 40
        // records of the fixture become 41.
        QCOMPARE(t.physicalRecordCount(), 41u);
    }
    Table t;
    t.open(path, "NOMADRESS");
    // No call to first() is needed: opening on the NOMADRESS order lands on the lowest name, which
    // the rename has made this one.
    QCOMPARE(t.value("NOMADRESS"), std::string("Aaa renommé"));
    QCOMPARE(t.value("NOTES"), std::string("nouvelle note"));
    QCOMPARE(t.value("PHOTO").size(), std::size_t(290)); // untouched binary of record 4
    t.setFilter("NOMADRESS ='Morel'");
    t.setFiltered(true);
    QCOMPARE(t.value("PHOTO"), photo);
    t.close();
    MdxIndex mdx;
    mdx.open(dir.filePath("cards4_we.mdx").toStdString(), 0x58, "NOMADRESS", 100);
    QCOMPARE(mdx.quickCheck(41), std::string());
    // The renamed card is still physical record 4 but now leads the index, so its old key was
    // replaced by one at the new place.
    QCOMPARE(mdx.walk().front(), 4u);
}

void TestTableWrites::dBase3MemoWritten() {
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    const std::string path = copyFixture(dir, "tdbf-fpc", "notes3", "notes3.dbf");
    {
        Table t;
        t.open(path, "NOMADRESS");
        t.first();
        t.edit();
        t.setValue("NOTES", "texte dBase III");
        t.post();
        t.insert();
        t.setValue("NOMADRESS", "Nouveau");
        // 1000 characters plus the two end bytes take 1002 bytes, so this note has to run over
        // from one 512-byte block into a second.
        t.setValue("NOTES", std::string(1000, 'n'));
        t.post();
    }
    QVERIFY(!QFile::exists(dir.filePath("notes3.mdx"))); // dBase III tables get no .mdx
    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(t.physicalRecordCount(), 7u);
    t.first();
    QCOMPARE(t.value("NOTES"), std::string("texte dBase III"));
    t.setFilter("NOMADRESS ='Nouveau'");
    t.setFiltered(true);
    QCOMPARE(t.value("NOTES"), std::string(1000, 'n'));
    const QByteArray dbt = readAll(dir.filePath("notes3.dbt").toStdString());
    QCOMPARE(dbt.size() % 512, 0);
    QVERIFY(dbt.contains(QByteArray("texte dBase III\x1A\x1A")));
}

// Pointers written "0000000001" (TDbf) and "         1" (dBase) are the same block.
void TestTableWrites::memoPointersWithZerosOrBlanks() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "");
    {
        Table t;
        t.open(path, "NOMADRESS");
        addCard(t, "Un", "P", "mémo");
    }
    QByteArray dbf = readAll(path);
    // 32 bytes of file header, four field descriptors of 32 bytes and one end byte make 161, the
    // offset of the first record.
    const int header = 32 + 4 * 32 + 1;
    // Within the record, 1 byte of deletion flag and fields of 20 and 12 bytes come before the
    // memo pointer, which puts it at 161 + 33 = 194. The replacement below is also 10 bytes long,
    // so nothing after it moves.
    QCOMPARE(dbf.mid(header + 1 + 20 + 12, 10), QByteArray("         1"));
    dbf.replace(header + 1 + 20 + 12, 10, "0000000001");
    writeAll(path, dbf);
    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(t.value("NOTES"), std::string("mémo"));
}

void TestTableWrites::readOnlyTable() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    {
        Table t;
        t.open(path, "NOMADRESS");
        addCard(t, "Lu", "P", "seul");
    }
    for (const char* n : {"vorandel.dbf", "vorandel.dbt", "vorandel.mdx"})
        QFile::setPermissions(dir.filePath(n), QFile::ReadOwner);
    // Root can write in spite of the mode bits, so the refusal tested below would not happen.
    if (QFileInfo(dir.filePath("vorandel.dbf")).isWritable())
        QSKIP("running with rights that ignore file permissions");
    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(t.value("NOMADRESS"), std::string("Lu"));
    QCOMPARE(t.value("NOTES"), std::string("seul"));
    try {
        t.insert();
        QFAIL("insert on a read-only table");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("lecture seule"), e.what());
    }
    // The refused insert must not leave the table half way into editing.
    QCOMPARE(t.state(), TableState::Browse);
}

void TestTableWrites::readOnlyCompanionBesideWritableTable_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("memo file") << "vorandel.dbt";
    QTest::newRow("index") << "vorandel.mdx";
}

// The table opens read-only with a note naming the file, instead of being refused (memo) or of
// failing at each post (index); nothing is written.
void TestTableWrites::readOnlyCompanionBesideWritableTable() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    {
        Table t;
        t.open(path, "NOMADRESS");
        addCard(t, "Lu", "P", "seul");
    }
    // Only the companion loses its write permission; the .dbf itself stays writable, so the
    // read-only state has to come from the other file.
    QFile::setPermissions(dir.filePath(file), QFile::ReadOwner);
    if (QFileInfo(dir.filePath(file)).isWritable())
        QSKIP("running with rights that ignore file permissions");
    const QByteArray before = readAll(path);
    Table t;
    t.open(path, "NOMADRESS");
    QVERIFY(t.isReadOnly());
    QVERIFY2(QString::fromStdString(t.openNote()).contains(dir.filePath(file)),
             t.openNote().c_str());
    QVERIFY(QString::fromStdString(t.openNote()).contains("lecture seule"));
    QCOMPARE(t.value("NOTES"), std::string("seul"));
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, t.insert());
    // Closing first means that a write made on close would also show in the comparison.
    t.close();
    QCOMPARE(readAll(path), before);
}

// A program that appends a record without touching the index: refresh shows it, in order.
void TestTableWrites::refreshAfterForeignAppend() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Martin", "Patients");
    addCard(t, "Bernard", "Patients");
    QByteArray dbf = readAll(path);
    const int header = 32 + 4 * 32 + 1;
    const int recLen = 1 + 20 + 12 + 10 + 10;
    // The leading blank marks a live record, and the last 20 blanks fill both 10-byte fields: 1 +
    // 20 + 12 + 20 = 53, which must equal recLen.
    QByteArray rec = " " + QByteArray("Dubois").leftJustified(20, ' ') +
                     QByteArray("Patients").leftJustified(12, ' ') + QByteArray(20, ' ');
    // Cuts at 161 + 2 * 53 = 267, dropping whatever follows the second record, so that the new one
    // starts exactly there and the end mark comes after it.
    dbf.truncate(header + 2 * recLen);
    dbf += rec + "\x1A";
    // Byte 4 is the low byte of the little-endian record count, so this raises the count from 2 to
    // 3.
    dbf[4] = 3;
    writeAll(path, dbf);
    t.refresh();
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Bernard", "Dubois", "Martin"}));
    addCard(t, "Aubry", "Patients");
    t.close();
    MdxIndex mdx;
    mdx.open(dir.filePath("vorandel.mdx").toStdString(), 0x58, "NOMADRESS", 20);
    // Record numbers follow the order of writing, Martin 1, Bernard 2, Dubois 3, Aubry 4, so name
    // order reads 4, 2, 3, 1. The foreign record must have entered the index file, not just the
    // view.
    QCOMPARE(mdx.walk(), (std::vector<std::uint32_t>{4, 2, 3, 1}));
}

namespace {

// While alive, files of this process cannot grow past `bytes`: appends fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ kills the process. Ignoring it before the limit drops makes a write
        // past the limit fail with an error instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = old_;
        // Only the soft limit changes; lowering the hard one would keep an unprivileged process
        // from raising it again in the destructor.
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // The handler comes back after the limit, so the default action is never in force while
        // the low limit holds.
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

// A new card that does not fit on the disk: the error is shown, the files are as before (the
// interrupted-write byte clear again), and the card can be posted once there is room.
void TestTableWrites::postOnFullDisk() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Martin", "Patients");
    addCard(t, "Bernard", "Patients");
    const QByteArray before = readAll(path);
    t.insert();
    t.setValue("NOMADRESS", "Colin");
    {
        // The limit equals the current size of the .dbf, so the table cannot grow by even one
        // byte. It ends with this block, before the second post.
        FileSizeLimit full(rlim_t(before.size()));
        try {
            t.post();
            QFAIL("posted past the disk's end");
        } catch (const vorandel::Error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("taille de fichier maximale atteinte"),
                     e.what());
        }
    }
    QCOMPARE(readAll(path), before); // byte 14 included
    // Staying in Insert keeps the typed values, which is why the next post needs no new setValue.
    QCOMPARE(t.state(), TableState::Insert);
    t.post();
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Bernard", "Colin", "Martin"}));
    t.close();
    MdxIndex mdx;
    mdx.open(dir.filePath("vorandel.mdx").toStdString(), 0x58, "NOMADRESS", 20);
    QCOMPARE(mdx.quickCheck(3), std::string());
}

QTEST_GUILESS_MAIN(TestTableWrites)
#include "test_table_writes.moc"
