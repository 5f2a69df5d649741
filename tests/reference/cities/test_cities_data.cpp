// The delivered vorandel.db: its header bytes read here against the Paradox format, its records
// through our reader against the committed TSV it is built from.

#include "cities/paradox_table.h"

#include "cities_fixture.h"
#include "test_main.h"

#include <QSet>
#include <QTest>

#include <cstdint>

using namespace vorandel::reference;

namespace {

const QString deliveredTable = QStringLiteral(VORANDEL_CITIES_DB);

unsigned u8(const QByteArray& b, int at) {
    return std::uint8_t(b.at(at));
}
unsigned u16(const QByteArray& b, int at) {
    return u8(b, at) | u8(b, at + 1) << 8;
}
unsigned u32(const QByteArray& b, int at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

} // namespace

class TestCitiesData : public QObject {
    Q_OBJECT

private slots:
    void tsvIsWhole() {
        const testing::Tsv& tsv = testing::citiesTsv();
        QCOMPARE(tsv.header, QStringList({"VILLE", "CODEPOSTAL", "CODEINSEE", "ACHEMINEMENT"}));
        QCOMPARE(tsv.rows.size(), 35684);
        QSet<QString> codes;
        for (const QStringList& row : tsv.rows) {
            QCOMPARE(row.size(), 4);
            codes.insert(row[1]);
        }
        QCOMPARE(codes.size(), 6201);
    }

    // The header as the Paradox format lays it out, byte by byte.
    void headerBytes() {
        const QByteArray h = testing::readFile(deliveredTable);
        QVERIFY(h.size() > 0x800);
        QCOMPARE(u16(h, 0x00), 92u);    // record size: 50 + 5 + 5 + 32
        QCOMPARE(u16(h, 0x02), 0x800u); // header size
        QCOMPARE(u8(h, 0x04), 2u);      // data table without primary key
        QCOMPARE(u32(h, 0x06), 35684u); // records
        QCOMPARE(u16(h, 0x21), 4u);     // fields
        QCOMPARE(u16(h, 0x23), 0u);     // key fields
        QCOMPARE(u8(h, 0x39), 12u);     // file version 7
        QCOMPARE(u16(h, 0x6A), 1252u);  // code page
        const unsigned blockSize = u8(h, 0x05) * 1024u;
        QVERIFY(blockSize > 0);
        QCOMPARE(qint64(h.size() - 0x800) % blockSize, 0);

        // Field types and widths, then after the pointers and the 261-byte table name, the
        // field names.
        const int n = 4;
        const unsigned types[n] = {1, 1, 1, 1}; // alpha
        const unsigned widths[n] = {50, 5, 5, 32};
        for (int i = 0; i < n; ++i) {
            QCOMPARE(u8(h, 0x78 + 2 * i), types[i]);
            QCOMPARE(u8(h, 0x79 + 2 * i), widths[i]);
        }
        const int tableName = 0x78 + 2 * n + 4 + 4 * n;
        QCOMPARE(h.mid(tableName, 12), QByteArray("vorandel.db\0", 12));
        int at = tableName + 261;
        QStringList names;
        for (int i = 0; i < n; ++i) {
            const int end = h.indexOf('\0', at);
            names << QString::fromLatin1(h.mid(at, end - at));
            at = end + 1;
        }
        QCOMPARE(names, QStringList({"VILLE", "CODEPOSTAL", "CODEINSEE", "ACHEMINEMENT"}));

        // The first data block holds the first record right after its six-byte block header.
        const QByteArray first = h.mid(0x800 + 6, 92);
        QCOMPARE(first.left(5), QByteArray("Aast\0", 5));
        QCOMPARE(first.mid(50, 10), QByteArray("6446064001"));
    }

    // Every record through our reader equals its TSV line, in the same order.
    void recordsEqualTheTsv() {
        const ParadoxTable table(deliveredTable);
        const testing::Tsv& tsv = testing::citiesTsv();
        QCOMPARE(table.recordCount(), tsv.rows.size());
        QCOMPARE(table.codePage(), 1252);
        QCOMPARE(table.fieldCount(), 4);
        for (int f = 0; f < 4; ++f)
            QCOMPARE(table.fieldName(f), tsv.header[f]);
        for (int r = 0; r < table.recordCount(); ++r)
            for (int f = 0; f < 4; ++f)
                if (table.text(r, f) != tsv.rows[r][f])
                    QFAIL(qPrintable(QStringLiteral("record %1 field %2: %3 / %4")
                                         .arg(r)
                                         .arg(f)
                                         .arg(table.text(r, f), tsv.rows[r][f])));
    }

    void samples_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("code");
        QTest::newRow("first") << 0 << "Aast"
                               << "64460";
        QTest::newRow("last") << 35683 << "Zuytpeene"
                              << "59670";
        QTest::newRow("Corsica") << 259 << "Ajaccio"
                                 << "20000";
        QTest::newRow("œ") << 735 << "Annœullin"
                           << "59112";
    }
    void samples() {
        QFETCH(int, record);
        QFETCH(QString, city);
        QFETCH(QString, code);
        const ParadoxTable table(deliveredTable);
        QCOMPARE(table.text(record, table.fieldIndex("ville")), city);
        QCOMPARE(table.text(record, table.fieldIndex("codepostal")), code);
    }

    // Names with "œ", Corsican codes (20xxx, INSEE 2A/2B), every code five digits.
    void contents() {
        const ParadoxTable table(deliveredTable);
        int ligatures = 0, corsica = 0;
        for (int r = 0; r < table.recordCount(); ++r) {
            const QString city = table.text(r, 0);
            const QString code = table.text(r, 1);
            if (city.contains(QChar(0x0153)) || city.contains(QChar(0x0152)))
                ++ligatures;
            if (code.startsWith(QStringLiteral("20"))) {
                ++corsica;
                const QString insee = table.text(r, 2);
                QVERIFY2(insee.startsWith("2A") || insee.startsWith("2B"), qPrintable(insee));
            }
            QVERIFY2(code.size() == 5 && code.toInt() > 0, qPrintable(code));
        }
        QCOMPARE(ligatures, 110);
        QCOMPARE(corsica, 391);
    }
};

VORANDEL_TEST_MAIN(TestCitiesData)

#include "test_cities_data.moc"
