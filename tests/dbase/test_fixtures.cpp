// Tables written by other dBase tools open and read as their makers say.

#include "dbase/codepage.h"
#include "dbase/table.h"
#include "test_support.h"

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

// Reads tables produced by several other dBase tools and compares record counts, field values,
// memo contents and index order with recorded expectations. A test copies its fixture into a
// temporary directory, opens the copy with Table and usually finds a record by its physical number
// through rowOf, because row positions follow the view, which leaves out deleted records.
// readManifest and readOrder load the expected TDbf data, and bytesOf turns decoded text back into
// code page bytes so that lengths and prefixes can be held against it. The last test checks that a
// refused format leaves the table closed and its file unchanged.
struct ManifestRow {
    std::uint32_t recno = 0;
    bool deleted = false;
    QByteArray name;
    // Length in code page bytes, not UTF-8 bytes: an é counts once here, where decoded text would
    // need two.
    int notesLen = 0;
    QByteArray notesHead;
    int histoLen = 0;
    // -1 when the manifest has a dash, in which case the photo is not compared; 0 still requires
    // an empty photo.
    int photoLen = 0;
    QByteArray photoHead;
};

// Parses one record per line from tab-separated columns, skipping blank lines and those that start
// with #. Names and prefixes are stored in hex, so bytes such as tabs or line ends cannot break
// the layout. A file that cannot be opened ends the whole test program through qFatal, not just
// the current test.
std::vector<ManifestRow> readManifest(const QString& path) {
    std::vector<ManifestRow> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing manifest %s", qPrintable(path));
    while (!f.atEnd()) {
        // trimmed() also removes trailing tabs, so a line whose last columns are empty splits into
        // fewer parts. Reading them with value() then yields an empty array instead of going out
        // of range.
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> c = line.split('\t');
        ManifestRow r;
        r.recno = c.value(0).toUInt();
        r.deleted = c.value(1) == "deleted";
        r.name = QByteArray::fromHex(c.value(2));
        r.notesLen = c.value(3).toInt();
        r.notesHead = QByteArray::fromHex(c.value(4));
        r.histoLen = c.value(5).toInt();
        r.photoLen = c.value(6) == "-" ? -1 : c.value(6).toInt();
        r.photoHead = QByteArray::fromHex(c.value(7));
        rows.push_back(r);
    }
    return rows;
}

// Returns the first column of each data line in file order. Deleted records may be among them, so
// the caller filters them out before comparing.
std::vector<std::uint32_t> readOrder(const QString& path) {
    std::vector<std::uint32_t> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing order %s", qPrintable(path));
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            out.push_back(line.split('\t').value(0).toUInt());
    }
    return out;
}

// Gives a field's content as stored bytes. Memo and character values arrive as UTF-8 and are
// encoded again with the table's own code page; other types are returned as they come. The field
// must exist, since its index is used on the field list without a check.
QByteArray bytesOf(const Table& t, std::size_t row, const char* field) {
    const int f = t.fieldIndex(field);
    const std::string v = t.valueAt(row, f);
    if (t.fields()[f].type == FieldType::Memo || t.fields()[f].type == FieldType::Character) {
        const auto enc = encode(codePageOf(t.languageDriver()), v);
        // Text that does not fit the code page becomes a marker, so the comparison fails visibly
        // instead of reading an empty optional.
        return enc ? QByteArray::fromStdString(*enc) : QByteArray("<not encodable>");
    }
    return QByteArray::fromStdString(v);
}

// Converts a physical record number to its row in the current view by a linear search. SIZE_MAX
// means the record is not visible, for instance because it is deleted, so a caller that passes the
// result straight to valueAt must know that the record is live.
std::size_t rowOf(const Table& t, std::uint32_t recno) {
    for (std::size_t i = 0; i < t.visibleCount(); ++i)
        if (t.recordAt(i) == recno)
            return i;
    return SIZE_MAX;
}

} // namespace

class TestFixtures : public QObject {
    Q_OBJECT
private slots:
    void tdbfManifests_data();
    void tdbfManifests();
    void tdbfFixtureEdits();
    void peerTables_data();
    void peerTables();
    void recordLengthQuirk();
    void nulPaddedFields();
    void upperCaseCompanionsAndLargeMemoBlocks();
    void dBase3BinaryMemoStopsAtTerminator();
    void foxProRefused_data();
    void foxProRefused();
};

void TestFixtures::tdbfManifests_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("ldid");
    QTest::addColumn<bool>("hasOrder");
    // The first two tables differ in language driver: 0x58 orders its index by weights, 0x57 by
    // plain bytes.
    QTest::newRow("cards4_we") << "cards4_we" << 40 << 0x58 << true;
    QTest::newRow("cards4_us") << "cards4_us" << 40 << 0x57 << true;
    QTest::newRow("big4_we") << "big4_we" << 400 << 0x58 << true;
    QTest::newRow("notes3") << "notes3" << 6 << 0x00 << false;
}

// Every record of the TDbf tables against the manifest TDbf wrote, and the tag order.
void TestFixtures::tdbfManifests() {
    REQUIRE_FIXTURES();
    QFETCH(QString, base);
    QFETCH(int, records);
    QFETCH(int, ldid);
    QFETCH(bool, hasOrder);
    // Declared before the table, so it is destroyed after it: the table goes first, then the
    // directory with the copied files.
    QTemporaryDir dir;
    const std::string path = copyFixture(dir, "tdbf-fpc", base, base + ".dbf");
    const auto manifest = readManifest(sharedFixtures() + "/tdbf-fpc/" + base + ".records.tsv");
    QCOMPARE(int(manifest.size()), records);

    Table t;
    t.open(path, "NOMADRESS");
    QCOMPARE(int(t.physicalRecordCount()), records);
    QCOMPARE(int(t.languageDriver()), ldid);
    int live = 0;
    for (const ManifestRow& m : manifest) {
        const std::size_t row = rowOf(t, m.recno);
        // Works in both directions: a deleted record must be missing from the view, and a live one
        // must be found in it.
        QCOMPARE(row == SIZE_MAX, m.deleted);
        if (m.deleted)
            continue;
        ++live;
        QCOMPARE(bytesOf(t, row, "NOMADRESS"), m.name);
        const QByteArray notes = bytesOf(t, row, "NOTES");
        QCOMPARE(int(notes.size()), m.notesLen);
        // left(16) returns the whole text when it is shorter, so short notes are compared in full
        // and longer ones by length and prefix.
        QCOMPARE(notes.left(16), m.notesHead);
        // A negative index means the table has no such field, and bytesOf must not be called for
        // it.
        if (t.fieldIndex("HISTO") >= 0)
            QCOMPARE(int(bytesOf(t, row, "HISTO").size()), m.histoLen);
        if (m.photoLen >= 0) {
            const QByteArray photo = bytesOf(t, row, "PHOTO");
            QCOMPARE(int(photo.size()), m.photoLen);
            QCOMPARE(photo.left(8), m.photoHead);
        }
    }
    // Together with the lookups above, equal counts show that the view holds the live records and
    // no extra rows.
    QCOMPARE(int(t.visibleCount()), live);

    if (hasOrder) {
        std::vector<std::uint32_t> expected;
        for (std::uint32_t r :
             readOrder(sharedFixtures() + "/tdbf-fpc/" + base + ".indexorder.tsv"))
            if (!manifest[r - 1].deleted)
                expected.push_back(r);
        std::vector<std::uint32_t> got;
        for (std::size_t i = 0; i < t.visibleCount(); ++i)
            got.push_back(t.recordAt(i));
        QCOMPARE(got, expected);
    }
}

// The values the fixture README lists for cards4_we, beyond the manifest.
void TestFixtures::tdbfFixtureEdits() {
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    const std::string path = copyFixture(dir, "tdbf-fpc", "cards4_we", "cards4_we.dbf");
    Table t;
    t.open(path, "NOMADRESS");
    // value() reads the current record, and opening the table has placed it on the first row.
    QCOMPARE(t.value("NOMADRESS"), std::string("Abadie 121")); // first in tag order
    QCOMPARE(t.valueAt(rowOf(t, 7), t.fieldIndex("NOTES")),
             std::string("Note courte n°7 : été € 12"));
    QCOMPARE(t.valueAt(rowOf(t, 7), t.fieldIndex("HISTO")), std::string("raccourci"));
    // The line break inside a memo is kept as the two bytes CR LF, not reduced to one.
    QCOMPARE(t.valueAt(rowOf(t, 10), t.fieldIndex("NOTES")), std::string("ajout\r\ndeux lignes"));
    QCOMPARE(t.valueAt(rowOf(t, 2), t.fieldIndex("NOMADRESS")), std::string("Zzz renommé 2"));
    const QByteArray photo =
        QByteArray::fromStdString(t.valueAt(rowOf(t, 8), t.fieldIndex("PHOTO")));
    // The manifest covers only the length and the first 8 bytes of a photo; the hash covers the
    // complete content.
    QCOMPARE(QCryptographicHash::hash(photo, QCryptographicHash::Md5).toHex(),
             QByteArray("74e90663f5cb496762b615b0fe6592ab"));
}

void TestFixtures::peerTables_data() {
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("visible");
    QTest::addColumn<std::uint32_t>("recno");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("expected"); // UTF-8 text of the field
    // The parameters fix the types streamed into the row, which must match the columns in order.
    // The record number, for example, has to be std::uint32_t, where a bare literal would be an
    // int.
    const auto row = [](const char* tag, const char* sub, const char* file, int physical,
                        int visible, std::uint32_t recno, const char* field, QByteArray expected) {
        QTest::newRow(tag) << QString(sub) << QString(file) << physical << visible << recno
                           << QString(field) << expected;
    };
    row("8b char 1", "ruby-dbf", "dbase_8b", 10, 10, 1, "CHARACTER", "One");
    // The line end that closes this memo is part of its content and must not be trimmed.
    row("8b memo 1", "ruby-dbf", "dbase_8b", 10, 10, 1, "MEMO", "First memo\r\n");
    row("8b memo 2", "ruby-dbf", "dbase_8b", 10, 10, 2, "MEMO", "Second memo");
    row("8b char 10", "ruby-dbf", "dbase_8b", 10, 10, 10, "CHARACTER",
        "Ten records stored in this database");
    row("8b memo 10 empty", "ruby-dbf", "dbase_8b", 10, 10, 10, "MEMO", "");
    // Dates come back as eight digits, year first, with no separators.
    row("8b date", "ruby-dbf", "dbase_8b", 10, 10, 1, "DATE", "19700101");
    row("8b logical", "ruby-dbf", "dbase_8b", 10, 10, 1, "LOGICAL", "Y");
    row("83 name 1", "ruby-dbf", "dbase_83", 67, 67, 1, "NAME", "Assorted Petits Fours");
    row("83 thumb 1", "ruby-dbf", "dbase_83", 67, 67, 1, "THUMBNAIL", "graphics/00000001/t_1.jpg");
    // Numbers are returned as text without the blanks that pad the column.
    row("83 id 1", "ruby-dbf", "dbase_83", 67, 67, 1, "ID", "87");
    row("83 price 10", "ruby-dbf", "dbase_83", 67, 67, 10, "PRICE", "37.95");
    row("83 name 10", "ruby-dbf", "dbase_83", 67, 67, 10, "NAME", "Apricot Brandy Fruitcake");
    row("03 point", "ruby-dbf", "dbase_03", 14, 14, 1, "POINT_ID", "0507121");
    row("03 shape", "ruby-dbf", "dbase_03", 14, 14, 1, "SHAPE", "circular");
    row("03 date", "ruby-dbf", "dbase_03", 14, 14, 1, "DATE_VISIT", "20050712");
    // Three physical records but two visible ones. Records 1 and 3 are both looked up below, so
    // record 2 is the hidden one, and record 3 cannot be addressed as row 2.
    row("perl msg 1", "perl-dbd-xbase", "test", 3, 2, 1, "MSG", "Record no 1");
    row("perl memo 1", "perl-dbd-xbase", "test", 3, 2, 1, "NOTE",
        "This is a memo for record no one");
    row("perl memo 3", "perl-dbd-xbase", "test", 3, 2, 3, "NOTE", "This is a memo for record 3");
    row("perl date 3", "perl-dbd-xbase", "test", 3, 2, 3, "DATES", "19960102");
    // A logical field that was never set reads as empty text, distinct from a stored no.
    row("perl bool 1 unset", "perl-dbd-xbase", "test", 3, 2, 1, "BOOLEAN", "");
    row("php4 name 2", "php-xbase", "dBaseIV", 3, 3, 2, "NAME", "Rocket Raccoon");
    row("php4 money 1", "php-xbase", "dBaseIV", 3, 3, 1, "MONEY", "12.1235");
    row("php4 rate 3", "php-xbase", "dBaseIV", 3, 3, 3, "RATE", "15.16");
    row("php3 name 3", "php-xbase", "dBaseIII", 3, 3, 3, "NAME", "Star-Lord");
    row("class id 1", "xbasej", "class", 4, 3, 1, "CLASSID", "JAVA10100");
    row("class memo 4", "xbasej", "class", 4, 3, 4, "DISCUSS", "weird class");
}

void TestFixtures::peerTables() {
    REQUIRE_FIXTURES();
    QFETCH(QString, sub);
    QFETCH(QString, file);
    QFETCH(int, physical);
    QFETCH(int, visible);
    QFETCH(std::uint32_t, recno);
    QFETCH(QString, field);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    Table t;
    t.open(copyFixture(dir, sub, file, file + ".dbf"), "NOMADRESS");
    QCOMPARE(int(t.physicalRecordCount()), physical);
    QCOMPARE(int(t.visibleCount()), visible);
    const std::size_t row = rowOf(t, recno);
    // Stops here if the record is not in the view, before SIZE_MAX could be used as a row.
    QVERIFY(row != SIZE_MAX);
    QCOMPARE(QByteArray::fromStdString(t.valueAt(row, t.fieldIndex(field.toStdString()))),
             expected);
}

// Memo lengths the README gives, read through the engine.
void TestFixtures::dBase3BinaryMemoStopsAtTerminator() {
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    Table t;
    t.open(copyFixture(dir, "ruby-dbf", "dbase_83", "dbase_83.dbf"), "NOMADRESS");
    const QByteArray desc1 = bytesOf(t, rowOf(t, 1), "DESC");
    // Memos in this format carry no stored length and end at a terminator, so the exact size shows
    // that the reader stopped at the right byte, neither early nor in the padding behind it.
    QCOMPARE(desc1.size(), 524);
    QVERIFY(desc1.startsWith("Our Original assortment...a little taste of heaven for everyone.  "
                             "Let us\r\n"));
    QCOMPARE(bytesOf(t, rowOf(t, 10), "DESC").size(), 634);

    // Binary images in dBase IV memos come back whole; in a dBase III memo they cannot.
    Table iv;
    iv.open(copyFixture(dir, "php-xbase", "dBaseIV", "dBaseIV.dbf"), "NOMADRESS");
    // Indexed by record number minus one: record 2 must give 95714 bytes.
    const int sizes[] = {27297, 95714, 187811};
    for (std::uint32_t r = 1; r <= 3; ++r)
        QCOMPARE(int(bytesOf(iv, rowOf(iv, r), "IMAGE").size()), sizes[r - 1]);
    // Checks that the value begins with the image data itself, without bytes of the memo block
    // header in front.
    QVERIFY(bytesOf(iv, rowOf(iv, 1), "IMAGE").startsWith("\xFF\xD8"));
    Table iii;
    iii.open(copyFixture(dir, "php-xbase", "dBaseIII", "dBaseIII.dbf"), "NOMADRESS");
    // Image data can contain the terminator byte by chance, and reading stops there: 53 bytes are
    // left of record 1, against 27297 in the dBase IV table.
    QCOMPARE(int(bytesOf(iii, rowOf(iii, 1), "IMAGE").size()), 53);
    QVERIFY(bytesOf(iii, rowOf(iii, 2), "IMAGE").size() < 95714);
}

void TestFixtures::recordLengthQuirk() {
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    Table t;
    t.open(copyFixture(dir, "dbase-rs", "stations_with_deleted", "stations_with_deleted.dbf"),
           "NOMADRESS");
    QCOMPARE(int(t.physicalRecordCount()), 6);
    QCOMPARE(int(t.visibleCount()), 5); // record 1 is deleted
    // With record 1 hidden, row 0 is record 2, which is also the current record that the value()
    // calls below read.
    QCOMPARE(t.recordAt(0), 2u);
    // Several columns of one record are compared because a wrong field offset would shift text
    // from one into the next.
    QCOMPARE(t.value("NAME"), std::string("Franconia-Springfield"));
    QCOMPARE(t.value("MARKER-COL"), std::string("#0000ff"));
    QCOMPARE(t.value("MARKER-SYM"), std::string("rail-metro"));
    QCOMPARE(t.value("LINE"), std::string("blue"));
    // An error in the record length adds up along the file: one byte too many per record is five
    // bytes by record 6, so a late record is read as well.
    t.last();
    QCOMPARE(t.value("LINE").empty(), false);
}

void TestFixtures::nulPaddedFields() {
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    Table t;
    t.open(copyFixture(dir, "xbasej", "class", "class.dbf"), "NOMADRESS");
    std::vector<std::string> ids;
    std::vector<std::string> memos;
    for (std::size_t i = 0; i < t.visibleCount(); ++i) {
        ids.push_back(t.valueAt(i, t.fieldIndex("CLASSID")));
        memos.push_back(t.valueAt(i, t.fieldIndex("DISCUSS")));
    }
    // std::string compares by length, so a NUL left from the padding would make JAVA501 longer
    // than 7 and fail. The outer parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(ids, (std::vector<std::string>{"JAVA10100", "JAVA10200", "JAVA501"}));
    QCOMPARE(memos, (std::vector<std::string>{"Intro class", "itermediate class", "weird class"}));
}

void TestFixtures::upperCaseCompanionsAndLargeMemoBlocks() {
    REQUIRE_FIXTURES();
    QTemporaryDir dir;
    Table t;
    t.open(copyFixture(dir, "xbase64-v4", "XB4CARDS", "XB4CARDS.DBF"), "NOMADRESS");
    QCOMPARE(int(t.physicalRecordCount()), 40);
    QCOMPARE(int(t.visibleCount()), 38);
    QCOMPARE(t.valueAt(rowOf(t, 1), t.fieldIndex("NOTES")), std::string("Note n°1 : été €"));
    const std::string seven = t.valueAt(rowOf(t, 7), t.fieldIndex("NOTES"));
    QCOMPARE(int(seven.size()), 1303);
    // The ending proves that the memo was read through to its last bytes: 1300 fill characters
    // plus the three of fin make 1303.
    QCOMPARE(seven, std::string(1300, 'x') + "fin");
    // Row 0 is the first record in index order, number 21 in the list below, not physical record
    // 1.
    QCOMPARE(t.valueAt(0, t.fieldIndex("VILLE")), std::string("Orléans"));
    // Its index is byte-ordered, as its language driver sorts.
    const std::vector<std::uint32_t> perl = {21, 23, 20, 19, 17, 18, 26, 40, 1,  25, 27, 28, 29, 8,
                                             5,  4,  3,  6,  37, 36, 9,  10, 12, 11, 34, 35, 14, 13,
                                             38, 32, 33, 15, 2,  24, 7,  31, 39, 22, 16, 30};
    std::vector<std::uint32_t> expected;
    for (std::uint32_t r : perl)
        if (r != 5 && r != 13)
            expected.push_back(r);
    std::vector<std::uint32_t> got;
    for (std::size_t i = 0; i < t.visibleCount(); ++i)
        got.push_back(t.recordAt(i));
    QCOMPARE(got, expected);
    QVERIFY(QFile::exists(dir.filePath("XB4CARDS.MDX")));
    // Opening must use the upper-case companion and not create a lower-case one beside it. The
    // check can only tell the two apart on a case-sensitive file system.
    QVERIFY(!QFile::exists(dir.filePath("XB4CARDS.mdx")));
}

void TestFixtures::foxProRefused_data() {
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("file");
    QTest::newRow("FoxPro 2 (0xF5)") << "ruby-dbf"
                                     << "dbase_f5";
    QTest::newRow("Visual FoxPro (0x30)") << "dbase-rs"
                                          << "cp850";
}

void TestFixtures::foxProRefused() {
    REQUIRE_FIXTURES();
    QFETCH(QString, sub);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const std::string path = copyFixture(dir, sub, file, file + ".dbf");
    // Taken before the attempt to open, so that the comparison at the end shows the refusal wrote
    // nothing to the file.
    const QByteArray before = readAll(path);
    Table t;
    try {
        t.open(path, "NOMADRESS");
        QFAIL("opened a FoxPro table");
    } catch (const vorandel::Error& e) {
        const std::string text = e.what();
        // The message has to name the format, say that it is not supported and give the path, so
        // the user knows which file was refused and why.
        QVERIFY2(text.find("FoxPro") != std::string::npos, e.what());
        QVERIFY2(text.find("pas pris en charge") != std::string::npos, e.what());
        QVERIFY2(text.find(path) != std::string::npos, e.what());
    }
    // A failed open must leave the object closed, not half set up with the header it had already
    // read.
    QVERIFY(!t.isOpen());
    QCOMPARE(readAll(path), before);
}

QTEST_GUILESS_MAIN(TestFixtures)
#include "test_fixtures.moc"
