// The search dialog: its name list, filled once from the list in view, and the surname filter.

#include "card_fixture.h"

#include "cards/search_dialog.h"
#include "dbase/table.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Card;
using testing::Fixture;

namespace {

Card card(const QString& name, const QString& category) {
    return {{CardField::NOMADRESS, name}, {CardField::TYPEADRESS, category}};
}

// The Patients names stand out of order, with DUPONT twice and one empty name, so the expected
// list shows that names are sorted and that duplicates and the empty name are kept. The last name
// ends in a blank, which the list drops.
const QList<Card> practice{
    card("DUPONT", "Patients"),  card("MARTIN", "Patients"), card("DUPONT", "Patients"),
    card("O'BRIEN", "Patients"), card("", "Patients"),       card("DUPONT", "Infirmières"),
    card("LEROY", "Médecins"),   card("ARNAUD", "Médecins"), card("D'ARC \"Jeanne\" ", "Divers"),
};

// Builds the expected filter with the table's own expression builder, so the quoting of O'BRIEN or
// of D'ARC is not spelled out again here. The literal in emptyTable pins the written form itself.
QString expr(CardField field, const QString& value) {
    return QString::fromStdString(dbase::filterExpression(fieldName(field), value.toStdString()));
}

QStringList entries(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

// Each slot builds its own Fixture, so a card added or a filter left by one test is not seen by
// the next.
class TestSearchDialog : public QObject {
    Q_OBJECT
private slots:
    void firstOpeningListsTheCardsInView_data();
    void firstOpeningListsTheCardsInView();
    void listIsNotRefilled();
    void validerFindsTheWholeName_data();
    void validerFindsTheWholeName();
    void emptyTable();
    void annulerAndCloseBoxLeaveTheFilter();
    void captionAndLabel();
    void keyboardPicksAndValidates();
};

void TestSearchDialog::firstOpeningListsTheCardsInView_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Patients") << "Patients"
                              << QStringList{"", "DUPONT", "DUPONT", "MARTIN", "O'BRIEN"};
    QTest::newRow("Médecins") << "Médecins" << QStringList{"ARNAUD", "LEROY"};
}

void TestSearchDialog::firstOpeningListsTheCardsInView() {
    QFETCH(QString, category);
    Fixture f;
    f.open(practice);
    f.table.applyFieldFilter(CardField::TYPEADRESS, category);
    // Starting on the last row gives the row check its value: a filling that walked the cards and
    // stayed on the first one would change the current row.
    f.table.last();
    const int row = f.table.currentRow();
    // Created after the filter and the move, so the signals of this preparation are not counted.
    QSignalSpy moved(&f.table, &CardTable::currentChanged);

    TForm5 form5(f.table, f.seams);
    // Building the dialog reads no names; the first showing fills the box.
    QVERIFY(!form5.namesFilled());
    testing::runModal(form5, [&] {
        QTEST(entries(form5.box()), "names");
        QCOMPARE(form5.box()->currentIndex(), 0);
        // The cancel button ends the modal run without touching the filter.
        form5.Button2Click();
    });
    QCOMPARE(f.table.currentRow(), row); // the current card stays where it was
    QCOMPARE(moved.count(), 0);          // and the grids were not told about any walk
    QVERIFY(f.errors().isEmpty());
}

void TestSearchDialog::listIsNotRefilled() {
    Fixture f;
    f.open(practice);
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Médecins"));
    TForm5 form5(f.table, f.seams);
    form5.show();
    form5.box()->setCurrentIndex(1); // LEROY
    form5.Button2Click();

    // Another tab, a new card: the list stays as it was first filled, on the entry picked.
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    // BARBIER goes in as a Médecins card while Patients is in view. A second filling would show
    // either the Patients names or ARNAUD, BARBIER, LEROY, and both differ from the two names
    // expected.
    f.table.insert();
    f.table.setFieldValue(CardField::NOMADRESS, "BARBIER");
    f.table.setFieldValue(CardField::TYPEADRESS, "Médecins");
    f.table.post();
    form5.show();
    QCOMPARE(entries(form5.box()), (QStringList{"ARNAUD", "LEROY"}));
    QCOMPARE(form5.box()->currentText(), QStringLiteral("LEROY"));
    // Validating uses the entry kept from the first opening, although that opening was cancelled.
    // The name filter replaces the Patients one, so a Médecins card comes into view.
    form5.Button1Click();
    QCOMPARE(f.visible(CardField::NOMADRESS), QStringList{"LEROY"});
}

void TestSearchDialog::validerFindsTheWholeName_data() {
    QTest::addColumn<QString>("listed"); // the category in view at the first opening
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("categories");
    // The third DUPONT is in Infirmières while the list was filled from Patients: the search
    // covers the whole table, not the category in view.
    QTest::newRow("same surname on three cards")
        << "Patients"
        << "DUPONT" << QStringList{"Patients", "Patients", "Infirmières"};
    QTest::newRow("apostrophe") << "Patients"
                                << "O'BRIEN" << QStringList{"Patients"};
    // The card's name is stored with a trailing blank and listed without it, and the filter on the
    // shorter text must still find the card.
    QTest::newRow("quotes and a blank") << "Divers"
                                        << "D'ARC \"Jeanne\"" << QStringList{"Divers"};
    QTest::newRow("empty name") << "Patients"
                                << "" << QStringList{"Patients"};
}

void TestSearchDialog::validerFindsTheWholeName() {
    QFETCH(QString, listed);
    QFETCH(QString, name);
    Fixture f;
    f.open(practice);
    f.table.applyFieldFilter(CardField::TYPEADRESS, listed);
    TForm5 form5(f.table, f.seams);
    testing::runModal(form5, [&] {
        // findText gives -1 for a name that is not listed, which clears the box, so for O'BRIEN
        // the next check fails before anything is validated.
        form5.box()->setCurrentIndex(form5.box()->findText(name, Qt::MatchExactly));
        QCOMPARE(form5.box()->currentText(), name);
        form5.Button1Click();
    });
    QVERIFY(!form5.isVisible());
    QCOMPARE(f.table.filter(), expr(CardField::NOMADRESS, name));
    QVERIFY(f.table.filtered());
    QTEST(f.visible(CardField::TYPEADRESS), "categories");
    for (const QString& n : f.visible(CardField::NOMADRESS))
        QCOMPARE(n, name);
}

void TestSearchDialog::emptyTable() {
    Fixture f;
    f.open({});
    TForm5 form5(f.table, f.seams);
    form5.show();
    QCOMPARE(form5.box()->count(), 0);
    QCOMPARE(form5.box()->currentText(), QString());
    form5.Button1Click();
    // With no entry to pick the current text is empty, and validating still applies a filter on
    // the empty name.
    QCOMPARE(f.table.filter(), QStringLiteral("NOMADRESS =''"));
    QVERIFY(f.table.filtered());
    QVERIFY(f.table.isEmpty());
}

void TestSearchDialog::annulerAndCloseBoxLeaveTheFilter() {
    Fixture f;
    f.open(practice);
    const QString patients = expr(CardField::TYPEADRESS, QStringLiteral("Patients"));
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    f.table.moveToRow(2);
    TForm5 form5(f.table, f.seams);
    QVERIFY(form5.windowFlags() & Qt::WindowCloseButtonHint);

    form5.show();
    // Entry 3 is MARTIN, after the empty name and two DUPONT. Picking it must not filter until it
    // is validated.
    form5.box()->setCurrentIndex(3);
    form5.Button2Click();
    QVERIFY(!form5.isVisible());
    form5.show();
    QVERIFY(form5.close()); // the close box
    QCOMPARE(f.table.filter(), patients);
    QVERIFY(f.table.filtered());
    QCOMPARE(f.table.currentRow(), 2);
}

void TestSearchDialog::captionAndLabel() {
    Fixture f;
    f.open({});
    TForm5 form5(f.table, f.seams);
    QCOMPARE(form5.windowTitle(), QStringLiteral("Rechercher"));
    QCOMPARE(form5.label()->text(), QStringLiteral("Sélectionnez le nom "));
    // Since nothing can be typed in the box, the name validated is an entry of the list, or empty
    // when the list is.
    QVERIFY(!form5.box()->isEditable());
}

// The focus is on the name box: the arrow keys pick a name, Enter validates it.
void TestSearchDialog::keyboardPicksAndValidates() {
    Fixture f;
    f.open(practice);
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Médecins"));
    TForm5 form5(f.table, f.seams);
    QWidget* focused = nullptr;
    const int result = testing::runModal(form5, [&] {
        form5.activateWindow();
        // If the window never becomes active, focused stays null and the comparison after the run
        // fails, instead of keys being sent to no widget.
        if (!QTest::qWaitForWindowActive(&form5))
            return;
        focused = QApplication::focusWidget();
        // The box opens on ARNAUD, entry 0, so one Down reaches LEROY.
        QTest::keyClick(focused, Qt::Key_Down);
        QTest::keyClick(focused, Qt::Key_Return);
    });
    QCOMPARE(focused, form5.box());
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(f.table.filter(), expr(CardField::NOMADRESS, QStringLiteral("LEROY")));
}

// The moc file is included after the class because Q_OBJECT is used in a source file and not in a
// header.
VORANDEL_TEST_MAIN(TestSearchDialog)
#include "test_search_dialog.moc"
