// Towns from the postal code and codes from the town, over the cities table delivered with the
// program: the index's answers (codes with several communes, a commune with several codes,
// Corsica, overseas, codes that lie in another département), and in the card dialogs the
// "Ville" list, the pop-up while typing, what a choice stores, and the built-in lists alone
// when there is no table; a table that cannot be opened, said once at the first look-up.

#include "card_fixture.h"

#include "app/cities_town_directory.h"
#include "cards/card_dialog.h"
#include "cards/town_offers.h"
#include "cards/value_lists.h"
#include "cities/cities_index.h"
#include "cities/cities_table_file.h"
#include "cities/paradox_table.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Fixture;

namespace {

QStringList names(const QList<Town>& towns) {
    QStringList out;
    for (const Town& t : towns)
        out << t.name;
    return out;
}

// Gives "Ajaccio (20000)", the same form as the offers in the dialog's pop-up. With the code in
// the text, homonyms stay distinct and can be compared as strings.
QStringList shown(const QList<Town>& towns) {
    QStringList out;
    for (const Town& t : towns)
        out << t.name + " (" + t.code + ")";
    return out;
}

// Takes in the combo box's separator too, which counts as an entry and gives an empty string.
QStringList items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

// The tests share one directory over the delivered table, so its records are indexed once. Tests
// about a missing table or an empty index make their own.
class TestTownOffers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void communesOfACode_data();
    void communesOfACode();
    void communesAsTyped_data();
    void communesAsTyped();
    void noTableOffersNothing();
    void codeListsItsCommunesFirst_data();
    void codeListsItsCommunesFirst();
    void choosingATypedCommuneFillsBothBoxes_data();
    void choosingATypedCommuneFillsBothBoxes();
    void enterAloneChoosesNothing();
    void withoutTableTheBuiltInListsOnly();
    void unopenableTableSaidOnceAtFirstLookUp();

private:
    // Declared before towns_, which is built on it and looks things up in it later: members are
    // destroyed in reverse order, so the directory goes first.
    std::unique_ptr<reference::DeferredCitiesTable> table_;
    std::unique_ptr<CitiesTownDirectory> towns_;
};

// Qt Test runs this before the other slots. It also checks the deferral: making the directory
// leaves the table untouched, and the first call of index() has it opened.
void TestTownOffers::initTestCase() {
    table_ = std::make_unique<reference::DeferredCitiesTable>(
        QStringList{QStringLiteral(VORANDEL_CITIES_DB)});
    towns_ = std::make_unique<CitiesTownDirectory>(*table_);
    QVERIFY(!table_->asked()); // the first look-up opens it
    QCOMPARE(towns_->index().size(), 35684);
    QVERIFY(table_->asked());
}

// The count is exact, while the third column names just a few of the communes expected, so a row
// with 46 results need not list them.
void TestTownOffers::communesOfACode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("some"); // among them
    QTest::addColumn<QStringList>("none"); // not among them

    // Isle-sur-Marne's INSEE code is 51300; its postal code is 51290.
    QTest::newRow("51300, many communes")
        << "51300" << 46 << QStringList{"Vitry-le-François", "Écriennes", "Bassu"}
        << QStringList{"Isle-sur-Marne"};
    // Saint-Pierre and La Rochette are communes of the Alpes-de-Haute-Provence (04) with a
    // postal code of the Alpes-Maritimes (06).
    QTest::newRow("06260, communes of two départements")
        << "06260" << 13 << QStringList{"Saint-Pierre", "La Rochette", "Puget-Théniers"}
        << QStringList{};
    // Here, and in the two overseas rows below, the count equals the number of names given, so the
    // whole answer is checked.
    QTest::newRow("Corse-du-Sud 20000")
        << "20000" << 2 << QStringList{"Ajaccio", "Lecci"} << QStringList{};
    QTest::newRow("Mayotte 97630")
        << "97630" << 2 << QStringList{"Acoua", "Mtsamboro"} << QStringList{};
    // The name Saint-Pierre also stands under 06260 above: the code decides which communes come
    // back, whatever names they share.
    QTest::newRow("La Réunion 97432")
        << "97432" << 2 << QStringList{"Saint-Pierre", "Le Tampon"} << QStringList{};
    // The blanks are dropped before the look-up, and the towns returned carry the bare code, hence
    // the comparison with code.trimmed() in the test.
    QTest::newRow("blanks around") << " 51300 " << 46 << QStringList{"Bassu"} << QStringList{};
    QTest::newRow("no such code") << "00000" << 0 << QStringList{} << QStringList{};
    // 5130 begins 51300 but is not completed to it. The dialogs depend on this: their "Ville" list
    // keeps to the built-in towns until the fifth digit is typed.
    QTest::newRow("four digits") << "5130" << 0 << QStringList{} << QStringList{};
}

void TestTownOffers::communesOfACode() {
    QFETCH(QString, code);
    QFETCH(int, count);
    QFETCH(QStringList, some);
    QFETCH(QStringList, none);
    const QList<Town> found = towns_->townsOfCode(code);
    QCOMPARE(found.size(), count);
    for (const Town& t : found)
        QCOMPARE(t.code, code.trimmed());
    for (const QString& name : some)
        QVERIFY2(names(found).contains(name), qPrintable(name));
    // The negative check catches a look-up by the wrong column: Isle-sur-Marne would turn up under
    // 51300 if INSEE codes were taken for postal codes.
    for (const QString& name : none)
        QVERIFY2(!names(found).contains(name), qPrintable(name));
}

void TestTownOffers::communesAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("first"); // the first offers, in order
    QTest::addColumn<QStringList>("among");
    // -1 leaves the number of offers unchecked, for rows where just the order or the presence of
    // some offers matters.
    QTest::addColumn<int>("count");

    // Homonyms come each with its code.
    QTest::newRow("homonyms") << "Sainte-Colombe"
                              << QStringList{"Sainte-Colombe (05700)", "Sainte-Colombe (17210)",
                                             "Sainte-Colombe (25300)"}
                              << QStringList{"Sainte-Colombe (69560)"} << -1;
    // One typed text reaches two kinds of name: those that begin with it, listed first, and those
    // that hold it from a later word, such as L'Abergement-Sainte-Colombe.
    QTest::newRow("case, accents and hyphens ignored")
        << "sainte colombe" << QStringList{"Sainte-Colombe (05700)"}
        << QStringList{"L'Abergement-Sainte-Colombe (71370)"} << -1;
    // One commune with several postal codes.
    // One commune of La Réunion (INSEE 97416) with three postal codes, among ten homonyms.
    QTest::newRow("commune with several codes")
        << "Saint-Pierre" << QStringList{"Saint-Pierre (06260)", "Saint-Pierre (15350)"}
        << QStringList{"Saint-Pierre (97410)", "Saint-Pierre (97430)", "Saint-Pierre (97432)",
                       "Saint-Pierre-d'Albigny (73250)"}
        << TownOffers::maxOffers;
    // Capitals, blanks for hyphens and a missing cedilla at once, and still exactly one offer,
    // written as in the table.
    QTest::newRow("Vitry-le-François without accent")
        << "VITRY LE FRANCOIS" << QStringList{"Vitry-le-François (51300)"} << QStringList{} << 1;
    // The typed text starts after the "L'", so no name begins with it and the single offer comes
    // from a match at a later word. The column for the first offers is empty, which checks
    // nothing.
    QTest::newRow("a later word") << "Abergement-Sainte" << QStringList{}
                                  << QStringList{"L'Abergement-Sainte-Colombe (71370)"} << 1;
    QTest::newRow("Corsica") << "ajacc" << QStringList{"Ajaccio (20000)"} << QStringList{} << -1;
    QTest::newRow("overseas") << "acoua" << QStringList{"Acoua (97630)"} << QStringList{} << 1;
    QTest::newRow("apostrophe") << "l'abergement-sainte-colombe"
                                << QStringList{"L'Abergement-Sainte-Colombe (71370)"}
                                << QStringList{} << 1;
    // A text that matches nothing gives an empty list, not the nearest names.
    QTest::newRow("nothing") << "Xyzzy" << QStringList{} << QStringList{} << 0;
}

void TestTownOffers::communesAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QStringList, first);
    QFETCH(QStringList, among);
    QFETCH(int, count);
    // The limit passed here is also the expected count of the "commune with several codes" row,
    // whose matches fill the list completely.
    const QStringList found = shown(towns_->townsMatching(typed, TownOffers::maxOffers));
    if (count >= 0)
        QCOMPARE(found.size(), count);
    // mid() returns what there is when the list is shorter than asked, so too few offers end in a
    // failed comparison and not in an access past the end.
    QCOMPARE(found.mid(0, first.size()), first);
    for (const QString& t : among)
        QVERIFY2(found.contains(t), qPrintable(t));
    // A set drops repeats, so equal sizes mean that no offer appears twice. Saint-Pierre under
    // 97410, 97430 and 97432 counts as three different offers because the code is part of the
    // text.
    QCOMPARE(found.size(), QSet<QString>(found.begin(), found.end()).size());
}

void TestTownOffers::noTableOffersNothing() {
    // The directory is built straight from an empty index, with no table behind it. The look-ups
    // must then return empty lists, even for 51300, which has 46 communes in the delivered table.
    const CitiesTownDirectory none{reference::CitiesIndex()};
    QVERIFY(none.townsOfCode(QStringLiteral("51300")).isEmpty());
    QVERIFY(none.townsMatching(QStringLiteral("Sainte"), 10).isEmpty());
    // A table without the two fields gives an empty index too.
    QCOMPARE(reference::CitiesIndex(std::vector<reference::CityPair>{}).size(), 0);
}

// Both card dialogs go through the same steps: TForm1 on an inserted blank card, TForm6 on a
// stored card put into edit.
void TestTownOffers::codeListsItsCommunesFirst_data() {
    QTest::addColumn<bool>("modify");
    QTest::newRow("new card") << false;
    QTest::newRow("modify card") << true;
}

void TestTownOffers::codeListsItsCommunesFirst() {
    QFETCH(bool, modify);
    Fixture f;
    // The stored town is in capitals while the cities table writes "Ajaccio", so any silent
    // replacement by the table's spelling would show.
    f.open({testing::Card{{CardField::NOMADRESS, "ARNAUD"},
                          {CardField::CODEADRESS, "20000"},
                          {CardField::VILLADRESS, "AJACCIO"}}});
    std::unique_ptr<CardDialog> dialog;
    if (modify) {
        // The table is put into edit, or into insert in the other branch, before the dialog is
        // shown, so the boxes work on the intended card.
        f.table.edit();
        dialog = std::make_unique<TForm6>(f.table, f.seams);
    } else {
        f.table.insert();
        dialog = std::make_unique<TForm1>(f.table, f.seams);
    }
    // The dialog is handed a plain pointer. towns_ is a member of the test class and outlives the
    // dialog, which is local to this test.
    dialog->setTownDirectory(towns_.get());
    const QStringList builtIn = lists::toStringList(lists::towns);
    testing::runModal(*dialog, [&] {
        CardForm& form = dialog->form();
        QComboBox* code = form.combo(CardField::CODEADRESS);
        QComboBox* town = form.combo(CardField::VILLADRESS);
        if (modify) {
            // The card's own code lists its communes at once; its town stays as stored.
            QCOMPARE(form.townOffers().communesListed(), (QStringList{"Ajaccio", "Lecci"}));
            QCOMPARE(town->currentText(), QStringLiteral("AJACCIO"));
            // The stored 20000 is selected so that the digits typed next replace it instead of
            // being added to it.
            code->lineEdit()->selectAll();
        }
        code->setFocus();
        // The code is typed in two steps, 5130 and then 0, to see the list on both sides of the
        // fifth digit.
        testing::typeText(code->lineEdit(), QStringLiteral("5130"));
        QCOMPARE(items(town), builtIn); // four digits: the built-in towns only
        testing::typeText(code->lineEdit(), QStringLiteral("0"));
        const QStringList listed = form.townOffers().communesListed();
        QCOMPARE(listed.size(), 46);
        // The layout of the list for 51300: communes at positions 0 to 45, the separator at 46,
        // the built-in towns from 47 on. The built-in towns stay available below the communes.
        QCOMPARE(items(town).mid(0, 46), listed);
        QVERIFY(items(town).mid(46, 1) == QStringList{QString()}); // the separator
        QCOMPARE(items(town).mid(47), builtIn);
        // Listing changed nothing in the card.
        QCOMPARE(f.table.fieldValue(CardField::VILLADRESS),
                 modify ? QStringLiteral("AJACCIO") : QString());
        QCOMPARE(town->currentText(), modify ? QStringLiteral("AJACCIO") : QString());

        // Choosing from the list stores the commune as shown.
        town->setCurrentIndex(int(listed.indexOf(QStringLiteral("Vitry-le-François"))));
        QCOMPARE(f.table.fieldValue(CardField::VILLADRESS), QStringLiteral("Vitry-le-François"));
        QCOMPARE(f.table.fieldValue(CardField::CODEADRESS), QStringLiteral("51300"));

        // Back to fewer digits: the built-in towns alone, the chosen town kept.
        code->setFocus();
        // The Backspace turns 51300 into 5130, which has no communes, so the list shrinks to the
        // built-in towns. Rebuilding it must not clear or change the town chosen from the longer
        // list.
        QTest::keyClick(code->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(items(town), builtIn);
        QCOMPARE(f.table.fieldValue(CardField::VILLADRESS), QStringLiteral("Vitry-le-François"));
        testing::typeText(form.nameEdit(), QStringLiteral("X"));
        dialog->validerButton()->click();
    });
    QVERIFY(!dialog->isVisible());
    // 5130 is what the Backspace left in the code box. In the new card run the filter also hides
    // the stored card, whose code is 20000, so a single town is expected in both runs.
    f.table.applyFieldFilter(CardField::CODEADRESS, QStringLiteral("5130"));
    QCOMPARE(f.visible(CardField::VILLADRESS), QStringList{"Vitry-le-François"});
    QVERIFY(f.errors().isEmpty());
}

// What is typed differs from the town finally stored, so the rows show that the choice replaces
// the typed text with the table's spelling, as in AJAC and Ajaccio.
void TestTownOffers::choosingATypedCommuneFillsBothBoxes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pick"); // the offer taken
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("code");
    // Several communes bear this name, so the code in brackets is the one thing that tells the
    // chosen offer from the others.
    QTest::newRow("a homonym by its code") << "sainte-col"
                                           << "Sainte-Colombe (35134)"
                                           << "Sainte-Colombe"
                                           << "35134";
    QTest::newRow("Corsica") << "AJAC"
                             << "Ajaccio (20000)"
                             << "Ajaccio"
                             << "20000";
    // This commune has three postal codes, and the code box must receive the one in the offer
    // taken, 97430, not the first of them.
    QTest::newRow("overseas") << "saint-pierre"
                              << "Saint-Pierre (97430)"
                              << "Saint-Pierre"
                              << "97430";
}

void TestTownOffers::choosingATypedCommuneFillsBothBoxes() {
    QFETCH(QString, typed);
    QFETCH(QString, pick);
    QFETCH(QString, town);
    QFETCH(QString, code);
    Fixture f;
    f.open({testing::card("ARNAUD", "Luc")});
    TForm1 dialog(f.table, f.seams);
    dialog.setTownDirectory(towns_.get());
    f.table.insert();
    testing::runModal(dialog, [&] {
        CardForm& form = dialog.form();
        testing::typeText(form.nameEdit(), QStringLiteral("DURAND"));
        QComboBox* ville = form.combo(CardField::VILLADRESS);
        ville->setFocus();
        testing::typeText(ville->lineEdit(), typed);
        // The offers appear in the pop-up alone. Completion inside the box would put letters into
        // the card that nobody typed, since the text of the box is stored as it is typed.
        QCOMPARE(ville->currentText(), typed); // nothing completed in the box
        QCOMPARE(f.table.fieldValue(CardField::VILLADRESS), typed);
        const QStringList offered = form.townOffers().offered();
        QVERIFY2(offered.contains(pick), qPrintable(offered.join(" | ")));
        QVERIFY(form.townOffers().completer()->popup()->isVisible());
        // Moving through the pop-up writes nothing.
        QAbstractItemView* popup = form.townOffers().completer()->popup();
        // The arrow keys highlight offers one after the other, which in a completer could already
        // put the highlighted text into the box. Neither the box nor the card may change before an
        // offer is taken.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QCOMPARE(ville->currentText(), typed);
        QCOMPARE(f.table.fieldValue(CardField::VILLADRESS), typed);
        // A click on the offer.
        const QModelIndex row = popup->model()->index(int(offered.indexOf(pick)), 0);
        // The offer has to be scrolled into view first: visualRect() of a row outside the visible
        // part lies outside the viewport, and the click would miss it.
        popup->scrollTo(row);
        // The click goes to the viewport because that is the widget on which an item view receives
        // the mouse.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(row).center());
        QVERIFY(!popup->isVisible());
        QCOMPARE(ville->currentText(), town);
        QCOMPARE(form.combo(CardField::CODEADRESS)->currentText(), code);
        // Filling in the code also refreshes the communes listed for it, as typing the code would
        // have done.
        QVERIFY(form.townOffers().communesListed().contains(town));
        dialog.Button1Click();
    });
    QVERIFY(!dialog.isVisible());
    // The stored card is read back by its surname, so the check covers what reached the table and
    // not just what the boxes showed.
    f.table.applyFieldFilter(CardField::NOMADRESS, QStringLiteral("DURAND"));
    QCOMPARE(f.visible(CardField::VILLADRESS), QStringList{town});
    QCOMPARE(f.visible(CardField::CODEADRESS), QStringList{code});
    QVERIFY(f.errors().isEmpty());
}

// No arrow key is pressed here, so the pop-up is open with no offer highlighted, and Enter has
// nothing to take.
void TestTownOffers::enterAloneChoosesNothing() {
    Fixture f;
    f.open({testing::card("ARNAUD", "Luc")});
    TForm1 dialog(f.table, f.seams);
    dialog.setTownDirectory(towns_.get());
    f.table.insert();
    testing::runModal(dialog, [&] {
        CardForm& form = dialog.form();
        QComboBox* ville = form.combo(CardField::VILLADRESS);
        ville->setFocus();
        testing::typeText(ville->lineEdit(), QStringLiteral("Loudun"));
        QAbstractItemView* popup = form.townOffers().completer()->popup();
        QVERIFY(popup->isVisible());
        // Enter goes to the pop-up, which must close without choosing. The Escape that follows
        // goes to the line edit, since the pop-up is no longer there to receive it.
        QTest::keyClick(popup, Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QTest::keyClick(ville->lineEdit(), Qt::Key_Escape);
        QCOMPARE(ville->currentText(), QStringLiteral("Loudun"));
        // An empty code shows that no offer was taken, even though Loudun was typed out in full
        // and the pop-up was open.
        QCOMPARE(f.table.fieldValue(CardField::CODEADRESS), QString());
        QVERIFY(dialog.isVisible()); // Enter and Escape still press nothing
        dialog.Button2Click();
    });
}

// The steps are those of the tests with a directory, a complete code and then the start of a town
// name, but setTownDirectory is never called.
void TestTownOffers::withoutTableTheBuiltInListsOnly() {
    Fixture f;
    f.open({testing::card("ARNAUD", "Luc")});
    TForm1 dialog(f.table, f.seams); // no directory given
    f.table.insert();
    testing::runModal(dialog, [&] {
        CardForm& form = dialog.form();
        QComboBox* code = form.combo(CardField::CODEADRESS);
        QComboBox* ville = form.combo(CardField::VILLADRESS);
        QCOMPARE(items(code), lists::toStringList(lists::postalCodes));
        code->setFocus();
        testing::typeText(code->lineEdit(), QStringLiteral("51300"));
        // With the cities table, 51300 puts 46 communes ahead of these towns; here the list must
        // stay exactly as built in.
        QCOMPARE(items(ville), lists::toStringList(lists::towns));
        ville->setFocus();
        testing::typeText(ville->lineEdit(), QStringLiteral("Sainte"));
        QVERIFY(form.townOffers().offered().isEmpty());
        QVERIFY(!form.townOffers().completer()->popup()->isVisible());
        // Typing still stores the text: the missing offers take nothing away from ordinary input.
        QCOMPARE(f.table.fieldValue(CardField::VILLADRESS), QStringLiteral("Sainte"));
        dialog.Button2Click();
    });
    QVERIFY(f.errors().isEmpty());
}

// A missing table: the first code typed says why in the error box, once; the dialog goes on
// with its built-in lists, and later keys say nothing more.
void TestTownOffers::unopenableTableSaidOnceAtFirstLookUp() {
    Fixture f;
    f.open({testing::card("ARNAUD", "Luc")});
    // The path is in the fixture's own folder, where no cities table has been put. Neither this
    // object nor the directory made from it reports anything yet, as the file is first tried at a
    // look-up.
    reference::DeferredCitiesTable missing({f.dir.filePath(QStringLiteral("vorandel.db"))});
    const CitiesTownDirectory towns(missing);
    TForm1 dialog(f.table, f.seams);
    f.table.insert();
    testing::runModal(dialog, [&] {
        // The directory arrives while the dialog is already shown with a blank card, unlike in the
        // other tests. Receiving it must not count as a look-up.
        dialog.setTownDirectory(&towns); // as start-up does, once the blank card is shown
        // Pending events are run before the errors are read, so a message that was merely posted
        // would be counted too.
        QCoreApplication::processEvents();
        QVERIFY(f.errors().isEmpty());
        CardForm& form = dialog.form();
        QComboBox* code = form.combo(CardField::CODEADRESS);
        QComboBox* ville = form.combo(CardField::VILLADRESS);
        code->setFocus();
        code->lineEdit()->selectAll();
        testing::typeText(code->lineEdit(), QStringLiteral("51300"));
        QCoreApplication::processEvents();
        // The code was typed key by key, yet the error list holds exactly one entry.
        QCOMPARE(f.errors(), QStringList{QStringLiteral("Cannot open file.")});
        QCOMPARE(items(ville), lists::toStringList(lists::towns));
        QCOMPARE(f.table.fieldValue(CardField::CODEADRESS), QStringLiteral("51300"));
        // Removing and retyping the last digit completes the code a second time, and the town
        // typed next asks for offers by name. Both need the table again, so an error raised anew
        // at each look-up would lengthen the list checked below.
        QTest::keyClick(code->lineEdit(), Qt::Key_Backspace);
        testing::typeText(code->lineEdit(), QStringLiteral("0"));
        ville->setFocus();
        testing::typeText(ville->lineEdit(), QStringLiteral("Sainte"));
        QCoreApplication::processEvents();
        QVERIFY(form.townOffers().offered().isEmpty());
        QCOMPARE(f.errors(), QStringList{QStringLiteral("Cannot open file.")});
        dialog.Button2Click();
    });
    // After the failed opening the directory answers with an empty list instead of raising the
    // error again.
    QVERIFY(towns.townsOfCode(QStringLiteral("51300")).isEmpty());
}

VORANDEL_TEST_MAIN(TestTownOffers)
#include "test_town_offers.moc"
