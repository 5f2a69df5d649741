// The new card and modify card dialogs: opening, category layout, "Valider", "Annuler", the keys
// that must press nothing, and a posting error.

#include "card_fixture.h"
#include "file_size_limit.h"

#include "cards/card_dialog.h"
#include "cards/field_binder.h"
#include "cards/radio_group.h"
#include "dbase/table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Card;
using testing::Fixture;
using State = CardTable::State;

namespace {

// The two sample cards differ in category, so a category filter shows one and hides the other.
// ARNAUD alone has a first name, which a later test extends by typing at its end.
const Card leroy{{CardField::NOMADRESS, "LEROY"}, {CardField::TYPEADRESS, "Médecins"}};
const Card arnaud{{CardField::NOMADRESS, "ARNAUD"},
                  {CardField::PRENADRESS, "Luc"},
                  {CardField::TYPEADRESS, "Patients"}};

// The visible row of the card bearing this name, -1 when none.
int rowOf(Fixture& f, const QString& name) {
    // The match is on the whole name and case-sensitive, and with duplicate names the first row
    // wins. A stored card that the current filter hides also gives -1.
    return int(f.visible(CardField::NOMADRESS).indexOf(name));
}

// A missing card yields a marker text instead of an empty string, so a check that a field is empty
// cannot pass just because the card is not there.
QString valueOf(Fixture& f, const QString& name, CardField field) {
    const int row = rowOf(f, name);
    return row < 0 ? QStringLiteral("<absent>") : f.table.valueAt(row, field);
}

} // namespace

// Each test builds its own Fixture, puts the table in Insert or Edit, drives a dialog bound to
// that table and then reads the table back. TForm1 is paired with insert() and TForm6 with edit().
// Button1Click() is "Valider" and posts the record; Button2Click() is "Annuler" and drops the
// pending changes. The table state is checked next to the dialog's visibility because the two must
// agree: a closed dialog leaves the table in Browse, a refused or failed post leaves it in Insert
// or Edit.
class TestCardDialogs : public QObject {
    Q_OBJECT
private slots:
    void newCardStoresItsDefaultsWhateverTheTab();
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the rows,
    // then the test runs once for each row with a new Fixture.
    void captionsAndLabels_data();
    void captionsAndLabels();
    void tabOrder();
    void categoryLayoutFollowsTheCard_data();
    void categoryLayoutFollowsTheCard();
    void categoryChosenByTheUserKeepsHiddenValues();
    void validerNeedsAName_data();
    void validerNeedsAName();
    void keysPressNothing_data();
    void keysPressNothing();
    void modifyOnAnEmptyListCreatesACard();
    void modifyStoresWithoutAName();
    void annulerLeavesTheCardUnchanged();
    void postingErrorInEditKeepsTheDialogOpen();
    void postingErrorInInsertIsShownAndTheDialogStaysOpen();
};

// The dialog is built before insert() here, unlike in the other tests, so the defaults and the
// first tab must be set when it opens and not only when it is constructed.
void TestCardDialogs::newCardStoresItsDefaultsWhateverTheTab() {
    Fixture f;
    f.open({leroy, arnaud});
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Médecins"));
    TForm1 form1(f.table, f.seams);
    form1.form().pages()->setCurrentIndex(1); // left on "Annexes" last time

    f.table.insert();
    // The steps run while the dialog is open and end with "Valider", which closes it. A failing
    // QCOMPARE in the lambda leaves only the lambda, so the checks after this call still run.
    testing::runModal(form1, [&] {
        CardForm& form = form1.form();
        QCOMPARE(f.table.state(), State::Insert);
        QCOMPARE(form.pages()->currentWidget(), form.identificationPage());
        QCOMPARE(form.combo(CardField::NATIADRESS)->currentText(), QStringLiteral("Française"));
        QCOMPARE(form.radioGroup(CardField::CIVILDRESS)->selected(), QStringLiteral("Monsieur"));
        QCOMPARE(form.radioGroup(CardField::TYPEADRESS)->selected(), QStringLiteral("Patients"));
        QVERIFY(form.annexesShown());
        // QApplication::focusWidget() is null when no window of the application is active. The
        // dialog's own focus widget then shows which control would receive the keys.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : form1.focusWidget(),
                 form.nameEdit());
        testing::typeText(form.nameEdit(), QStringLiteral("DURAND"));
        form1.Button1Click();
    });

    QCOMPARE(f.table.state(), State::Browse);
    QVERIFY(!form1.isVisible());
    QCOMPARE(f.visible(CardField::NOMADRESS), QStringList{"LEROY"}); // stored, but not a doctor
    // valueOf() reads through the visible rows, so the filter has to move to the new card's
    // category before its fields can be checked. LEROY drops out and DURAND joins ARNAUD.
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    QCOMPARE(f.visible(CardField::NOMADRESS), (QStringList{"ARNAUD", "DURAND"}));
    QCOMPARE(valueOf(f, "DURAND", CardField::NATIADRESS), QStringLiteral("Française"));
    QCOMPARE(valueOf(f, "DURAND", CardField::CIVILDRESS), QStringLiteral("Monsieur"));
    QCOMPARE(valueOf(f, "DURAND", CardField::TYPEADRESS), QStringLiteral("Patients"));
    // This field gets no default. QCOMPARE treats a null and an empty QString as equal, so either
    // passes.
    QCOMPARE(valueOf(f, "DURAND", CardField::PAYSADRESS), QString());
    QVERIFY(f.errors().isEmpty());
}

void TestCardDialogs::captionsAndLabels_data() {
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("annexes");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("annexRows"); // top to bottom under the radio groups

    // The trailing spaces are part of the expected captions, which are compared exactly, and they
    // differ between the two dialogs. The rows also differ: HOMEDRESS comes first here and last in
    // the modify dialog.
    QTest::newRow("new") << false << " Nouveau"
                         << "Annexes          "
                         << "Téléphone portable"
                         << "Téléphone domicile"
                         << QStringList{"HOMEDRESS", "REMADRESS", "CONSULTS"};
    QTest::newRow("modify") << true << " Modifier"
                            << "Annexes        "
                            << "Portable"
                            << "Téléphone" << QStringList{"REMADRESS", "CONSULTS", "HOMEDRESS"};
}

void TestCardDialogs::captionsAndLabels() {
    QFETCH(bool, modify);
    Fixture f;
    f.open({arnaud});
    // Holding either dialog through the base class lets both rows share all the checks below. The
    // pointer is declared after the Fixture, so the dialog is destroyed before the table it refers
    // to.
    std::unique_ptr<CardDialog> dialog;
    if (modify) {
        f.table.edit();
        dialog = std::make_unique<TForm6>(f.table, f.seams);
    } else {
        f.table.insert();
        dialog = std::make_unique<TForm1>(f.table, f.seams);
    }
    dialog->show();
    CardForm& form = dialog->form();
    // QTEST compares with the named column of the current row, while the QCOMPARE checks cover
    // what both dialogs have in common.
    QTEST(dialog->windowTitle(), "caption");
    QCOMPARE(form.pages()->tabText(0), QStringLiteral("Identification     "));
    QTEST(form.pages()->tabText(1), "annexes");
    QTEST(form.label(CardField::PORTADRESS)->text(), "mobile");
    QTEST(form.label(CardField::PHONADRESS)->text(), "home");
    QCOMPARE(form.label(CardField::DOSSIER)->text(), QStringLiteral("N° Identification"));
    QCOMPARE(form.label(CardField::ADCLEUNIK)->text(), QStringLiteral("N° Sécurité sociale"));
    QCOMPARE(form.radioGroup(CardField::CIVILDRESS)->title(), QStringLiteral(" Etat civil  "));
    QCOMPARE(form.radioGroup(CardField::TYPEADRESS)->title(), QStringLiteral(" Catégorie  "));
    QCOMPARE(form.radioGroup(CardField::SITUATION)->title(), QStringLiteral(" Situation  "));
    QCOMPARE(form.radioGroup(CardField::ASSURANCE)->title(), QStringLiteral(" Assurance  "));
    QCOMPARE(form.radioGroup(CardField::TYPEADRESS)->items().at(10), QStringLiteral("Délégués"));
    QCOMPARE(form.radioGroup(CardField::ASSURANCE)->items().first(),
             QStringLiteral("Régime 100 %"));

    // Positions are only meaningful once the page has been laid out, so it is made current and the
    // pending events are processed before y() is read.
    form.pages()->setCurrentWidget(form.annexesPage());
    QCoreApplication::processEvents();
    QFETCH(QStringList, annexRows);
    // Neighbours are compared in pairs, so three names give two checks. For a new card: HOMEDRESS
    // above REMADRESS, then REMADRESS above CONSULTS.
    for (int i = 1; i < annexRows.size(); ++i)
        QVERIFY2(form.box(testing::fieldNamed(annexRows[i - 1]))->y() <
                     form.box(testing::fieldNamed(annexRows[i]))->y(),
                 qPrintable(annexRows[i - 1] + " above " + annexRows[i]));

    // A title and nothing else: no close box, no system menu; no default button.
    QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowSystemMenuHint));
    // Both flags count: Qt turns autoDefault on for a push button placed in a QDialog, and Return
    // would then press it even though no button was made the default.
    for (QPushButton* b : {dialog->validerButton(), dialog->annulerButton()})
        QVERIFY(!b->isDefault() && !b->autoDefault());
    // Cancelling ends the pending insert or edit, so the table is back in Browse before the dialog
    // and the Fixture are destroyed.
    dialog->annulerButton()->click();
}

void TestCardDialogs::tabOrder() {
    Fixture f;
    f.open({arnaud});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    CardForm& form = form1.form();

    // Walk the Tab chain once around, naming each stop by its field or its button.
    auto nameOf = [&](QWidget* w) -> QString {
        // The buttons are tested first because they belong to no field and the walk up the parents
        // would give them no name.
        if (w == form1.validerButton())
            return QStringLiteral("Valider");
        if (w == form1.annulerButton())
            return QStringLiteral("Annuler");
        // The widget that takes the focus may be a child of the field's control, such as one radio
        // button of a group. Climbing the parents finds the field it belongs to.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (const auto field = form.binder().fieldOf(p))
                return QString::fromLatin1(fieldName(*field));
        // An empty name marks a widget that is neither a button nor part of a field, such as the
        // tab bar; the walk skips it.
        return QString();
    };
    QStringList stops;
    QWidget* start = form.edit(CardField::PRENADRESS);
    QWidget* w = start;
    // The focus chain is a ring, so the walk ends when it is back at the start. The test comes
    // last because w equals start on entry.
    do {
        // The policies are bit masks: StrongFocus contains the TabFocus bit and passes, ClickFocus
        // does not and is left out.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            const QString name = nameOf(w);
            // Neighbouring widgets of the same field count as one stop, so a radio group appears
            // once. Only the last name is compared: a field met again later would be listed twice
            // and fail the test.
            if (!name.isEmpty() && (stops.isEmpty() || stops.last() != name))
                stops << name;
        }
        w = w->nextInFocusChain();
    } while (w != start);

    // Visibility plays no part in the walk. LABODRESS is listed although the default category
    // "Patients" hides it, and the fields after "Annuler" are listed although their page is not
    // the current one.
    const QStringList expected{"PRENADRESS", "AGEADRESS", "NATIADRESS", "PROFADRESS", "MEDECIN",
                               "LABODRESS",  "RUEADRESS", "CODEADRESS", "VILLADRESS", "PORTADRESS",
                               "PHONADRESS", "FAXADRESS", "MAILADRESS", "CIVILDRESS", "TYPEADRESS",
                               "DOSSIER",    "Valider",   "Annuler",    "SITUATION",  "ASSURANCE",
                               "ADCLEUNIK",  "HOMEDRESS", "REMADRESS",  "CONSULTS"};
    QCOMPARE(stops, expected);
    // The name field can hold the focus but is no Tab stop, which is why the expected list begins
    // with PRENADRESS.
    QVERIFY(!(form.nameEdit()->focusPolicy() & Qt::TabFocus));
    form1.Button2Click();
}

void TestCardDialogs::categoryLayoutFollowsTheCard_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("professionAndDoctor");
    QTest::addColumn<bool>("laboratories");
    QTest::addColumn<bool>("annexes");

    // "Patients" and "Délégués" are the two categories with controls of their own; the other rows
    // must show none of the three parts.
    QTest::newRow("Patients") << "Patients" << true << false << true;
    QTest::newRow("Délégués") << "Délégués" << false << true << false;
    QTest::newRow("Médecins") << "Médecins" << false << false << false;
    QTest::newRow("Ambulanciers") << "Ambulanciers" << false << false << false;
    // The category is matched exactly, so a lower-case value gets the same layout as a card with
    // no category.
    QTest::newRow("case differs") << "patients" << false << false << false;
    QTest::newRow("none") << "" << false << false << false;
}

void TestCardDialogs::categoryLayoutFollowsTheCard() {
    QFETCH(QString, category);
    QFETCH(bool, professionAndDoctor);
    QFETCH(bool, laboratories);
    QFETCH(bool, annexes);
    Fixture f;
    // Fields that depend on the category are filled whatever the category is, so hiding a control
    // or the annexes page has a value to lose if the dialog cleared it.
    const Card card{{CardField::NOMADRESS, "BLANC"},        {CardField::TYPEADRESS, category},
                    {CardField::PROFADRESS, "Avocat"},      {CardField::MEDECIN, "MARTIN"},
                    {CardField::LABODRESS, "ROCHE"},        {CardField::SITUATION, "Veuf(ve)"},
                    {CardField::CONSULTS, "Le 3 mars\r\n"}, {CardField::ADCLEUNIK, "1 50 12"}};
    f.open({card});
    f.table.edit();
    TForm6 form6(f.table, f.seams);
    form6.show();
    CardForm& form = form6.form();

    for (CardField field : {CardField::PROFADRESS, CardField::MEDECIN}) {
        // isHidden() looks at the widget's own flag, whereas isVisible() also depends on its
        // parents and would mix the layout with the state of the page.
        QCOMPARE(!form.combo(field)->isHidden(), professionAndDoctor);
        QCOMPARE(!form.label(field)->isHidden(), professionAndDoctor);
    }
    QCOMPARE(!form.combo(CardField::LABODRESS)->isHidden(), laboratories);
    QCOMPARE(!form.label(CardField::LABODRESS)->isHidden(), laboratories);
    QCOMPARE(form.annexesShown(), annexes);
    // A hidden combo box still holds the field's text. In the "Médecins" row it is out of sight
    // but reads "Avocat".
    QCOMPARE(form.combo(CardField::PROFADRESS)->currentText(), QStringLiteral("Avocat"));

    form6.Button1Click();
    QVERIFY(!form6.isVisible());
    // Posting an untouched card must give back each value exactly, including the line break that
    // ends CONSULTS and the lower-case "patients", which must not turn into a known category.
    for (auto it = card.cbegin(); it != card.cend(); ++it)
        QCOMPARE(f.table.fieldValue(it.key()), it.value());
}

// The category is changed twice, from the default "Patients" to "Délégués" and then to "Médecins",
// so values entered under the first must survive two layouts that hide their controls.
void TestCardDialogs::categoryChosenByTheUserKeepsHiddenValues() {
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    CardForm& form = form1.form();

    testing::typeText(form.nameEdit(), QStringLiteral("GIRAUD"));
    testing::typeText(form.combo(CardField::PROFADRESS), QStringLiteral("Avocat"));
    form.combo(CardField::MEDECIN)->setCurrentIndex(3); // picked from the list
    // The expected doctor is read from the list itself, so the test does not depend on the names
    // in it, only on there being at least four entries.
    const QString doctor = form.combo(CardField::MEDECIN)->itemText(3);
    // The annexes page is made current on purpose: the next category removes it, and the dialog
    // must then fall back to the identification page.
    form.pages()->setCurrentWidget(form.annexesPage());
    form.radioGroup(CardField::SITUATION)->button(QStringLiteral("Marié(e)"))->click();

    form.radioGroup(CardField::TYPEADRESS)->button(QStringLiteral("Délégués"))->click();
    QVERIFY(form.combo(CardField::PROFADRESS)->isHidden());
    QVERIFY(!form.combo(CardField::LABODRESS)->isHidden());
    QVERIFY(!form.annexesShown());
    QCOMPARE(form.pages()->currentWidget(), form.identificationPage());

    // Leaving "Délégués" must hide the laboratory again without bringing the profession back,
    // since "Médecins" uses neither.
    form.radioGroup(CardField::TYPEADRESS)->button(QStringLiteral("Médecins"))->click();
    QVERIFY(form.combo(CardField::PROFADRESS)->isHidden());
    QVERIFY(form.combo(CardField::LABODRESS)->isHidden());
    form1.Button1Click();

    QVERIFY(!form1.isVisible());
    // The table was opened empty, so the first record is the card just stored.
    f.table.first();
    QCOMPARE(f.table.fieldValue(CardField::NOMADRESS), QStringLiteral("GIRAUD"));
    QCOMPARE(f.table.fieldValue(CardField::TYPEADRESS), QStringLiteral("Médecins"));
    QCOMPARE(f.table.fieldValue(CardField::PROFADRESS), QStringLiteral("Avocat"));
    QCOMPARE(f.table.fieldValue(CardField::MEDECIN), doctor);
    QCOMPARE(f.table.fieldValue(CardField::SITUATION), QStringLiteral("Marié(e)"));
}

void TestCardDialogs::validerNeedsAName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stored");
    QTest::newRow("empty") << "" << false;
    // Only an empty name is refused. Three blanks count as a name because the text is not trimmed
    // before the check.
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("name") << "MOREAU" << true;
}

void TestCardDialogs::validerNeedsAName() {
    QFETCH(QString, name);
    QFETCH(bool, stored);
    Fixture f;
    f.open({arnaud});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    testing::typeText(form1.form().nameEdit(), name);
    // A first name is typed in each row, so the record is never blank and a refusal can only come
    // from the empty name.
    testing::typeText(form1.form().edit(CardField::PRENADRESS), QStringLiteral("Anne"));

    form1.Button1Click();
    QCOMPARE(!form1.isVisible(), stored);
    // A refusal leaves the record pending in Insert, so the user can add the name and press
    // "Valider" again.
    QCOMPARE(f.table.state(), stored ? State::Browse : State::Insert);
    if (!stored) {
        form1.Button2Click(); // "Annuler" afterwards stores nothing either
        QVERIFY(!form1.isVisible());
        QCOMPARE(f.table.state(), State::Browse);
    }
    // ARNAUD is already in the table: a stored card makes two, a refused and cancelled one leaves
    // one.
    QCOMPARE(f.table.count(), stored ? 2 : 1);
    QVERIFY(f.prompts.shown().isEmpty()); // refused silently
}

void TestCardDialogs::keysPressNothing_data() {
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    // Two dialogs, five targets and three keys give 30 rows, with names such as "new NATIADRESS
    // Escape". Return and Enter are separate key codes in Qt, so both are listed.
    for (bool modify : {false, true}) {
        const char* kind = modify ? "modify" : "new";
        for (const char* target : {"dialog", "NOMADRESS", "NATIADRESS", "Valider", "TYPEADRESS"})
            for (auto [key, keyName] :
                 {std::pair{Qt::Key_Escape, "Escape"}, std::pair{Qt::Key_Return, "Return"},
                  std::pair{Qt::Key_Enter, "Enter"}})
                QTest::addRow("%s %s %s", kind, target, keyName)
                    << modify << QString::fromLatin1(target) << int(key);
    }
}

void TestCardDialogs::keysPressNothing() {
    QFETCH(bool, modify);
    QFETCH(QString, target);
    QFETCH(int, key);
    Fixture f;
    f.open({arnaud});
    std::unique_ptr<CardDialog> dialog;
    if (modify) {
        f.table.edit();
        dialog = std::make_unique<TForm6>(f.table, f.seams);
    } else {
        f.table.insert();
        dialog = std::make_unique<TForm1>(f.table, f.seams);
    }
    dialog->show();
    // A pending change is made first, so the end of the test can tell a real cancel from an
    // accidental post: the edited name would be stored as "ARNAUDX".
    testing::typeText(dialog->form().nameEdit(), QStringLiteral("X"));

    // The dialog itself is the default target. "Valider" and the radio group are chosen apart,
    // since the key must go to the button or to one radio button; other names are looked up as
    // fields.
    QWidget* w = dialog.get();
    if (target == QLatin1String("Valider"))
        w = dialog->validerButton();
    else if (target == QLatin1String("TYPEADRESS"))
        w = dialog->form().radioGroup(CardField::TYPEADRESS)->buttons().first();
    else if (target != QLatin1String("dialog"))
        w = dialog->form().box(testing::fieldNamed(target));
    // A plain QDialog rejects on Escape and presses its default button on Return or Enter. None of
    // that may happen here, wherever the focus is.
    QTest::keyClick(w, Qt::Key(key));

    QVERIFY(dialog->isVisible());
    QCOMPARE(f.table.state(), modify ? State::Edit : State::Insert);
    // close() returns false when the close event is ignored, so this covers the requests that come
    // from the window system. The only ways out are the two buttons.
    QVERIFY(!dialog->close()); // no close box, and Alt+F4 closes nothing either
    QVERIFY(dialog->isVisible());
    dialog->annulerButton()->click();
    QVERIFY(!dialog->isVisible());
    // One card still named ARNAUD shows that neither the key nor the refused close posted the
    // typed "X".
    QCOMPARE(f.table.count(), 1);
    f.table.first();
    QCOMPARE(f.table.fieldValue(CardField::NOMADRESS), QStringLiteral("ARNAUD"));
}

void TestCardDialogs::modifyOnAnEmptyListCreatesACard() {
    Fixture f;
    f.open({arnaud});
    // No card has this category, so the filtered list is empty although the table holds a record.
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Divers"));
    QVERIFY(f.table.isEmpty());
    f.table.edit(); // what the main window does
    TForm6 form6(f.table, f.seams);
    testing::runModal(form6, [&] {
        CardForm& form = form6.form();
        // With no current record, edit() has switched to Insert. The modify dialog then sets no
        // defaults, unlike the new card dialog, so the groups and the nationality below stay
        // empty.
        QCOMPARE(f.table.state(), State::Insert);
        QCOMPARE(form.radioGroup(CardField::TYPEADRESS)->selected(),
                 QString()); // nothing preselected
        QCOMPARE(form.radioGroup(CardField::CIVILDRESS)->selected(), QString());
        QCOMPARE(form.combo(CardField::NATIADRESS)->currentText(), QString());
        testing::typeText(form.nameEdit(), QStringLiteral("NOUVEAU"));
        // The category has to be chosen by hand. Without it the stored card would not pass the
        // "Divers" filter and the check on the visible names would fail.
        form.radioGroup(CardField::TYPEADRESS)->button(QStringLiteral("Divers"))->click();
        form6.Button1Click();
    });
    QCOMPARE(f.table.state(), State::Browse);
    QCOMPARE(f.visible(CardField::NOMADRESS), QStringList{"NOUVEAU"});
    // Without the filter, ARNAUD and NOUVEAU are both counted.
    f.table.setFiltered(false);
    QCOMPARE(f.table.count(), 2);
}

// The modify dialog has no check on the name: what the new card dialog refuses is stored here, and
// the card stays in the list with an empty name.
void TestCardDialogs::modifyStoresWithoutAName() {
    Fixture f;
    f.open({arnaud});
    f.table.edit();
    TForm6 form6(f.table, f.seams);
    form6.show();
    QCOMPARE(form6.form().nameEdit()->text(), QStringLiteral("ARNAUD"));
    QCOMPARE(form6.form().nameEdit()->selectedText(), QString()); // nothing preselected
    form6.form().nameEdit()->clear();
    form6.Button1Click();
    QVERIFY(!form6.isVisible());
    QCOMPARE(f.visible(CardField::NOMADRESS), QStringList{""});
    QCOMPARE(f.visible(CardField::PRENADRESS), QStringList{"Luc"});
}

void TestCardDialogs::annulerLeavesTheCardUnchanged() {
    Fixture f;
    // The card has a value behind each kind of control changed below: line edit, combo box, memo
    // and radio group, so each must be undone.
    const Card card{{CardField::NOMADRESS, "ARNAUD"},
                    {CardField::TYPEADRESS, "Patients"},
                    {CardField::REMADRESS, "Seul"},
                    {CardField::NATIADRESS, "Belge"},
                    {CardField::ASSURANCE, "Régime 100 %"}};
    f.open({card});
    f.table.edit();
    TForm6 form6(f.table, f.seams);
    testing::runModal(form6, [&] {
        CardForm& form = form6.form();
        testing::typeText(form.nameEdit(), QStringLiteral("XYZ"));
        testing::typeText(form.combo(CardField::NATIADRESS), QStringLiteral("ZZ"));
        form.memo(CardField::REMADRESS)->appendPlainText(QStringLiteral("avec son chien"));
        form.radioGroup(CardField::ASSURANCE)
            ->button(QStringLiteral("Absence de couverture"))
            ->click();
        form.radioGroup(CardField::TYPEADRESS)->button(QStringLiteral("Divers"))->click();
        // Typing goes to the record at once, not when "Valider" is pressed: "ARNAUD" and "XYZ"
        // already read as one value. "Annuler" therefore has to restore the record, not merely
        // close the dialog.
        QCOMPARE(f.table.fieldValue(CardField::NOMADRESS),
                 QStringLiteral("ARNAUDXYZ")); // in the record
        form6.Button2Click();
    });
    QCOMPARE(f.table.state(), State::Browse);
    for (auto it = card.cbegin(); it != card.cend(); ++it)
        QCOMPARE(f.table.fieldValue(it.key()), it.value());
}

void TestCardDialogs::postingErrorInEditKeepsTheDialogOpen() {
    Fixture f;
    f.open({arnaud});
    f.table.edit();
    TForm6 form6(f.table, f.seams);
    form6.show();
    testing::typeText(form6.form().edit(CardField::PRENADRESS), QStringLiteral("ien"));
    // The card had no remark, so posting this one needs a new block in the memo file, and that is
    // the write made to fail.
    form6.form().memo(CardField::REMADRESS)->setPlainText(QStringLiteral("Vit seul"));

    // The memo file cannot grow: writing the memo's block fails.
    std::optional<testing::FileSizeLimit> limit;
    // The limit is the file's present size, so existing bytes can still be written but none added.
    // The optional allows the limit to be lifted in the middle of the test.
    limit.emplace(rlim_t(QFileInfo(f.dir.filePath("vorandel.dbt")).size()));
    // Calling the handler directly lets the exception reach the test. A click would send it
    // through Qt's event handling, which is what the insert test covers.
    QVERIFY_THROWS_EXCEPTION(Error, form6.Button1Click());
    QVERIFY(form6.isVisible());
    QCOMPARE(f.table.state(), State::Edit);
    limit.reset();
    // Nothing entered is lost: "Luc" with "ien" typed after it is still in the edit box, and the
    // remark is still in the record.
    QCOMPARE(form6.form().edit(CardField::PRENADRESS)->text(), QStringLiteral("Lucien"));
    QCOMPARE(f.table.fieldValue(CardField::REMADRESS), QStringLiteral("Vit seul"));

    // After a failed post the edit can still be cancelled, and the table returns to Browse.
    form6.Button2Click();
    QVERIFY(!form6.isVisible());
    QCOMPARE(f.table.state(), State::Browse);
}

void TestCardDialogs::postingErrorInInsertIsShownAndTheDialogStaysOpen() {
    Fixture f;
    f.open({arnaud});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    testing::typeText(form1.form().nameEdit(), QStringLiteral("PETIT"));
    {
        // The table file cannot grow: appending the record fails.
        testing::FileSizeLimit limit(rlim_t(QFileInfo(f.tablePath()).size()));
        // A real click is used so that the error passes through the event loop's handler, which
        // records it in f.errors() instead of throwing into the test.
        QTest::mouseClick(form1.validerButton(), Qt::LeftButton);
    }
    QCOMPARE(f.errors().size(), 1); // shown by the event loop's handler
    QVERIFY(form1.isVisible());
    QCOMPARE(f.table.state(), State::Insert);
    QCOMPARE(form1.form().nameEdit()->text(), QStringLiteral("PETIT"));

    // The limit ended with the block above, so the same pending record can now be posted without
    // typing anything again.
    QTest::mouseClick(form1.validerButton(), Qt::LeftButton); // the user tries again
    QVERIFY(!form1.isVisible());
    // PETIT appears once: the failed attempt must leave no partial or second record behind. The
    // error count below stays at one because the retry raises none.
    QCOMPARE(f.visible(CardField::NOMADRESS), (QStringList{"ARNAUD", "PETIT"}));
    QCOMPARE(f.errors().size(), 1);
}

VORANDEL_TEST_MAIN(TestCardDialogs)
#include "test_card_dialogs.moc"
