// Refresh, other writers on the same files, and emptying the table.

#include "dbase/file_io.h"
#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "test_support.h"

using namespace vorandel::dbase;
using namespace testsupport;

class TestTableRefresh : public QObject {
    Q_OBJECT
private slots:
    void refreshEndsPendingRecord();
    void refreshSeesOtherWriter();
    void emptyTable();
    void editDoesNotUndeleteOtherWritersDelete();
    void emptyRefusedWhileOpenElsewhere();
    void cutShortByAnotherProgram_data();
    void cutShortByAnotherProgram();
    void readScopeReadsWhatPlainReadsRead();
    void prefetchPastACutShortFileRaisesNoSignal();
};

void TestTableRefresh::refreshEndsPendingRecord() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    // A refresh settles the pending record before rereading: an untouched insert leaves the count
    // at 6, a modified one is posted and makes it 7.
    t.insert(); // not modified: dropped
    t.refresh();
    QCOMPARE(t.physicalRecordCount(), 6u);
    QCOMPARE(t.state(), TableState::Browse);
    t.insert(); // modified: written
    t.setValue("NOMADRESS", "Gilles");
    t.refresh();
    QCOMPARE(t.physicalRecordCount(), 7u);
    QCOMPARE(t.value("NOMADRESS"), std::string("Gilles"));
    moveToName(t, "Colin");
    // An edit of a stored card follows the same rule, so the new category must survive the
    // refresh.
    t.edit();
    t.setValue("TYPEADRESS", "Divers");
    t.refresh();
    QCOMPARE(t.value("TYPEADRESS"), std::string("Divers"));
}

void TestTableRefresh::refreshSeesOtherWriter() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    t.setFilter("TYPEADRESS ='Patients'");
    t.setFiltered(true);
    moveToName(t, "Dupont");
    {
        Table other; // another writer on the same files, while ours stays open
        other.open(path, "NOMADRESS");
        addCard(other, "Aaron", "Patients", "écrit par un autre");
        // Aaron sorts before Aubert, so the first row is the card just added. Its delete leaves a
        // record that still counts physically but is not shown.
        other.first();
        other.deleteCurrent(); // Aaron
        addCard(other, "Baptiste", "Patients");
    }
    // The open table keeps its old list of six until it is told to refresh.
    QCOMPARE(t.visibleCount(), std::size_t(6));
    t.refresh();
    // Eight records are the first six plus Aaron and Baptiste; seven are visible because Aaron is
    // deleted.
    QCOMPARE(t.physicalRecordCount(), 8u);
    QCOMPARE(t.visibleCount(), std::size_t(7));
    // The current card is kept by record and not by row: Baptiste now sits before Dupont and
    // pushes it one row down.
    QCOMPARE(t.value("NOMADRESS"), std::string("Dupont"));
    t.first();
    QCOMPARE(t.value("NOMADRESS"), std::string("Aubert"));
    t.next();
    QCOMPARE(t.value("NOMADRESS"), std::string("Baptiste"));

    // A post of ours after another writer appended keeps both cards.
    {
        Table other;
        other.open(path, "NOMADRESS");
        addCard(other, "Hugo", "Patients");
    }
    // There is no refresh between Hugo's post and this one. Ines must go after Hugo as record 10;
    // trusting the old count of 8 would overwrite Hugo at record 9.
    addCard(t, "Ines", "Patients");
    QCOMPARE(t.physicalRecordCount(), 10u);
    QCOMPARE(t.value("NOMADRESS"), std::string("Ines"));
    // Reopening takes the order from the index file, which shows that the keys of both writers
    // reached it.
    t.close();
    t.open(path, "NOMADRESS");
    t.setFilter("TYPEADRESS ='Patients'");
    t.setFiltered(true);
    QCOMPARE(visibleNames(t),
             (std::vector<std::string>{"Aubert", "Baptiste", "Bernard", "Colin", "Dupont",
                                       "Etienne", "Fabre", "Hugo", "Ines"}));
}

void TestTableRefresh::emptyTable() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PMDPMD");
    addCard(t, "Memo", "Patients", "du texte");
    // The header is 32 bytes, then four field descriptors of 32 bytes and one terminator byte, 161
    // in all.
    const QByteArray header = readAll(path).left(32 + 4 * 32 + 1);
    const QByteArray memoBefore = readAll(dir.filePath("vorandel.dbt").toStdString());
    // The filter shows two of the seven cards. Emptying must remove the hidden ones too, which is
    // why the view is checked again with the filter off.
    t.setFilter("TYPEADRESS ='Divers'");
    t.setFiltered(true);
    t.emptyTable();
    QVERIFY(t.isEmpty());
    QCOMPARE(t.physicalRecordCount(), 0u);
    t.setFiltered(false);
    QVERIFY(t.isEmpty());
    const QByteArray after = readAll(path);
    // What remains is the header and the single end-of-file byte 0x1A.
    QCOMPARE(after.size(), header.size() + 1);
    // The first 32 bytes are left out of this comparison because the record count stored there has
    // changed.
    QCOMPARE(after.left(header.size()).mid(32), header.mid(32)); // field descriptors kept
    QCOMPARE(after[0], header[0]);
    QCOMPARE(quint32(quint8(after[4])), 0u);
    QCOMPARE(quint8(after.back()), quint8(0x1A));
    // The memo file is left byte for byte as it was, although no record refers to its text any
    // more.
    QCOMPARE(readAll(dir.filePath("vorandel.dbt").toStdString()), memoBefore);
    addCard(t, "Après", "Patients");
    QCOMPARE(t.physicalRecordCount(), 1u);
    t.close();
    MdxIndex mdx;
    mdx.open(dir.filePath("vorandel.mdx").toStdString(), 0x58, "NOMADRESS", 20);
    // An empty string is the passing result. The argument 1 is the number of records now in the
    // table, so keys left from the emptied cards would show up here.
    QCOMPARE(mdx.quickCheck(1), std::string());
    mdx.close();
    t.open(path, "NOMADRESS");
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Après"}));
}

// Cutting the file under another open instance would crash it: refused until it closes.
void TestTableRefresh::emptyRefusedWhileOpenElsewhere() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    {
        Table other;
        other.open(path, "NOMADRESS");
        // QFAIL does not throw. It records the failure and returns, so the catch block sees just
        // the table's own error.
        try {
            t.emptyTable();
            QFAIL("emptied under another reader");
        } catch (const vorandel::Error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("est ouverte par un autre programme"),
                     e.what());
        }
        // The refusal must come before anything is cut: the other instance still reads its cards
        // up to the last one.
        QCOMPARE(other.visibleCount(), std::size_t(6));
        other.last();
        QCOMPARE(other.value("NOMADRESS"), std::string("Fabre"));
        addCard(t, "Encore", "Patients"); // writing still works for both
        addCard(other, "Aussi", "Patients");
    }
    // Six cards plus Encore. Aussi was posted afterwards by the other instance, so this table has
    // not counted it yet.
    QCOMPARE(t.physicalRecordCount(), 7u);
    t.emptyTable();
    QCOMPARE(t.physicalRecordCount(), 0u);
    // Rereading the file shows that Aussi went with the rest, although this table had not seen it.
    t.refresh();
    QVERIFY(t.isEmpty());
}

// Our edit of a card another instance deleted meanwhile keeps it deleted.
void TestTableRefresh::editDoesNotUndeleteOtherWritersDelete() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    moveToName(t, "Colin");
    // The edit starts while Colin is still live, so the pending record carries the old deletion
    // mark. Writing that mark back on post would revive the card.
    t.edit();
    t.setValue("TYPEADRESS", "Divers");
    {
        Table other;
        other.open(path, "NOMADRESS");
        moveToName(other, "Colin");
        other.deleteCurrent();
    }
    t.post();
    // The post itself notices the other writer's delete; no refresh is needed for Colin to leave
    // the list.
    QCOMPARE(t.visibleCount(), std::size_t(5));
    t.close();
    t.open(path, "NOMADRESS");
    QCOMPARE(visibleNames(t),
             (std::vector<std::string>{"Aubert", "Bernard", "Dupont", "Etienne", "Fabre"}));
}

void TestTableRefresh::cutShortByAnotherProgram_data() {
    QTest::addColumn<QString>("read"); // what the program does next
    QTest::newRow("grid cell") << "valueAt";
    QTest::newRow("block of cells (export)") << "cells";
    QTest::newRow("current card") << "value";
    QTest::newRow("edit") << "edit";
    QTest::newRow("tab switch") << "filter";
    QTest::newRow("cell in a read scope (a dump's block)") << "scope";
}

// An older, shorter copy written over the open table (as cp does: truncate, then write): the
// next read of a record that is gone gives the engine's error instead of a bus error, and a
// refresh shows what the file now holds.
void TestTableRefresh::cutShortByAnotherProgram() {
    QFETCH(QString, read);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Ancien", "Patients");
    addCard(t, "Autre", "Divers");
    const QByteArray older = readAll(path);
    for (int i = 0; i < 300; ++i) // far past the first pages of the mapping
        addCard(t, "Zoe " + std::to_string(1000 + i), i % 2 ? "Patients" : "Divers");
    t.setFilter("TYPEADRESS ='Divers'");
    t.setFiltered(true);
    t.setFilter("TYPEADRESS ='Patients'"); // both categories are now cached
    t.last();
    QCOMPARE(t.value("NOMADRESS"), std::string("Zoe 1299"));
    writeAll(path, older);
    try {
        if (read == "valueAt")
            (void)t.valueAt(t.visibleCount() - 1, 0);
        else if (read == "scope") {
            const Table::ReadScope scope(t);
            (void)t.valueAt(0, 0);
            (void)t.valueAt(t.visibleCount() - 1, 0);
        } else if (read == "cells") {
            std::string out;
            std::vector<std::size_t> ends;
            t.appendCellsCp1252(0, t.visibleCount(), {0, 1, 2}, out, ends);
        } else if (read == "value")
            (void)t.value("NOMADRESS");
        else if (read == "edit")
            t.edit();
        else {
            t.setFilter("TYPEADRESS ='Divers'");
            t.last();
            (void)t.value("NOMADRESS");
        }
        QFAIL("read a record the file no longer holds");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("a été raccourcie par un autre programme"),
                 e.what());
    }
    t.refresh();
    t.setFiltered(false);
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Ancien", "Autre"}));
}

// Inside a read scope every value, memos included, is what a plain read gives, and a memo
// another program wrote past the memo file's end after the scope began is read, not refused.
void TestTableRefresh::readScopeReadsWhatPlainReadsRead() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    for (int i = 0; i < 40; ++i)
        addCard(t, "Nom " + std::to_string(100 + i), "Patients",
                i % 3 ? std::string(700 + i, 'x') : std::string());
    std::vector<std::string> plain;
    for (std::size_t row = 0; row < t.visibleCount(); ++row)
        for (int f = 0; f < 4; ++f)
            plain.push_back(t.valueAt(row, f));
    {
        const Table::ReadScope scope(t);
        std::vector<std::string> scoped;
        for (std::size_t row = 0; row < t.visibleCount(); ++row)
            for (int f = 0; f < 4; ++f)
                scoped.push_back(t.valueAt(row, f));
        QVERIFY(scoped == plain);
        // Another program gives the first card a longer memo, appended past the memo file's
        // size when the scope began.
        Table other;
        other.open(path, "NOMADRESS");
        other.first();
        other.edit();
        other.setValue("NOTES", std::string(3000, 'y'));
        other.post();
        other.close();
        QCOMPARE(t.valueAt(0, 2), std::string(3000, 'y'));
    }
}

// The open maps a large table's pages on a second thread while it reads the index; another
// program may cut the file short meanwhile. A touch of those pages would be a bus error.
void TestTableRefresh::prefetchPastACutShortFileRaisesNoSignal() {
    QTemporaryDir dir;
    const QString path = dir.filePath("grand.dbf");
    constexpr qint64 kLength = qint64(8) << 20;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(QByteArray(kLength, 'x')) == kLength);
    }
    File file(path.toStdString(), File::Mode::Read);
    Mapping map;
    map.map(file, kLength);
    QVERIFY(QFile::resize(path, 4096));
    map.prefetch(kLength);
    QCOMPARE(char(map.data()[4095]), 'x');
}

QTEST_GUILESS_MAIN(TestTableRefresh)
#include "test_table_refresh.moc"
