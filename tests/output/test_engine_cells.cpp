// The engine's block of cells for the exports: byte for byte what valueAt gives once converted
// to Windows-1252 (binary fields as their bytes), in both code pages, with memos short and
// long, a pending edit, and blocks that start and end anywhere.

#include "base/error.h"
#include "dbase/codepage.h"
#include "dbase/table.h"
#include "output/cp1252_text.h"

#include <QTemporaryDir>
#include <QTest>

#include <numeric>
#include <string>
#include <vector>

using namespace vorandel;
using dbase::FieldType;
using dbase::Table;

class TestEngineCells : public QObject {
    Q_OBJECT

private slots:
    void sameBytesAsValueAt_data();
    void sameBytesAsValueAt();
    void rowsOutsideTheList();
};

namespace {

// Every byte of the code page as text, 0 to 255 (NUL inside, never at the end).
std::string everyCharacter(dbase::CodePage cp, int from, int to) {
    std::string bytes;
    for (int b = from; b < to; ++b)
        bytes.push_back(char(b));
    return dbase::decode(cp, bytes);
}

// What the writers made of a cell before the block existed.
std::string viaValueAt(const Table& t, std::size_t row, int field) {
    const std::string v = t.valueAt(row, field);
    const FieldType type = t.fields()[std::size_t(field)].type;
    if (type == FieldType::Binary || type == FieldType::General)
        return v;
    std::string out;
    output::appendCp1252(out, v);
    return out;
}

} // namespace

void TestEngineCells::sameBytesAsValueAt_data() {
    QTest::addColumn<int>("ldid");
    QTest::newRow("Windows-1252") << 0x58;
    QTest::newRow("code page 850") << 0x02;
}

void TestEngineCells::sameBytesAsValueAt() {
    QFETCH(int, ldid);
    QTemporaryDir dir;
    const std::string path = dir.filePath("cells.dbf").toStdString();
    Table::create(path,
                  {{"NOMADRESS", FieldType::Character, 140, 0},
                   {"SUITE", FieldType::Character, 140, 0},
                   {"AGE", FieldType::Numeric, 8, 0},
                   {"NOTES", FieldType::Memo, 10, 0},
                   {"PHOTO", FieldType::Binary, 10, 0}},
                  "NOMADRESS", std::uint8_t(ldid));
    Table t;
    t.open(path, "NOMADRESS");
    const dbase::CodePage cp = dbase::codePageOf(std::uint8_t(ldid));
    std::string binary(256, '\0');
    std::iota(binary.begin(), binary.end(), 0);
    for (int i = 0; i < 40; ++i) {
        t.insert();
        t.setValue("NOMADRESS", std::to_string(100 + i) + everyCharacter(cp, 0, 128));
        t.setValue("SUITE", everyCharacter(cp, 128, 256) + "  ");
        t.setValue("AGE", i % 3 ? std::to_string(i * 7 - 30) : std::string());
        // Short memos in one read, long ones past the first block, some cards without.
        if (i % 4 != 3) {
            std::string memo = everyCharacter(cp, 1, 256);
            for (int k = 0; k < i % 5; ++k)
                memo += memo;
            t.setValue("NOTES", memo);
        }
        if (i % 2)
            t.setBytes(4, binary.substr(std::size_t(i)));
        t.post();
    }
    // A pending edit is read from the record being edited, not from the file.
    t.moveToRow(7);
    t.edit();
    t.setValue("NOMADRESS", "000 " + everyCharacter(cp, 200, 256));
    t.setValue("NOTES", "changée");

    const std::vector<int> fields = {0, 1, 2, 3, 4};
    const std::size_t rows = t.visibleCount();
    QCOMPARE(rows, std::size_t(40));
    std::string expected;
    std::vector<std::size_t> expectedEnds;
    for (std::size_t r = 0; r < rows; ++r)
        for (int f : fields) {
            expected += viaValueAt(t, r, f);
            expectedEnds.push_back(expected.size());
        }
    // Whole list, then odd blocks appended one after the other, in another field order.
    std::string got;
    std::vector<std::size_t> ends;
    t.appendCellsCp1252(0, rows, fields, got, ends);
    QCOMPARE(QByteArray::fromStdString(got), QByteArray::fromStdString(expected));
    QCOMPARE(ends, expectedEnds);

    got.clear();
    ends.clear();
    for (std::size_t from = 0; from < rows;) {
        const std::size_t n = std::min<std::size_t>(rows - from, 1 + from % 6);
        t.appendCellsCp1252(from, n, {3, 0}, got, ends);
        from += n;
    }
    expected.clear();
    for (std::size_t r = 0; r < rows; ++r)
        expected += viaValueAt(t, r, 3) + viaValueAt(t, r, 0);
    QCOMPARE(QByteArray::fromStdString(got), QByteArray::fromStdString(expected));
    QCOMPARE(ends.size(), 2 * rows);
    QCOMPARE(ends.back(), got.size());
}

void TestEngineCells::rowsOutsideTheList() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("cells.dbf").toStdString();
    Table::create(path, {{"NOMADRESS", FieldType::Character, 20, 0}}, "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    for (const char* name : {"Bernard", "Aubert"}) {
        t.insert();
        t.setValue("NOMADRESS", name);
        t.post();
    }
    std::string out;
    std::vector<std::size_t> ends;
    t.appendCellsCp1252(2, 0, {0}, out, ends); // an empty block at the end is no error
    QVERIFY(out.empty() && ends.empty());
    QVERIFY_THROWS_EXCEPTION(Error, t.appendCellsCp1252(1, 2, {0}, out, ends));
    QVERIFY_THROWS_EXCEPTION(Error, t.appendCellsCp1252(0, 1, {1}, out, ends));
    t.appendCellsCp1252(0, 2, {0, 0}, out, ends);
    QCOMPARE(out, std::string("AubertAubertBernardBernard"));
    QCOMPARE(ends, (std::vector<std::size_t>{6, 12, 19, 26}));
}

QTEST_GUILESS_MAIN(TestEngineCells)
#include "test_engine_cells.moc"
