// The new card dialog's hint about a card already stored with the same surname, first name and
// birth date: found and not found (case, accents, ligatures, other categories, deleted cards),
// shown in the dialog, and never in the way of "Valider".

#include "card_fixture.h"

#include "cards/card_dialog.h"
#include "cards/duplicate_hint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Card;
using testing::Fixture;

namespace {

// The category defaults to "Patients", the value similarCardsFound filters on, so a card given
// another category is hidden from the filtered table while the search runs.
Card person(const QString& name, const QString& first, const QString& birth, const QString& street,
            const QString& code, const QString& town,
            const QString& category = QStringLiteral("Patients")) {
    return Card{{CardField::NOMADRESS, name},     {CardField::PRENADRESS, first},
                {CardField::AGEADRESS, birth},    {CardField::RUEADRESS, street},
                {CardField::CODEADRESS, code},    {CardField::VILLADRESS, town},
                {CardField::TYPEADRESS, category}};
}

// The cards lie close to one another on purpose. Beside DUPONT Jean of 12/03/1950 stand a longer
// first name (Jeanne), a birth date one day later and a longer surname (DUPONTEL), so a comparison
// by prefix or by two of the three fields would turn the expected "Une fiche" into a plural. The
// two MARTIN cards agree in surname, first name and birth date, and the second has no address.
const QList<Card> stored = {
    person("DUPONT", "Jean", "12/03/1950", "3 rue des Lilas", "86200", "LOUDUN"),
    person("Dupont", "Jeanne", "12/03/1950", "8 place du Marché", "86000", "POITIERS"),
    person("DUPONT", "Jean", "13/03/1950", "1 rue Neuve", "86100", "CHATELLERAULT"),
    person("LÉGER", "Hélène", "01/01/1960", "", "37000", "Tours", "Médecins"),
    person("DUPONTEL", "Jean", "12/03/1950", "2 impasse Haute", "86200", "LOUDUN"),
    person("MARTIN", "Paul", "02/02/1970", "5 avenue Foch", "86000", "POITIERS"),
    person("MARTIN", "Paul", "02/02/1970", "", "", ""),
    person("ŒUVRARD", "Zoé", "05/06/1970", "4 rue Haute", "86200", "LOUDUN"),
};

} // namespace

// Each test opens its own Fixture, so a card stored or deleted in one test is not seen by the
// next.
class TestDuplicateHint : public QObject {
    Q_OBJECT
private slots:
    void similarCardsFound_data();
    void similarCardsFound();
    void hintInTheDialogAndValiderStillStores();
    void deletedCardIsNoDuplicate();
};

// An empty hint column means that no stored card may be found, since the text made from an empty
// result is empty.
void TestDuplicateHint::similarCardsFound_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("hint");

    // Four rows share this text although they type the person differently: the hint quotes the
    // stored card's spelling and date, not what was typed.
    const QString jean =
        QStringLiteral("Une fiche DUPONT Jean, 12/03/1950 existe déjà : 3 rue des Lilas, 86200 "
                       "LOUDUN.");
    QTest::newRow("same card") << "DUPONT"
                               << "Jean"
                               << "12/03/1950" << jean;
    // Dots for slashes and a month without its leading zero: 12.3.1950 has to equal the stored
    // 12/03/1950, so the birth dates cannot be compared as plain text.
    QTest::newRow("case and date separators") << "dupont"
                                              << "JEAN"
                                              << "12.3.1950" << jean;
    QTest::newRow("trailing blanks") << "DUPONT "
                                     << "Jean "
                                     << "12/03/1950" << jean;
    // LÉGER is a "Médecins" card, hidden by the "Patients" filter set in the test, so this row
    // passes only if the search looks past the filter. Its street is empty, and the address then
    // begins at the postal code with no stray comma.
    QTest::newRow("accents ignored, another category")
        << "Leger"
        << "helene"
        << "1/1/1960"
        << "Une fiche LÉGER Hélène, 01/01/1960 existe déjà : 37000 Tours.";
    // Accents are ignored in both directions: here the typed name has one that the stored name
    // lacks.
    QTest::newRow("accent typed, none stored") << "DUPONT"
                                               << "Jéan"
                                               << "12/03/1950" << jean;
    // With two matches the sentence turns plural and lists the addresses in stored order, parted
    // by " ; ". A card with neither street, code nor town is listed as "sans adresse" and still
    // counts.
    QTest::newRow("two cards")
        << "Martin"
        << "Paul"
        << "02/02/1970"
        << "2 fiches MARTIN Paul, 02/02/1970 existent déjà : 5 avenue Foch, 86000 POITIERS ; "
           "sans adresse.";
    QTest::newRow("ligature spelt out")
        << "Oeuvrard"
        << "zoe"
        << "5/6/1970"
        << "Une fiche ŒUVRARD Zoé, 05/06/1970 existe déjà : 4 rue Haute, 86200 LOUDUN.";
    // "Jeannot" begins with the stored "Jean", yet the first names must be equal as a whole.
    QTest::newRow("other first name") << "DUPONT"
                                      << "Jeannot"
                                      << "12/03/1950"
                                      << "";
    QTest::newRow("other birth date") << "DUPONT"
                                      << "Jean"
                                      << "14/03/1950"
                                      << "";
    // DUPON begins both DUPONT and DUPONTEL, and a surname still being typed must not bring up
    // either.
    QTest::newRow("surname is a prefix") << "DUPON"
                                         << "Jean"
                                         << "12/03/1950"
                                         << "";
    // An empty field must not act as a wildcard: DUPONT Jean is stored with two birth dates, and
    // neither card may be reported until a date is typed.
    QTest::newRow("no birth date yet") << "DUPONT"
                                       << "Jean"
                                       << ""
                                       << "";
    QTest::newRow("no first name yet") << "DUPONT"
                                       << ""
                                       << "12/03/1950"
                                       << "";
    QTest::newRow("unknown surname") << "ZOLA"
                                     << "Emile"
                                     << "02/04/1840"
                                     << "";
}

void TestDuplicateHint::similarCardsFound() {
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, birth);
    QFETCH(QString, hint);
    Fixture f;
    f.open(stored);
    // The filter is set before the search so that the test also shows the search covering cards
    // outside the current view.
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    // The current row is kept for the comparison after the search, which must leave the table's
    // position alone.
    const int row = f.table.currentRow();
    QCOMPARE(similarCardsText(similarCards(f.table, name, first, birth)), hint);
    QCOMPARE(f.table.currentRow(), row); // nothing moved
}

void TestDuplicateHint::hintInTheDialogAndValiderStillStores() {
    Fixture f;
    f.open(stored);
    TForm1 dialog(f.table, f.seams);
    // The blank card is inserted before the dialog is shown, so what is typed goes into that card
    // and not into a stored one.
    f.table.insert();
    testing::runModal(dialog, [&] {
        CardForm& form = dialog.form();
        QLabel* hint = dialog.duplicateHint();
        QVERIFY(hint->isVisible());
        testing::typeText(form.nameEdit(), QStringLiteral("Dupont"));
        testing::typeText(form.edit(CardField::PRENADRESS), QStringLiteral("jean"));
        QVERIFY(hint->text().isEmpty()); // not before the birth date
        // The birth date is the last of the three fields, so the hint can first appear here,
        // without any button being pressed.
        testing::typeText(form.edit(CardField::AGEADRESS), QStringLiteral("12/03/1950"));
        QVERIFY2(hint->text().contains(QStringLiteral("3 rue des Lilas, 86200 LOUDUN")),
                 qPrintable(hint->text()));
        // Another year: the hint goes; the right one again: it is back.
        QTest::keyClick(form.edit(CardField::AGEADRESS), Qt::Key_Backspace);
        // The Backspace leaves 12/03/195 and the 1 makes it 1951, a year in which no stored card
        // matches.
        testing::typeText(form.edit(CardField::AGEADRESS), QStringLiteral("1"));
        QVERIFY(hint->text().isEmpty());
        QTest::keyClick(form.edit(CardField::AGEADRESS), Qt::Key_Backspace);
        testing::typeText(form.edit(CardField::AGEADRESS), QStringLiteral("0"));
        QVERIFY(!hint->text().isEmpty());
        // The hint is on show at this moment, so the click proves that it does not block storing.
        // The empty prompt list checked below shows that no question was asked either.
        dialog.validerButton()->click(); // no question: stored as ever
    });
    QVERIFY(!dialog.isVisible());
    QVERIFY(f.prompts.shown().isEmpty());
    // The filter tells "jean" from "Jean": the new card alone passes, which shows that the first
    // name was stored as typed.
    f.table.applyFieldFilter(CardField::PRENADRESS, QStringLiteral("jean"));
    QCOMPARE(f.visible(CardField::NOMADRESS), QStringList{"Dupont"});
    // The two are the stored DUPONT Jean and the card just added. The first is hidden by the
    // filter still in force, so the search again has to look beyond it.
    QCOMPARE(similarCards(f.table, "DUPONT", "Jean", "12/03/1950").size(), 2);

    // The next new card starts without a hint.
    f.table.insert();
    // The same dialog object is shown a second time, so a hint left over from the first card would
    // be visible here.
    testing::runModal(dialog, [&] {
        QVERIFY(dialog.duplicateHint()->text().isEmpty());
        dialog.Button2Click();
    });
    QVERIFY(f.errors().isEmpty());
}

void TestDuplicateHint::deletedCardIsNoDuplicate() {
    Fixture f;
    f.open(stored);
    // The filter makes the LÉGER card the current one. The count of 1 confirms it before
    // deleteCurrent, which would otherwise remove some other card.
    f.table.applyFieldFilter(CardField::NOMADRESS, QStringLiteral("LÉGER"));
    QCOMPARE(f.table.count(), 1);
    f.table.deleteCurrent();
    QVERIFY(similarCards(f.table, "LEGER", "Hélène", "01/01/1960").isEmpty());
    // A card stored in this run is found at once.
    f.table.insert();
    f.table.setFieldValue(CardField::NOMADRESS, QStringLiteral("Léger"));
    f.table.setFieldValue(CardField::PRENADRESS, QStringLiteral("Hélène"));
    f.table.setFieldValue(CardField::AGEADRESS, QStringLiteral("01/01/1960"));
    // The values are set but the card is still pending, and a pending card must not be reported,
    // or a new card would be found as its own duplicate.
    QVERIFY(similarCards(f.table, "LEGER", "Hélène", "01/01/1960").isEmpty()); // not posted yet
    f.table.post();
    // The size is 1 and not 2: the posted card is found, and the deleted one with the same person
    // stays out.
    QCOMPARE(similarCards(f.table, "LEGER", "Hélène", "01/01/1960").size(), 1);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc file has to be
// included here as well.
VORANDEL_TEST_MAIN(TestDuplicateHint)
#include "test_duplicate_hint.moc"
