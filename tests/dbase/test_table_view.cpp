// The visible list: filter, landing of the current record, navigation, edits seen at once.

#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "test_support.h"

using namespace vorandel::dbase;
using namespace testsupport;

// Most tests start from six cards whose names begin with A to F: Aubert, Bernard, Colin, Dupont,
// Etienne, Fabre. The letters passed to openFilled give their categories in that order: P for
// Patients, M for Médecins, D for Divers.
class TestTableView : public QObject {
    Q_OBJECT
private slots:
    void orderIsSurnameCollation();
    void landing_data();
    void landing();
    void emptyFilterLeavesEmptyView();
    void navigationStopsAtEnds();
    void eofAndBof();
    void filterValuesWithQuotes_data();
    void filterValuesWithQuotes();
    void filterComparesExactly();
    void firstFilterAfterOpenTellsValuesApart_data();
    void firstFilterAfterOpenTellsValuesApart();
    void badFiltersRefused_data();
    void badFiltersRefused();
    void postedCardLanding();
    void editOnEmptyViewInserts();
    void renameKeepsIndex();
    void deleteHidesButKeepsRecord();
    void cancelDropsChanges();
    void switchedFiltersFollowEdits();
    void manyChangesAtOnePlace_data();
    void manyChangesAtOnePlace();
};

void TestTableView::orderIsSurnameCollation() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    for (const char* n : {"Zola", "émile", "Émile", "Emile", "emile", "Durand", "d'Artagnan",
                          "Boël", "Boel", "Œuvrard", "Oudin", "Durand"})
        addCard(t, n, "Patients");
    // Windows-1252 Western European order: lower case before upper case, accents after.
    const std::vector<std::string> expected = {"Boel",   "Boël",  "d'Artagnan", "Durand",
                                               "Durand", "emile", "Emile",      "émile",
                                               "Émile",  "Oudin", "Œuvrard",    "Zola"};
    // This first check sees the order as built by inserting one card after another. The second,
    // after reopening, sees the order stored in the index.
    QCOMPARE(visibleNames(t), expected);
    // Equal surnames by record number.
    QVERIFY(t.recordAt(3) < t.recordAt(4));
    // Rows 3 and 4 are the two Durand cards, added sixth and twelfth.
    t.close();
    t.open(path, "NOMADRESS"); // now from the index file
    QCOMPARE(visibleNames(t), expected);
}

// The rows spell out the landing rule: a card that still passes stays current, otherwise the
// nearest passing card after it in the order is taken, and if there is none, the nearest before
// it.
void TestTableView::landing_data() {
    QTest::addColumn<QString>("types");  // categories of A..F
    QTest::addColumn<QString>("start");  // current card before the change
    QTest::addColumn<QString>("filter"); // "" = switch filtering off
    QTest::addColumn<QString>("expected");
    QTest::newRow("keeps a passing card") << "PMPMPM"
                                          << "Colin"
                                          << "Patients"
                                          << "Colin";
    // Aubert, Dupont and Fabre pass. From Bernard the next of them is Dupont, although Aubert is
    // just as visible and one row nearer.
    QTest::newRow("nearest following") << "PMMPMP"
                                       << "Bernard"
                                       << "Patients"
                                       << "Dupont";
    // Aubert and Fabre pass, so the search has to go over Colin, Dupont and Etienne.
    QTest::newRow("skips several") << "PMMMMP"
                                   << "Bernard"
                                   << "Patients"
                                   << "Fabre";
    // Nothing passes after Etienne. Going back, Bernard is met before Aubert.
    QTest::newRow("nearest preceding at the end") << "PPMMMM"
                                                  << "Etienne"
                                                  << "Patients"
                                                  << "Bernard";
    // Bernard and Dupont pass, both before Fabre. Falling back to the first row would wrongly give
    // Bernard.
    QTest::newRow("preceding, not first") << "MPMPMM"
                                          << "Fabre"
                                          << "Patients"
                                          << "Dupont";
    QTest::newRow("filter off keeps card") << "PMPMPM"
                                           << "Etienne"
                                           << ""
                                           << "Etienne";
    // Colin and Fabre are the two Divers cards; Colin comes first after Aubert.
    QTest::newRow("other category") << "PMDMPD"
                                    << "Aubert"
                                    << "Divers"
                                    << "Colin";
}

void TestTableView::landing() {
    QFETCH(QString, types);
    QFETCH(QString, start);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    Table t;
    openFilled(dir, t, types.toStdString());
    if (filter.isEmpty()) {
        // Start filtered on the category of the start card, then lift the filter.
        t.setFilter(filterExpression("NOMADRESS", start.toStdString()));
        // The name filter leaves the start card alone in the view, which makes it current without
        // a move. Lifting the filter must then keep it at its new row.
        t.setFiltered(true);
        QCOMPARE(t.visibleCount(), std::size_t(1));
        t.setFiltered(false);
    } else {
        // The move comes before filtering is switched on, because the start card may be hidden
        // afterwards.
        moveToName(t, start.toStdString());
        t.setFilter(filterExpression("TYPEADRESS", filter.toStdString()));
        t.setFiltered(true);
    }
    QCOMPARE(QString::fromStdString(t.value("NOMADRESS")), expected);
    // Landing on a card, even one before the old position, is not a move past the end.
    QVERIFY(!t.eof());

    // Changing the expression while filtering is on lands the same way.
    if (!filter.isEmpty()) {
        // The start card is made current again through a filter on its name. The next expression
        // is then set with filtering still on, so setFilter() does the landing and not
        // setFiltered().
        t.setFiltered(false);
        t.setFilter(filterExpression("NOMADRESS", start.toStdString()));
        t.setFiltered(true);
        QCOMPARE(QString::fromStdString(t.value("NOMADRESS")), start);
        t.setFilter(filterExpression("TYPEADRESS", filter.toStdString()));
        QCOMPARE(QString::fromStdString(t.value("NOMADRESS")), expected);
    }
}

void TestTableView::emptyFilterLeavesEmptyView() {
    QTemporaryDir dir;
    Table t;
    openFilled(dir, t, "PPPPPP");
    // No card has this category, so the view is empty while the table still holds six records.
    t.setFilter("TYPEADRESS ='Dentistes'");
    t.setFiltered(true);
    QCOMPARE(t.visibleCount(), std::size_t(0));
    QVERIFY(t.isEmpty());
    QVERIFY(!t.currentRow());
    // Record numbers start at 1, which leaves 0 to mean that there is no current record.
    QCOMPARE(t.currentRecord(), 0u);
    QVERIFY(t.eof());
    QCOMPARE(t.value("NOMADRESS"), std::string());
    // Moves in an empty view have nowhere to go: they do not throw, and eof() stays set.
    t.first();
    t.next();
    t.moveBy(-3);
    QVERIFY(t.eof());
    try {
        // Unlike the moves and reads above, a delete without a current card is an error, and it
        // leaves the record count alone.
        t.deleteCurrent();
        QFAIL("deleted on an empty view");
    } catch (const vorandel::Error& e) {
        QCOMPARE(
            std::string(e.what()),
            std::string("Impossible d'effectuer cette opération sur un ensemble de données vide"));
    }
    QCOMPARE(t.physicalRecordCount(), 6u);
    // A filter that matches again brings the first card back.
    t.setFilter("TYPEADRESS ='Patients'");
    QCOMPARE(t.value("NOMADRESS"), std::string("Aubert"));
}

void TestTableView::navigationStopsAtEnds() {
    QTemporaryDir dir;
    Table t;
    openFilled(dir, t, "PPPPPP");
    t.first();
    // Already on the first row, so the card stays the same and the attempt sets bof().
    t.prior();
    QCOMPARE(t.value("NOMADRESS"), std::string("Aubert"));
    QVERIFY(t.bof());
    // Rows count from 0: four on from Aubert is row 4, the fifth card.
    t.moveBy(4);
    QCOMPARE(t.value("NOMADRESS"), std::string("Etienne"));
    QCOMPARE(t.currentRow(), std::optional<std::size_t>(4));
    // Row 14 does not exist. The move stops at row 5 and sets eof().
    t.moveBy(10);
    QCOMPARE(t.value("NOMADRESS"), std::string("Fabre"));
    QVERIFY(t.eof());
    // Two back from Fabre at row 5 gives Dupont at row 3. Running past the end did not leave the
    // position one row beyond the last card.
    t.moveBy(-2);
    QCOMPARE(t.value("NOMADRESS"), std::string("Dupont"));
    t.moveBy(-100);
    QCOMPARE(t.value("NOMADRESS"), std::string("Aubert"));
    t.last();
    t.next();
    QCOMPARE(t.value("NOMADRESS"), std::string("Fabre"));
    t.moveToRow(2);
    QCOMPARE(t.value("NOMADRESS"), std::string("Colin"));
    // moveToRow() does not stop at the ends as moveBy() does: with rows 0 to 5, asking for row 6
    // throws.
    QVERIFY_THROWS_EXCEPTION(vorandel::Error, t.moveToRow(6));
}

void TestTableView::eofAndBof() {
    QTemporaryDir dir;
    Table t;
    openFilled(dir, t, "PPPPPP");
    t.first();
    QVERIFY(!t.eof());
    int seen = 0;
    // Five calls of next() move from the first card to the sixth. The sixth call cannot move and
    // sets eof(), so the walk counts every card once.
    while (!t.eof()) { // the count walk of the program
        ++seen;
        t.next();
    }
    QCOMPARE(seen, 6);
    // last() clears the eof() left by the walk, although it goes to the final row.
    t.last();
    QVERIFY(!t.eof()); // only asking to move past the end sets it
    t.next();
    QVERIFY(t.eof());
    t.first();
    QVERIFY(!t.eof());
}

// Values that would break an expression if their quotes were not handled. The test builds the
// expression with filterExpression() and hands it to setFilter(), so the two must agree on
// quoting.
void TestTableView::filterValuesWithQuotes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("profession") << "TYPEADRESS"
                                << "Agent d' ass";
    QTest::newRow("surname") << "NOMADRESS"
                             << "D'ARTAGNAN";
    QTest::newRow("only quotes") << "NOMADRESS"
                                 << "'''";
    QTest::newRow("quote at the end") << "NOMADRESS"
                                      << "O'";
    QTest::newRow("quote at the start") << "NOMADRESS"
                                        << "'Neill";
    // The value itself looks like a piece of an expression and must be compared as plain text.
    QTest::newRow("equals and quote") << "NOMADRESS"
                                      << "a ='b' OR";
}

void TestTableView::filterValuesWithQuotes() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    // Each quoted name has a near twin, such as D'ARTAGNAN and DARTAGNAN, or three quotes and two.
    // A quote lost or doubled on the way would match the twin or nothing.
    for (const char* n :
         {"D'ARTAGNAN", "DARTAGNAN", "'''", "''", "O'", "O", "'Neill", "Neill", "a ='b' OR", "a"})
        addCard(t, n, "Patients");
    addCard(t, "Dupont", "Agent d' ass");
    addCard(t, "Durand", "Agent d ass");
    const std::string expr = filterExpression(field.toStdString(), value.toStdString());
    t.setFilter(expr);
    t.setFiltered(true);
    // filter() gives back the expression exactly as it was set, not a rewritten form.
    QCOMPARE(t.filter(), expr);
    QCOMPARE(t.visibleCount(), std::size_t(1));
    QCOMPARE(t.value(field.toStdString()), value.toStdString());
}

void TestTableView::filterComparesExactly() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    // The category is also used as the surname. The six values differ in case, a leading blank or
    // an accent, so a loose comparison would count more than one.
    for (const char* c : {"Patients", "patients", "PATIENTS", " Patients", "Médecins", "Medecins"})
        addCard(t, c, c);
    // From the second call on, filtering is already switched on, so the expression alone changes
    // the list.
    const auto count = [&](const std::string& v) {
        t.setFilter(filterExpression("TYPEADRESS", v));
        t.setFiltered(true);
        return t.visibleCount();
    };
    QCOMPARE(count("Patients"), std::size_t(1));
    QCOMPARE(count(" Patients"), std::size_t(1)); // leading blanks count
    QCOMPARE(count("Patients "), std::size_t(0)); // the field is read without trailing blanks
    QCOMPARE(count("Médecins"), std::size_t(1));
    QCOMPARE(count("Medecins"), std::size_t(1));
    // Windows-1252 has no Ł, so no stored field can hold this value. The result is an empty view
    // and not an error.
    QCOMPARE(count("Łódź"), std::size_t(0));
    QCOMPARE(count(""), std::size_t(0));
    t.setFiltered(false);
    QCOMPARE(t.visibleCount(), std::size_t(6));
}

// The expected counts follow from the cards added in the test. Several categories begin with the
// same bytes, so a comparison that stops early would mix them up.
void TestTableView::firstFilterAfterOpenTellsValuesApart_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("count");
    QTest::newRow("first bytes shared with others") << "Médecins" << 2;
    // Both longer categories have 21 characters and share their beginning with the plain
    // "Médecins".
    QTest::newRow("longer value, same first bytes") << "Médecins généralistes" << 3;
    QTest::newRow("same first bytes, differs at the end") << "Médecins spécialistes" << 1;
    // Four cards come before the forty others and two after them. The very last one is padded with
    // NULs and must still count.
    QTest::newRow("padded with blanks or NULs") << "Patients" << 6;
    QTest::newRow("first met after many others") << "Tardif" << 2;
    QTest::newRow("one of many") << "Divers 17" << 1;
    // The stored values run from "Divers 01" to "Divers 40"; none is the bare word, so a prefix
    // match would give 40 and not 0.
    QTest::newRow("prefix of stored values only") << "Divers" << 0;
}

void TestTableView::firstFilterAfterOpenTellsValuesApart() {
    QFETCH(QString, value);
    QFETCH(int, count);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    // This test sets its own field widths, 20 and 30 bytes, because the byte offset worked out
    // further down depends on them.
    Table::create(
        path,
        {{"NOMADRESS", FieldType::Character, 20, 0}, {"TYPEADRESS", FieldType::Character, 30, 0}},
        "NOMADRESS");
    {
        Table t;
        t.open(path, "NOMADRESS");
        const auto add = [&](const std::string& type, int n) {
            for (int i = 0; i < n; ++i) {
                t.insert();
                // With one surname for all cards, the name cannot help to tell records apart; the
                // category alone decides.
                t.setValue("NOMADRESS", "Nom");
                t.setValue("TYPEADRESS", type);
                t.post();
            }
        };
        add("Médecins", 2);
        add("Médecins généralistes", 3);
        add("Médecins spécialistes", 1);
        add("Patients", 4);
        // The number is padded to two digits, giving forty distinct values. "Tardif" appears just
        // after them.
        for (int i = 1; i <= 40; ++i) // more distinct values than a small table would hold
            add(QStringLiteral("Divers %1").arg(i, 2, 10, QChar('0')).toStdString(), 1);
        add("Tardif", 2);
        add("Patients", 2);
    }
    // The last card's category padded with NULs, as some writers leave it.
    QByteArray b = readAll(path);
    const int header = static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8);
    const int length = static_cast<unsigned char>(b[10]) | (static_cast<unsigned char>(b[11]) << 8);
    // There are 2 + 3 + 1 + 4 + 40 + 2 + 2 = 54 cards, so 53 records precede the last. The 1 skips
    // its deletion mark and the 20 its name.
    const int at = header + 53 * length + 1 + 20;
    // Proves the offset before anything is overwritten there.
    QCOMPARE(b.mid(at, 8), QByteArray("Patients"));
    // Eight bytes of text and 22 NULs fill the 30-byte field, so the record length does not
    // change.
    b.replace(at + 8, 22, QByteArray(22, '\0'));
    writeAll(path, b);

    Table t;
    // A fresh Table has met no filter yet, so each data row tests the first one after opening.
    t.open(path, "NOMADRESS");
    t.setFilter(filterExpression("TYPEADRESS", value.toStdString()));
    t.setFiltered(true);
    QCOMPARE(t.visibleCount(), std::size_t(count));
    // The value read back must equal the filter value exactly, which also shows that the NUL
    // padding is not part of it.
    for (std::size_t row = 0; row < t.visibleCount(); ++row)
        QCOMPARE(QString::fromStdString(t.valueAt(row, 1)), value);
}

// The fragment is a part of the message that must appear: the field's name when the field cannot
// be used, or "incorrecte" when the expression cannot be parsed.
void TestTableView::badFiltersRefused_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("unknown field") << "CATEGORIE ='Patients'"
                                   << "CATEGORIE";
    QTest::newRow("memo field") << "NOTES ='x'"
                                << "NOTES";
    QTest::newRow("no quotes") << "TYPEADRESS =Patients"
                               << "incorrecte";
    QTest::newRow("double equals") << "TYPEADRESS =='Patients'"
                                   << "incorrecte";
}

void TestTableView::badFiltersRefused() {
    QFETCH(QString, expression);
    QFETCH(QString, fragment);
    QTemporaryDir dir;
    Table t;
    openFilled(dir, t, "PMPMPM");
    // A working filter is in force first, so that the refused one has something it could damage.
    // Both its text and its three cards are checked afterwards.
    t.setFilter("TYPEADRESS ='Patients'");
    t.setFiltered(true);
    try {
        t.setFilter(expression.toStdString());
        QFAIL("expression accepted");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(fragment), e.what());
    }
    // The filter in force is unchanged.
    QCOMPARE(t.filter(), std::string("TYPEADRESS ='Patients'"));
    QCOMPARE(t.visibleCount(), std::size_t(3));
}

void TestTableView::postedCardLanding() {
    QTemporaryDir dir;
    Table t;
    openFilled(dir, t, "PMPMPM");
    t.setFilter("TYPEADRESS ='Patients'");
    t.setFiltered(true);
    moveToName(t, "Colin");
    // A visible new card becomes the current one.
    addCard(t, "Cyrille", "Patients");
    QCOMPARE(t.value("NOMADRESS"), std::string("Cyrille"));
    QCOMPARE(t.visibleCount(), std::size_t(4));
    // One that does not pass the filter is stored but not shown; the landing rule applies.
    addCard(t, "Aaron", "Médecins");
    // Six cards, Cyrille and Aaron: the hidden card is counted here but not in the view.
    QCOMPARE(t.physicalRecordCount(), 8u);
    QCOMPARE(t.visibleCount(), std::size_t(4));
    // Aaron sorts before every visible card, so the nearest following one is Aubert.
    QCOMPARE(t.value("NOMADRESS"), std::string("Aubert"));
    addCard(t, "Zorro", "Médecins");
    // Nothing visible comes after Zorro, so the view lands on the last card before it.
    QCOMPARE(t.value("NOMADRESS"), std::string("Etienne"));
    // An edit that takes the card out of the filter.
    moveToName(t, "Colin");
    t.edit();
    t.setValue("TYPEADRESS", "Divers");
    t.post();
    // Colin leaves the view. Cyrille follows it directly, ahead of Dupont, who is hidden in any
    // case.
    QCOMPARE(t.value("NOMADRESS"), std::string("Cyrille"));
    QCOMPARE(t.visibleCount(), std::size_t(3));
    t.setFiltered(false);
    // Nine records in all, none deleted: six at the start plus Cyrille, Aaron and Zorro.
    QCOMPARE(t.visibleCount(), std::size_t(9));
}

void TestTableView::editOnEmptyViewInserts() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    QVERIFY(t.isEmpty());
    // With no card to edit, edit() starts a new one. Callers that need to know the difference must
    // look at state().
    t.edit();
    QCOMPARE(t.state(), TableState::Insert);
    QCOMPARE(t.value("NOMADRESS"), std::string());
    t.setValue("NOMADRESS", "Nouveau");
    QVERIFY(t.modified());
    t.post();
    QCOMPARE(t.state(), TableState::Browse);
    QCOMPARE(t.physicalRecordCount(), 1u);
    QCOMPARE(t.value("NOMADRESS"), std::string("Nouveau"));
    // The post makes the new card current, and it is the table's first record.
    QCOMPARE(t.currentRecord(), 1u);
}

void TestTableView::renameKeepsIndex() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    moveToName(t, "Aubert");
    t.edit();
    t.setValue("NOMADRESS", "Zidane");
    t.post();
    QCOMPARE(t.value("NOMADRESS"), std::string("Zidane"));
    // The renamed card stays current while its row changes from 0 to 5.
    QCOMPARE(t.currentRow(), std::optional<std::size_t>(5));
    const std::vector<std::string> expected = {"Bernard", "Colin", "Dupont",
                                               "Etienne", "Fabre", "Zidane"};
    QCOMPARE(visibleNames(t), expected);
    // The table is closed first, so the index is examined as it was left on disk.
    t.close();
    MdxIndex mdx;
    mdx.open(dir.filePath("vorandel.mdx").toStdString(), 0x58, "NOMADRESS", 20);
    QCOMPARE(mdx.quickCheck(6), std::string());
    // walk() gives record numbers in key order. Record 2 held Aubert and is now last as Zidane: a
    // rename keeps the record number and moves the key.
    QCOMPARE(mdx.walk(), (std::vector<std::uint32_t>{1, 4, 3, 6, 5, 2}));
    mdx.close();
    t.open(path, "NOMADRESS");
    QCOMPARE(visibleNames(t), expected);
}

void TestTableView::deleteHidesButKeepsRecord() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    moveToName(t, "Fabre");
    t.deleteCurrent(); // the last card: the view lands on the one before
    QCOMPARE(t.value("NOMADRESS"), std::string("Etienne"));
    moveToName(t, "Bernard");
    t.deleteCurrent();
    // Bernard has a following card, so the view moves on to Colin and not back to Aubert.
    QCOMPARE(t.value("NOMADRESS"), std::string("Colin"));
    QCOMPARE(t.physicalRecordCount(), 6u);
    // A filter that names the deleted card exactly must not bring it back.
    t.setFilter("NOMADRESS ='Bernard'");
    t.setFiltered(true);
    QVERIFY(t.isEmpty());
    t.close();
    t.open(path, "NOMADRESS");
    // The deletions are in the file: four cards shown, six records present.
    QCOMPARE(t.visibleCount(), std::size_t(4));
    QCOMPARE(t.physicalRecordCount(), 6u);
    MdxIndex mdx; // deleted cards keep their keys
    mdx.open(dir.filePath("vorandel.mdx").toStdString(), 0x58, "NOMADRESS", 20);
    QCOMPARE(mdx.size(), std::size_t(6));
}

void TestTableView::cancelDropsChanges() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    // A snapshot of the whole file. The edit and the insert below must both leave it unchanged, as
    // nothing is written before a post.
    const QByteArray before = readAll(path);
    moveToName(t, "Colin");
    t.edit();
    t.setValue("NOMADRESS", "Changé");
    // The memo text is dropped by the cancel together with the other fields.
    t.setValue("NOTES", "texte");
    QCOMPARE(t.value("NOMADRESS"), std::string("Changé"));
    QVERIFY(t.modified());
    t.cancel();
    QCOMPARE(t.value("NOMADRESS"), std::string("Colin"));
    QCOMPARE(t.value("NOTES"), std::string());
    t.insert();
    t.setValue("NOMADRESS", "Jamais");
    t.cancel();
    // Cancelling an insert returns to the card that was current before it.
    QCOMPARE(t.value("NOMADRESS"), std::string("Colin"));
    QCOMPARE(readAll(path), before);
    // Setting a value back to what the file holds is no change.
    t.edit();
    // modified() compares with the stored value and does not just remember that a field was set:
    // after X and then Colin it is false again.
    t.setValue("NOMADRESS", "X");
    t.setValue("NOMADRESS", "Colin");
    QVERIFY(!t.modified());
    t.cancel();
}

// Filters switched back and forth on one field see every post and delete made in between.
void TestTableView::switchedFiltersFollowEdits() {
    QTemporaryDir dir;
    Table t;
    openFilled(dir, t, "PMPMPM");
    const auto show = [&](const char* category) {
        t.setFilter(filterExpression("TYPEADRESS", category));
        t.setFiltered(true);
        return visibleNames(t);
    };
    // These two calls visit both categories before any change, so lists kept from them would be
    // out of date if later posts did not update them.
    QCOMPARE(show("Patients"), (std::vector<std::string>{"Aubert", "Colin", "Etienne"}));
    QCOMPARE(show("Médecins"), (std::vector<std::string>{"Bernard", "Dupont", "Fabre"}));
    // Médecins is the filter in force, so the first card is Bernard, and the edit takes it out of
    // the view.
    t.first();
    t.edit();
    t.setValue("TYPEADRESS", "Nouvelle"); // a value no record had
    t.post();
    // Gérard is posted while the Médecins filter hides the category. The card must still be found
    // when that category is shown.
    addCard(t, "Gérard", "Nouvelle");
    QCOMPARE(show("Patients"), (std::vector<std::string>{"Aubert", "Colin", "Etienne"}));
    QCOMPARE(show("Nouvelle"), (std::vector<std::string>{"Bernard", "Gérard"}));
    // The current card is Gérard, as the next checks show: Bernard is the one left under Nouvelle.
    t.deleteCurrent();
    QCOMPARE(show("Médecins"), (std::vector<std::string>{"Dupont", "Fabre"}));
    QCOMPARE(show("Nouvelle"), (std::vector<std::string>{"Bernard"}));
    // This filter is on another field, so it cannot rely on the category lists to leave the
    // deleted card out.
    t.setFilter(filterExpression("NOMADRESS", "Gérard")); // deleted: on no list
    QVERIFY(t.isEmpty());
}

// Three ways of putting many cards between the same two neighbours, by adding or by renaming.
void TestTableView::manyChangesAtOnePlace_data() {
    QTest::addColumn<QString>("how");
    // Each new card lands where the previous one did, using up the room between two cards.
    QTest::newRow("equal surnames appended") << "equal";
    // The surnames count down from M999 to M700, so each new one goes directly in front of the one
    // before it.
    QTest::newRow("each surname before the last one") << "descending";
    QTest::newRow("renames to one place") << "renames";
}

void TestTableView::manyChangesAtOnePlace() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    // Abel and Zola enclose the new cards, since every name starting with M sorts between them.
    addCard(t, "Abel", "Patients");
    addCard(t, "Zola", "Patients");
    t.setFilter(filterExpression("TYPEADRESS", "Patients"));
    t.setFiltered(true);
    QStringList names{"Abel", "Zola"};
    // Except for the renames, every third card is Divers: 100 hidden and 200 shown. With Abel and
    // Zola the final list has 202 names, or 302 for the renames.
    for (int i = 0; i < 300; ++i) {
        // A renamed card must stay visible, since edit() takes the current one.
        const std::string type = i % 3 == 0 && how != "renames" ? "Divers" : "Patients";
        std::string name;
        if (how == "equal")
            name = "Martin";
        else
            name = "M" + QStringLiteral("%1").arg(999 - i, 3, 10, QChar('0')).toStdString();
        if (how == "renames") {
            // Aaron sorts before Abel and is current after its post, so edit() takes that card.
            // The rename then carries it over Abel into the crowded place.
            addCard(t, "Aaron", type); // first in the order, then moved to the same place
            t.edit();
            t.setValue("NOMADRESS", name);
            t.post();
        } else {
            addCard(t, name, type);
        }
        // A Divers card is not visible and so cannot be landed on, but it still takes a place in
        // the order of the whole table.
        if (type == "Patients") {
            QCOMPARE(t.value("NOMADRESS"), name); // landed on the card just posted
            names << QString::fromStdString(name);
        }
    }
    // QString compares plain character codes. That agrees with the table's order here because the
    // names are unaccented and share the same use of capitals.
    std::sort(names.begin(), names.end());
    const auto shown = [&] {
        QStringList l;
        for (std::size_t row = 0; row < t.visibleCount(); ++row)
            l << QString::fromStdString(t.valueAt(row, 0));
        return l;
    };
    // Compares the order kept up through 300 changes. The same check after reopening compares the
    // order stored in the index file.
    QCOMPARE(shown(), names);
    t.close();
    t.open(path, "NOMADRESS");
    // The filter is set again after reopening, as a newly opened table would otherwise show the
    // Divers cards too.
    t.setFilter(filterExpression("TYPEADRESS", "Patients"));
    t.setFiltered(true);
    QCOMPARE(shown(), names);
}

QTEST_GUILESS_MAIN(TestTableView)
#include "test_table_view.moc"
