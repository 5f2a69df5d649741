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
    Table::create(path, smallFields());
    Table t;
    t.open(path);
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
    t.open(path);
    QCOMPARE(shownNames(t), order);
    t.close();
    QCOMPARE(int(readAll(path)[kTransactionByte]), 0);
    // The rebuilt index is trusted again from now on, and it is right.
    t.open(path);
    QCOMPARE(shownNames(t), order);
    addCard(t, "Colette", "Patients");
    QVERIFY(shownNames(t).contains("Colette"));
    QCOMPARE(int(readAll(path)[kTransactionByte]), 0);
}

void TestTableCrashRecovery::otherWriterCutOffIsCaughtAtPost() {
    QTemporaryDir dir;
    const std::string path = makeTable(dir);
    Table ours;
    ours.open(path);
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
    t.open(path);
    QCOMPARE(shownNames(t), (QStringList{"Dupont", "Martin", "Zola"}));
}

void TestTableCrashRecovery::tornAppend_data() {
    QTest::addColumn<int>("extraBytes");   // written where the fourth record begins; -1: whole
    QTest::addColumn<bool>("headerAhead"); // the header already counts the fourth record
    QTest::newRow("one byte") << 1 << false;
    QTest::newRow("part of a record") << 17 << false;
    QTest::newRow("whole record, count not written") << -1 << false;
    QTest::newRow("part of a record, counted") << 17 << true;
}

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
    if (extraBytes < 0)
        b = b.left(end) + rec + '\x1A';
    else
        b = b.left(end) + rec.left(extraBytes);
    if (headerAhead)
        setHeaderCount(b, 4);
    writeAll(path, b);

    Table t;
    t.open(path);
    QCOMPARE(t.physicalRecordCount(), 3u); // the smaller count wins: no phantom Aaron
    QCOMPARE(shownNames(t), (QStringList{"Bernard", "Colin", "Dupont"}));
    const QByteArray after = readAll(path);
    QCOMPARE(after.size(), end + 1);
    QCOMPARE(after[end], '\x1A');
    QCOMPARE(headerCount(after), 3u);
    addCard(t, "Abel", "Patients");
    QCOMPARE(t.physicalRecordCount(), 4u);
    t.close();
    t.open(path);
    QCOMPARE(shownNames(t), (QStringList{"Abel", "Bernard", "Colin", "Dupont"}));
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
        t.open(path);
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
    t.open(path);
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
