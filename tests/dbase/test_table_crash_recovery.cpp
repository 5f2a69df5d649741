// What a writer killed in the middle of a post leaves behind, and how the next open copes:
// a record renamed without its index update, an append cut short past the header count.

#include "dbase/table.h"
#include "test_support.h"

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

constexpr int kTransactionByte = 14;

int headerLength(const QByteArray& b) {
    return static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8);
}
int recordLength(const QByteArray& b) {
    return static_cast<unsigned char>(b[10]) | (static_cast<unsigned char>(b[11]) << 8);
}
quint32 headerCount(const QByteArray& b) {
    quint32 n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(b[4 + i]);
    return n;
}
void setHeaderCount(QByteArray& b, quint32 n) {
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
}

// Surnames in the order the table shows them, filter off.
QStringList shownNames(Table& t) {
    QStringList names;
    const int f = t.fieldIndex("NOMADRESS");
    for (std::size_t row = 0; row < t.visibleCount(); ++row)
        names << QString::fromStdString(t.valueAt(row, f));
    return names;
}

// Three cards, records 1..3: Bernard, Colin, Dupont.
std::string makeTable(const QTemporaryDir& dir) {
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    for (const char* name : {"Bernard", "Colin", "Dupont"})
        addCard(t, name, "Patients");
    return path;
}

// Writes `name` into the surname of record `recno` behind the engine's back, as a post that
// was killed after the record and before the index does.
void renameOnDisk(QByteArray& b, int recno, const QByteArray& name) {
    const int at = headerLength(b) + (recno - 1) * recordLength(b) + 1;
    QByteArray field = name.leftJustified(20, ' ');
    b.replace(at, 20, field);
}

} // namespace

class TestTableCrashRecovery : public QObject {
    Q_OBJECT
private slots:
    void postCutOffBeforeIndex_data();
    void postCutOffBeforeIndex();
    void otherWriterCutOffIsCaughtAtPost();
    void tornAppend_data();
    void tornAppend();
    void countBehindTheRecords_data();
    void countBehindTheRecords();
    void damagedHeaderLengthRefused_data();
    void damagedHeaderLengthRefused();
    void memoBlocksPastNextFree_data();
    void memoBlocksPastNextFree();
};

void TestTableCrashRecovery::postCutOffBeforeIndex_data() {
    QTest::addColumn<QByteArray>("newName"); // empty: killed before the record was written
    QTest::addColumn<QStringList>("order");
    QTest::newRow("renamed to the end")
        << QByteArray("Zola") << QStringList{"Bernard", "Dupont", "Zola"};
    QTest::newRow("renamed to the start")
        << QByteArray("Abel") << QStringList{"Abel", "Bernard", "Dupont"};
    QTest::newRow("record not yet written")
        << QByteArray() << QStringList{"Bernard", "Colin", "Dupont"};
}

void TestTableCrashRecovery::postCutOffBeforeIndex() {
    QFETCH(QByteArray, newName);
    QFETCH(QStringList, order);
    QTemporaryDir dir;
    const std::string path = makeTable(dir);
    QByteArray b = readAll(path);
    QCOMPARE(int(b[kTransactionByte]), 0); // at rest, as other programs expect it
    b[kTransactionByte] = 1;
    if (!newName.isEmpty())
        renameOnDisk(b, 2, newName);
    writeAll(path, b);

    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(shownNames(t), order);
    t.close();
    QCOMPARE(int(readAll(path)[kTransactionByte]), 0);
    // The rebuilt index is trusted again from now on, and it is right.
    t.open(path, "NOMADRESS");
    QCOMPARE(shownNames(t), order);
    addCard(t, "Colette", "Patients");
    QVERIFY(shownNames(t).contains("Colette"));
    QCOMPARE(int(readAll(path)[kTransactionByte]), 0);
}

void TestTableCrashRecovery::otherWriterCutOffIsCaughtAtPost() {
    QTemporaryDir dir;
    const std::string path = makeTable(dir);
    Table ours;
    ours.open(path, "NOMADRESS");
    // Another instance dies renaming Colin after ours has opened the table.
    QByteArray b = readAll(path);
    b[kTransactionByte] = 1;
    renameOnDisk(b, 2, "Zola");
    writeAll(path, b);
    // Our next post clears the byte: it must not leave the index the other one left behind.
    ours.first();
    ours.edit();
    ours.setValue("NOMADRESS", "Martin");
    ours.post();
    QCOMPARE(shownNames(ours), (QStringList{"Dupont", "Martin", "Zola"}));
    ours.close();
    QCOMPARE(int(readAll(path)[kTransactionByte]), 0);
    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(shownNames(t), (QStringList{"Dupont", "Martin", "Zola"}));
}

void TestTableCrashRecovery::tornAppend_data() {
    QTest::addColumn<int>("extraBytes");   // written where the fourth record begins
    QTest::addColumn<bool>("headerAhead"); // the header already counts the fourth record
    QTest::newRow("one byte") << 1 << false;
    QTest::newRow("part of a record") << 17 << false;
    QTest::newRow("part of a record, counted") << 17 << true;
}

// Only the part of a record is cut: the complete cards stay, and the count follows the size.
void TestTableCrashRecovery::tornAppend() {
    QFETCH(int, extraBytes);
    QFETCH(bool, headerAhead);
    QTemporaryDir dir;
    const std::string path = makeTable(dir);
    QByteArray b = readAll(path);
    const int end = headerLength(b) + 3 * recordLength(b);
    QCOMPARE(b.size(), end + 1);
    QByteArray rec(recordLength(b), ' ');
    rec.replace(1, 5, "Aaron");
    b = b.left(end) + rec.left(extraBytes);
    if (headerAhead)
        setHeaderCount(b, 4);
    writeAll(path, b);

    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(t.physicalRecordCount(), 3u); // the smaller count wins: no phantom Aaron
    QCOMPARE(shownNames(t), (QStringList{"Bernard", "Colin", "Dupont"}));
    const QByteArray after = readAll(path);
    QCOMPARE(after.size(), end + 1);
    QCOMPARE(after[end], '\x1A');
    QCOMPARE(headerCount(after), 3u);
    addCard(t, "Abel", "Patients");
    QCOMPARE(t.physicalRecordCount(), 4u);
    t.close();
    t.open(path, "NOMADRESS");
    QCOMPARE(shownNames(t), (QStringList{"Abel", "Bernard", "Colin", "Dupont"}));
}

void TestTableCrashRecovery::countBehindTheRecords_data() {
    QTest::addColumn<int>("count"); // what the header says of the three complete records
    QTest::addColumn<bool>("tornTail");
    QTest::newRow("count 0") << 0 << false;
    QTest::newRow("count 1") << 1 << false;
    QTest::newRow("count 2, torn fourth record") << 2 << true;
}

// A count written late (another writer) or damaged: every complete card is read, and none is
// cut. The writable open puts the header's count right.
void TestTableCrashRecovery::countBehindTheRecords() {
    QFETCH(int, count);
    QFETCH(bool, tornTail);
    QTemporaryDir dir;
    const std::string path = makeTable(dir);
    QByteArray b = readAll(path);
    const int end = headerLength(b) + 3 * recordLength(b);
    setHeaderCount(b, quint32(count));
    if (tornTail)
        b = b.left(end) + QByteArray(9, 'x');
    writeAll(path, b);

    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(t.physicalRecordCount(), 3u);
    QCOMPARE(shownNames(t), (QStringList{"Bernard", "Colin", "Dupont"}));
    QByteArray after = readAll(path);
    QCOMPARE(after.size(), end + 1);
    QCOMPARE(after.mid(8, end - 8), b.mid(8, end - 8)); // date and count aside, no byte moved
    QCOMPARE(headerCount(after), 3u);
    addCard(t, "Abel", "Patients");
    t.close();
    after = readAll(path);
    QCOMPARE(headerCount(after), 4u);
    QCOMPARE(after.size(), end + recordLength(b) + 1);
    t.open(path, "NOMADRESS");
    QCOMPARE(shownNames(t), (QStringList{"Abel", "Bernard", "Colin", "Dupont"}));
}

void TestTableCrashRecovery::damagedHeaderLengthRefused_data() {
    QTest::addColumn<int>("delta"); // added to the header length
    QTest::newRow("one byte more") << 1;
    QTest::newRow("one descriptor more") << 32;
    QTest::newRow("high byte changed") << 256;
}

// A header length past the end of the field list would shift every record; refused, and no byte
// of the files is changed.
void TestTableCrashRecovery::damagedHeaderLengthRefused() {
    QFETCH(int, delta);
    QTemporaryDir dir;
    const std::string path = makeTable(dir);
    {
        Table t;
        t.open(path, "NOMADRESS");
        for (int i = 0; i < 10; ++i)
            addCard(t, "Nom " + std::to_string(i), "Patients");
    }
    QByteArray b = readAll(path);
    const int length = headerLength(b) + delta;
    b[8] = char(length & 0xFF);
    b[9] = char(length >> 8);
    writeAll(path, b);
    const QByteArray mdx = readAll(dir.filePath("vorandel.mdx").toStdString());
    Table t;
    try {
        t.open(path, "NOMADRESS");
        QFAIL("opened a table whose header length is damaged");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("ne correspond pas aux descripteurs"),
                 e.what());
    }
    QCOMPARE(readAll(path), b);
    QCOMPARE(readAll(dir.filePath("vorandel.mdx").toStdString()), mdx);
}

void TestTableCrashRecovery::memoBlocksPastNextFree_data() {
    QTest::addColumn<int>("extraBytes"); // written past the memo file's end
    QTest::newRow("whole blocks") << 1024;
    QTest::newRow("part of a block") << 700;
}

void TestTableCrashRecovery::memoBlocksPastNextFree() {
    QFETCH(int, extraBytes);
    QTemporaryDir dir;
    const std::string path = makeTable(dir);
    const std::string dbt = dir.filePath("vorandel.dbt").toStdString();
    {
        Table t;
        t.open(path, "NOMADRESS");
        addCard(t, "Martin", "Patients", "une note");
    }
    // A post killed after its memo blocks and before the memo header.
    QByteArray m = readAll(dbt);
    const auto nextFree = [](const QByteArray& b) {
        quint32 n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(b[i]);
        return n;
    };
    QCOMPARE(qint64(nextFree(m)) * 512, qint64(m.size()));
    m += QByteArray(extraBytes, 'x');
    writeAll(dbt, m);

    Table t;
    t.open(path, "NOMADRESS");
    const QByteArray after = readAll(dbt);
    QVERIFY(qint64(nextFree(after)) * 512 >= qint64(after.size()));
    moveToName(t, "Martin");
    QCOMPARE(t.value("NOTES"), std::string("une note"));
    addCard(t, "Abel", "Patients", "une autre note"); // appended past the remains
    moveToName(t, "Abel");
    QCOMPARE(t.value("NOTES"), std::string("une autre note"));
    moveToName(t, "Martin");
    QCOMPARE(t.value("NOTES"), std::string("une note"));
}

QTEST_GUILESS_MAIN(TestTableCrashRecovery)
#include "test_table_crash_recovery.moc"
