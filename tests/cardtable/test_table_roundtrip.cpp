// A table we create, fill, close and reopen gives back exactly what we wrote.

#include "cardtable/card_field_defs.h"
#include "dbase/codepage.h"
#include "dbase/table.h"
#include "test_support.h"

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

// Gives 260 bytes: each byte value once, then a tail with two 0x1A in a row, a zero and 0xFF. A
// reader that stopped at an end mark or at a zero, instead of going by the stored length, would
// lose part of it.
std::string allBytes() {
    std::string b;
    for (int i = 0; i < 256; ++i)
        b.push_back(static_cast<char>(i));
    // The length 4 is needed because the literal contains a zero byte, where the constructor
    // without a length would stop.
    return b + std::string("\x1A\x1A\x00\xFF", 4);
}

} // namespace

// The checks work at two levels: through Table's own methods, and on the raw bytes of the files,
// which catches a layout error that reading and writing would share and so hide.
class TestTableRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void newCardTableLayout();
    void cardsRoundTrip();
    void memoRewriteInPlaceAndAppend();
    void refusedValues_data();
    void refusedValues();
    void createRefusesExistingTable();
    void closedTable();
};

void TestTableRoundTrip::newCardTableLayout() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, vorandel::cardFieldDefs(), vorandel::cardIndexTag);
    const QByteArray dbf = readAll(path);
    // 833 is the header: 32 fixed bytes, 25 field descriptors of 32 bytes and one closing byte.
    // The byte after it is the end mark, as there are no records yet.
    QCOMPARE(dbf.size(), 833 + 1);
    QCOMPARE(quint8(dbf[0]), quint8(0x8B));
    QCOMPARE(quint8(dbf[28]), quint8(0x01)); // production index present
    QCOMPARE(quint8(dbf[29]), quint8(0x58));
    // Two-byte numbers in the header have the low byte first: 833 is stored as 0x41, 0x03.
    QCOMPARE(quint8(dbf[8]) | (quint8(dbf[9]) << 8), 833);
    QCOMPARE(quint8(dbf[832]), quint8(0x0D));
    QCOMPARE(quint8(dbf[833]), quint8(0x1A));
    // PHOTADRESS, fourth descriptor, is a binary field of 10 bytes.
    QCOMPARE(dbf.mid(32 + 3 * 32, 10), QByteArray("PHOTADRESS"));
    QCOMPARE(dbf[32 + 3 * 32 + 11], 'B');
    QCOMPARE(int(quint8(dbf[32 + 3 * 32 + 16])), 10);
    const QByteArray dbt = readAll(dir.filePath("vorandel.dbt").toStdString());
    // A memo file without texts is its header block alone; bytes 20 and 21 hold the block size.
    QCOMPARE(dbt.size(), 512);
    QCOMPARE(quint8(dbt[20]) | (quint8(dbt[21]) << 8), 512);
    QVERIFY(QFile::exists(dir.filePath("vorandel.mdx")));

    Table t;
    t.open(path, vorandel::cardIndexTag);
    // Checked before the loop, so that the indexes below stay within the list read from the file.
    QCOMPARE(t.fields().size(), std::size_t(25));
    for (std::size_t i = 0; i < 25; ++i) {
        QCOMPARE(t.fields()[i].name, vorandel::cardFieldDefs()[i].name);
        QCOMPARE(t.fields()[i].type, vorandel::cardFieldDefs()[i].type);
        QCOMPARE(t.fields()[i].length, vorandel::cardFieldDefs()[i].length);
    }
    QCOMPARE(t.visibleCount(), std::size_t(0));
    QVERIFY(t.eof());
}

void TestTableRoundTrip::cardsRoundTrip() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, vorandel::cardFieldDefs(), vorandel::cardIndexTag);
    const std::string binary = allBytes();
    // Long enough to need several 512-byte blocks, and ending in € and œ, which Windows-1252 has
    // but Latin-1 lacks, so a Latin-1 conversion would show.
    const std::string longMemo = std::string(3000, 'x') + "\r\nété € œ";
    {
        Table t;
        t.open(path, vorandel::cardIndexTag);
        t.insert();
        t.setValue("NOMADRESS", "D'ARTAGNAN");
        t.setValue("PRENADRESS", "  Charles");
        t.setValue("TYPEADRESS", "Médecins");
        t.setValue("PROFADRESS", "Agent d' assurance");
        t.setValue("REMADRESS", longMemo);
        t.setValue("CONSULTS", "courte");
        // These bytes are not valid UTF-8, so they go in through setBytes and not through
        // setValue, which takes text.
        t.setBytes(t.fieldIndex("PHOTADRESS"), binary);
        t.post();
        addCard(t, "Éloïse", "Patients");
        addCard(t, "Zoé", "Patients");
        t.first();
        QCOMPARE(t.value("NOMADRESS"), std::string("D'ARTAGNAN"));
        t.next();
        // É is 0xC9 in cp1252, above Z, so plain byte order would put Éloïse last; the index has
        // to place it between D and Z.
        QCOMPARE(t.value("NOMADRESS"), std::string("Éloïse"));
        t.deleteCurrent();
        // Deleting makes the next card in index order the current one, without a call to next().
        QCOMPARE(t.value("NOMADRESS"), std::string("Zoé"));
        t.close();
    }
    Table t;
    t.open(path, vorandel::cardIndexTag);
    // Deletion marks the record and leaves it in the file: three records remain, of which two are
    // visible.
    QCOMPARE(t.physicalRecordCount(), 3u);
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"D'ARTAGNAN", "Zoé"}));
    QCOMPARE(t.value("PRENADRESS"), std::string("  Charles")); // leading blanks stay
    QCOMPARE(t.value("TYPEADRESS"), std::string("Médecins"));
    QCOMPARE(t.value("PROFADRESS"), std::string("Agent d' assurance"));
    QCOMPARE(t.value("REMADRESS"), longMemo);
    QCOMPARE(t.value("CONSULTS"), std::string("courte"));
    QCOMPARE(t.value("PHOTADRESS"), binary);
    QCOMPARE(t.value("MEDECIN"), std::string());
    t.last();
    // Zoé was added without this memo, and a memo never set reads as an empty text, not as an
    // error.
    QCOMPARE(t.value("REMADRESS"), std::string());

    // On disk: cp1252 bytes, blank padding, the deletion mark of the second record.
    const QByteArray dbf = readAll(path);
    // Record n, counted from 0, starts at 833 + n * recLen; its first byte is the deletion mark,
    // blank for a live card.
    const int recLen = quint8(dbf[10]) | (quint8(dbf[11]) << 8);
    QCOMPARE(quint32(quint8(dbf[4])), 3u);
    QCOMPARE(dbf[833], ' ');
    QCOMPARE(dbf[833 + recLen], '*');
    // The 1 skips the mark and the 100 skips the first field. The é takes one byte, 0xE9, and the
    // blank after it is padding.
    QCOMPARE(dbf.mid(833 + 2 * recLen + 1 + 100, 4), QByteArray("Zo\xE9 "));
    QCOMPARE(quint8(dbf[833 + 3 * recLen]), quint8(0x1A));
    QCOMPARE(dbf.size(), 833 + 3 * recLen + 1);
    // An empty memo is ten blanks in the record.
    const int remOffset =
        1 + 100 + 100 + 120 + 10 + 5 + 10 + 50 + 50 + 100 + 200 + 80 + 50 + 30 + 30 + 30 + 150;
    // remOffset comes to 1116: the mark byte and the widths of the sixteen fields that stand
    // before REMADRESS.
    QCOMPARE(dbf.mid(833 + 2 * recLen + remOffset, 10), QByteArray(10, ' '));
}

void TestTableRoundTrip::memoRewriteInPlaceAndAppend() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), vorandel::cardIndexTag);
    Table t;
    t.open(path, vorandel::cardIndexTag);
    // 900 bytes and the 8-byte block header make 908, more than 512, hence two blocks; with the
    // file's header block that is 512 * 3.
    addCard(t, "A", "Patients", std::string(900, 'a')); // two blocks
    const std::string dbt = dir.filePath("vorandel.dbt").toStdString();
    QCOMPARE(readAll(dbt).size(), 512 * 3);
    t.edit();
    t.setValue("NOTES", std::string(100, 'b')); // fits: rewritten in place
    t.post();
    QCOMPARE(readAll(dbt).size(), 512 * 3);
    t.edit();
    // 2000 + 8 = 2008 bytes do not fit in the 1024 of the old two blocks. They need four, written
    // as blocks 3 to 6, so the file grows to seven blocks.
    t.setValue("NOTES", std::string(2000, 'c')); // does not fit: appended
    t.post();
    const QByteArray memo = readAll(dbt);
    QCOMPARE(memo.size(), 512 * 3 + 512 * 4);
    QCOMPARE(quint8(memo[0]), quint8(7)); // next free block
    // Block 3 is the first one appended. Its header is this four-byte mark, then a length that
    // counts the header's own 8 bytes, hence 2008 below.
    QCOMPARE(memo.mid(3 * 512, 4), QByteArray("\xFF\xFF\x08\x00", 4));
    QCOMPARE(quint32(quint8(memo[3 * 512 + 4]) | (quint8(memo[3 * 512 + 5]) << 8)), 2008u);
    t.close();
    // Opened again so that the text is read through the pointer stored in the record on disk.
    t.open(path, vorandel::cardIndexTag);
    QCOMPARE(t.value("NOTES"), std::string(2000, 'c'));
}

void TestTableRoundTrip::refusedValues_data() {
    QTest::addColumn<QString>("field");
    // QByteArray rather than QString, since one row holds a byte sequence that is not valid UTF-8
    // and could not pass through a QString unchanged.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("too long") << "TYPEADRESS" << QByteArray("Professionnels!") << "trop longue";
    QTest::newRow("too long by accents")
        << "TYPEADRESS" << QByteArray("ééééééééééééé") << "trop longue";
    QTest::newRow("not in cp1252") << "NOMADRESS" << QByteArray("Łukasz") << "Ł";
    // The three bytes are the UTF-8 form of the arrow; the error has to show the character itself,
    // not its bytes.
    QTest::newRow("memo not in cp1252") << "NOTES" << QByteArray("ok \xE2\x86\x92") << "→";
    QTest::newRow("invalid UTF-8") << "NOMADRESS" << QByteArray("a\xFF") << "page de code";
}

void TestTableRoundTrip::refusedValues() {
    QFETCH(QString, field);
    QFETCH(QByteArray, value);
    QFETCH(QString, fragment);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), vorandel::cardIndexTag);
    Table t;
    t.open(path, vorandel::cardIndexTag);
    // canEncode answers with a bool for the same kind of text that setValue refuses with an
    // exception.
    QVERIFY(!t.canEncode("Łukasz"));
    QVERIFY(t.canEncode("Zoé € œ"));
    t.insert();
    try {
        t.setValue(field.toStdString(), value.toStdString());
        // Reached if setValue did not throw; QFAIL records the failure and leaves the function.
        QFAIL("value accepted");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(fragment), e.what());
        QVERIFY2(QString::fromUtf8(e.what()).contains(field), e.what());
    }
    // A refused value must leave the new card as it was, so that it does not count as changed.
    QVERIFY(!t.modified());
}

void TestTableRoundTrip::createRefusesExistingTable() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), vorandel::cardIndexTag);
    {
        Table t;
        t.open(path, vorandel::cardIndexTag);
        addCard(t, "Gardé", "Patients");
    }
    // Taken after the table has gone out of scope, so the bytes are those of a finished file with
    // one card in it.
    const QByteArray before = readAll(path);
    QVERIFY_THROWS_EXCEPTION(vorandel::Error,
                             Table::create(path, smallFields(), vorandel::cardIndexTag));
    // Equal bytes show that create gave up before it touched the table; an error thrown after
    // clearing the file would fail here.
    QCOMPARE(readAll(path), before);
    Table t;
    t.open(path, vorandel::cardIndexTag);
    QCOMPARE(t.value("NOMADRESS"), std::string("Gardé"));
}

// A table that was never opened still answers questions about its state, with empty or neutral
// values, while each operation in the list below must throw.
void TestTableRoundTrip::closedTable() {
    Table t;
    QVERIFY(!t.isOpen());
    QCOMPARE(t.visibleCount(), std::size_t(0));
    QVERIFY(t.isEmpty());
    QCOMPARE(t.state(), TableState::Browse);
    QVERIFY(t.filter().empty());
    QVERIFY(!t.filtered());
    const std::string closed =
        "Impossible d'effectuer cette opération sur un ensemble de données fermé";
    // The calls with field 0, row 0 or field "A" have nothing to refer to here. They must still
    // give the closed-table error, so that check has to come before any range or name check.
    const std::vector<std::function<void()>> ops = {[&] { t.first(); },
                                                    [&] { t.next(); },
                                                    [&] { t.prior(); },
                                                    [&] { t.last(); },
                                                    [&] { t.moveBy(2); },
                                                    [&] { t.insert(); },
                                                    [&] { t.edit(); },
                                                    [&] { t.post(); },
                                                    [&] { t.cancel(); },
                                                    [&] { t.deleteCurrent(); },
                                                    [&] { t.refresh(); },
                                                    [&] { t.emptyTable(); },
                                                    [&] { t.setFilter("A ='b'"); },
                                                    [&] { t.setFiltered(true); },
                                                    [&] { (void)t.value(0); },
                                                    [&] { t.setValue(0, "x"); },
                                                    [&] { (void)t.valueAt(0, 0); },
                                                    [&] { (void)t.fields(); },
                                                    [&] { (void)t.fieldIndex("A"); }};
    for (const auto& op : ops) {
        try {
            op();
            QFAIL("no error on a closed table");
        } catch (const vorandel::Error& e) {
            // The whole message is compared, so each operation must report the closed table in the
            // same words.
            QCOMPARE(std::string(e.what()), closed);
        }
    }
}

QTEST_GUILESS_MAIN(TestTableRoundTrip)
#include "test_table_roundtrip.moc"
