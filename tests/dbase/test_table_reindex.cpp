// Table::reindex: the index rebuilt from the records of a closed table.

#include "dbase/table.h"
#include "test_support.h"

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

QStringList shownNames(Table& t) {
    QStringList names;
    const int f = t.fieldIndex("NOMADRESS");
    for (std::size_t row = 0; row < t.visibleCount(); ++row)
        names << QString::fromStdString(t.valueAt(row, f));
    return names;
}

// The length is stored low byte first in bytes 8 and 9. The casts matter where char is signed: a
// low byte of 0xA1 must give 161, not -95.
int headerLength(const QByteArray& b) {
    return static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8);
}
// Bytes 10 and 11, low byte first; the length includes the deletion mark that precedes the fields.
int recordLength(const QByteArray& b) {
    return static_cast<unsigned char>(b[10]) | (static_cast<unsigned char>(b[11]) << 8);
}

} // namespace

// Damages or withholds the index, then checks that the rebuild gives the right order or is refused
// with an error naming the table.
class TestTableReindex : public QObject {
    Q_OBJECT
private slots:
    void rebuildsFromRecords_data();
    void rebuildsFromRecords();
    void refusedWhileOpenElsewhere();
    void tableWithoutKeyField();
};

void TestTableReindex::rebuildsFromRecords_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("garbage index") << "garbage";
    QTest::newRow("no index file") << "missing";
    QTest::newRow("index without its mark in the table") << "unmarked";
    // A renamed record whose index was never told: open trusts such an index.
    QTest::newRow("stale key the open cannot see") << "stale";
}

void TestTableReindex::rebuildsFromRecords() {
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    const std::string mdx = dir.filePath("vorandel.mdx").toStdString();
    Table::create(path, smallFields(), "NOMADRESS");
    {
        // The block ends the table's life before the files are damaged, since reindex refuses a
        // table that is open.
        Table t;
        t.open(path, "NOMADRESS");
        for (const char* name : {"Dupont", "Bernard", "Colin"})
            addCard(t, name, "Patients");
    }
    QStringList expected{"Bernard", "Colin", "Dupont"};
    QByteArray b = readAll(path);
    if (damage == "garbage") {
        writeAll(mdx, QByteArray(4096, 'x'));
    } else if (damage == "missing") {
        QVERIFY(QFile::remove(QString::fromStdString(mdx)));
    } else if (damage == "unmarked") {
        // Byte 28 of the header tells that the table has an index file. Cleared, it leaves a sound
        // index that the table does not announce.
        b[28] = 0;
    } else if (damage == "stale") {
        // Skips the header, record 1 and the deletion mark of record 2 to reach its name. "Abel"
        // covers "Bern" and three blanks cover "ard", while the index keeps the key Bernard.
        b.replace(headerLength(b) + recordLength(b) + 1, 4, "Abel"); // record 2: Bernard
        b.replace(headerLength(b) + recordLength(b) + 5, 3, "   ");
        expected = QStringList{"Abel", "Colin", "Dupont"};
    }
    writeAll(path, b);

    Table::reindex(path, "NOMADRESS");
    const QByteArray after = readAll(path);
    // The rebuild must set the index mark again, also in the row that cleared it.
    QCOMPARE(int(after[28]) & 1, 1);
    QCOMPARE(int(after[14]), 0);
    // No temporary file may stay behind next to the finished index.
    QVERIFY(!QFile::exists(QString::fromStdString(mdx) + ".tmp"));
    QVERIFY(QFile::exists(QString::fromStdString(mdx)));
    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(shownNames(t), expected);
    addCard(t, "Aaron", "Patients"); // the new index takes changes in place
    // Closing and reopening makes the list come from the index file, so Aaron's key must have been
    // written there.
    t.close();
    t.open(path, "NOMADRESS");
    expected.prepend("Aaron");
    QCOMPARE(shownNames(t), expected);
}

void TestTableReindex::refusedWhileOpenElsewhere() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Colin", "Patients");
    // The refusal has to leave the open table working: it takes another card afterwards, and the
    // same call succeeds once it is closed.
    try {
        Table::reindex(path, "NOMADRESS");
        QFAIL("reindex went ahead under an open table");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QString::fromStdString(path)), e.what());
    }
    addCard(t, "Bernard", "Patients"); // the open table still writes its index
    t.close();
    Table::reindex(path, "NOMADRESS");
    t.open(path, "NOMADRESS");
    // Colin is record 1 and Bernard record 2, so this order can come just from the keys.
    QCOMPARE(shownNames(t), (QStringList{"Bernard", "Colin"}));
}

void TestTableReindex::tableWithoutKeyField() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    // VILLE is the one field here, so there is nothing to build NOMADRESS keys from, and the error
    // must name the table.
    Table::create(path, {{"VILLE", FieldType::Character, 20, 0}}, "");
    try {
        Table::reindex(path, "NOMADRESS");
        QFAIL("reindex built an index on a missing field");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QString::fromStdString(path)), e.what());
    }
}

QTEST_GUILESS_MAIN(TestTableReindex)
#include "test_table_reindex.moc"
