// A post cut off after its record but before the header count: the open that rebuilds the
// index also puts the count right, so the header, the records and the index agree again.

#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

quint32 headerCount(const QByteArray& dbf) {
    return quint8(dbf[4]) | quint32(quint8(dbf[5])) << 8 | quint32(quint8(dbf[6])) << 16 |
           quint32(quint8(dbf[7])) << 24;
}

} // namespace

class TestOpenRepairs : public QObject {
    Q_OBJECT
private slots:
    void rebuiltIndexBringsTheCountAlong();
};

void TestOpenRepairs::rebuiltIndexBringsTheCountAlong() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    {
        Table t;
        t.open(path, "NOMADRESS");
        for (const char* name : {"Colin", "Aubert", "Bernard"})
            addCard(t, name, "Patients");
        t.close();
    }
    // What the cut post left: the transaction byte set, one more complete record and the
    // end-of-file mark, the header still announcing three.
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray dbf = f.readAll();
    const int headerLength = quint8(dbf[8]) | quint8(dbf[9]) << 8;
    const int recordLength = quint8(dbf[10]) | quint8(dbf[11]) << 8;
    QCOMPARE(headerCount(dbf), 3u);
    QByteArray record = dbf.mid(headerLength, recordLength);
    record.replace(1, 5, "Abel ");
    dbf.chop(1); // the end-of-file mark
    dbf += record + '\x1A';
    dbf[14] = 1;
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(dbf), dbf.size());
    f.close();

    {
        Table t;
        t.open(path, "NOMADRESS");
        QCOMPARE(visibleNames(t), (std::vector<std::string>{"Abel", "Aubert", "Bernard", "Colin"}));
        t.close();
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    dbf = f.readAll();
    f.close();
    QCOMPARE(headerCount(dbf), 4u);
    QCOMPARE(int(dbf[14]), 0);
    // The index holds the four records, as the header now says.
    MdxIndex mdx;
    mdx.open(dir.filePath("vorandel.mdx").toStdString(), 0x58, "NOMADRESS", 20, true);
    QCOMPARE(mdx.walk().size(), std::size_t(4));
}

QTEST_GUILESS_MAIN(TestOpenRepairs)
#include "test_open_repairs.moc"
