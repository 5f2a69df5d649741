// The five pick-list filter dialogs and the filter history of three of them, checked in the
// settings file itself.

#include "card_fixture.h"

#include "cards/filter_history.h"
#include "cards/pick_list_dialogs.h"
#include "dbase/table.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <memory>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Card;
using testing::Fixture;

namespace {

// BRUN is the only card outside "Patients", so it appears in a result only when the dialog's
// filter has replaced the category filter. DAVID has no city, which makes him the match for an
// empty city. MARTINEZ begins with MARTIN, to tell a whole name from a prefix.
const QList<Card> practice{
    {{CardField::NOMADRESS, "AUBERT"},
     {CardField::TYPEADRESS, "Patients"},
     {CardField::PROFADRESS, "Agent d' assurance"},
     {CardField::NATIADRESS, "Française"},
     {CardField::CODEADRESS, "86200"},
     {CardField::MEDECIN, "MARTIN"},
     {CardField::VILLADRESS, "LOUDUN"}},
    {{CardField::NOMADRESS, "BRUN"},
     {CardField::TYPEADRESS, "Infirmières"},
     {CardField::PROFADRESS, "Agent d' assurance"},
     {CardField::NATIADRESS, "Belge"},
     {CardField::CODEADRESS, "86110"},
     {CardField::MEDECIN, "MARTINEZ"},
     {CardField::VILLADRESS, "Saint JEAN de SAUVES"}},
    {{CardField::NOMADRESS, "COLIN"},
     {CardField::TYPEADRESS, "Patients"},
     {CardField::PROFADRESS, "Agent d' enquêtes"},
     {CardField::NATIADRESS, "Française"},
     {CardField::CODEADRESS, "86200"},
     {CardField::VILLADRESS, "LOUDUN"}},
    {{CardField::NOMADRESS, "DAVID"},
     {CardField::TYPEADRESS, "Patients"},
     {CardField::PROFADRESS, "Architecte"}},
};

// Picks the dialog by the name used in the data rows; a name that is not tested for gives the city
// dialog. The accented names need QStringLiteral, as QLatin1String would read their UTF-8 bytes
// one by one as Latin-1.
std::unique_ptr<PickListDialog> makeDialog(const QString& which, Fixture& f) {
    if (which == QLatin1String("profession"))
        return std::make_unique<TProfessionForm>(f.table, f.seams);
    if (which == QStringLiteral("nationalité"))
        return std::make_unique<TNationForm>(f.table, f.seams);
    if (which == QLatin1String("code"))
        return std::make_unique<TCodeBisForm>(f.table, f.seams);
    if (which == QStringLiteral("médecin"))
        return std::make_unique<TMedecinForm>(f.table, f.seams);
    return std::make_unique<TVilleBisForm>(f.table, f.seams);
}

// Only for the three dialogs with a history. "profession" or "nationalité" would fall through to
// the city's key, so callers must not pass them.
QString keyOf(const QString& which) {
    if (which == QLatin1String("code"))
        return QString::fromUtf8(TCodeBisForm::keyPath);
    if (which == QStringLiteral("médecin"))
        return QString::fromUtf8(TMedecinForm::keyPath);
    return QString::fromUtf8(TVilleBisForm::keyPath);
}

// The key paths are written with backslashes, whereas QSettings separates its groups with slashes.
// The copy is needed because replace() changes the string it is called on.
QString settingsGroup(const QString& keyPath) {
    return QString(keyPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Writes a history as an earlier run would have left it; "" stands for an empty value.
void storeHistory(const QString& ini, const QString& keyPath, const QStringList& values) {
    // The QSettings object is local on purpose: its destructor writes pending values out, so the
    // file is up to date when the function returns.
    QSettings s(ini, QSettings::IniFormat);
    for (int i = 0; i < values.size(); ++i)
        s.setValue(settingsGroup(keyPath) + QStringLiteral("/H%1").arg(i), values[i]);
}

// The values H0, H1... found in the file, in order; and every other name under the key.
QStringList storedHistory(const QString& ini, const QString& keyPath,
                          QStringList* others = nullptr) {
    QSettings s(ini, QSettings::IniFormat);
    s.beginGroup(settingsGroup(keyPath));
    QStringList values;
    // Stops at the first missing number: with H0, H1 and H3 in the file, it returns two values and
    // H3 is left for the others list.
    for (int i = 0; s.contains(QStringLiteral("H%1").arg(i)); ++i)
        values << s.value(QStringLiteral("H%1").arg(i)).toString();
    if (others) {
        for (const QString& name : s.childKeys())
            if (!name.startsWith(QLatin1Char('H')) || name.mid(1).toInt() >= values.size())
                *others << name;
        *others << s.childGroups();
    }
    return values;
}

QStringList entries(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Builds the expected filter with the same function of the dbase library, so that quotes in the
// value are doubled as the table expects. Some rows spell the expression out instead, which keeps
// a check on that function too.
QString expr(CardField field, const QString& value) {
    return QString::fromStdString(dbase::filterExpression(fieldName(field), value.toStdString()));
}

// A history that refuses every write, and refuses reads while failReading is set. The flag lets
// one test make loading and saving fail separately, with the same dialog still open.
class FailingHistoryStore : public platform::HistoryStore {
public:
    bool failReading = false;
    std::optional<QString> value(const QString&, const QString&) override {
        if (failReading)
            throw Error("Impossible de lire l'historique des filtres");
        // No value at all, as for a key never written, so the list loads empty and without error.
        return std::nullopt;
    }
    void setValue(const QString&, const QString&, const QString&) override {
        throw Error("Impossible d'écrire l'historique des filtres");
    }
};

} // namespace

// Each slot works on its own Fixture, with its own table, settings file and list of errors shown.
// Dialogs are driven through their box and buttons as a user would, and the result is then read
// from the table's filter, its visible cards and the settings file.
class TestPickLists : public QObject {
    Q_OBJECT
private slots:
    void captionsAndLabels_data();
    void captionsAndLabels();
    void validerFilters_data();
    void validerFilters();
    void professionAndNationalityKeepTheirText();
    void history_data();
    void history();
    void historyKeys_data();
    void historyKeys();
    void leavingTheBoxAndComingBackReloads();
    void postalCodeTakesFiveDigits_data();
    void postalCodeTakesFiveDigits();
    void annulerChangesNothing_data();
    void annulerChangesNothing();
    void historyErrorsLeaveTheDialogOpen();
    void tableErrorLeavesTheDialogOpen();
    void keyboardFromTheBox_data();
    void keyboardFromTheBox();
    void enterOnAFocusedButtonPressesIt();
};

// Captions and entries are compared with their blanks: the nationality caption has no trailing
// blank, the other four have one, and "Accompagnateur " keeps its own.
void TestPickLists::captionsAndLabels_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("firstEntry"); // of the built-in list, empty for a history
    QTest::newRow("profession") << "profession"
                                << " Interroger "
                                << "Sélectionnez une profession"
                                << "Accompagnateur ";
    QTest::newRow("nationalité") << "nationalité"
                                 << " Interroger"
                                 << "Sélectionnez une nationalité"
                                 << "Allemande";
    QTest::newRow("code") << "code"
                          << " Interroger "
                          << "Sélectionnez un code postal"
                          << "";
    QTest::newRow("médecin") << "médecin"
                             << " Interroger "
                             << "Sélectionnez un médecin"
                             << "";
    QTest::newRow("ville") << "ville"
                           << " Interroger "
                           << "Sélectionnez une ville"
                           << "";
}

void TestPickLists::captionsAndLabels() {
    QFETCH(QString, which);
    QFETCH(QString, firstEntry);
    Fixture f;
    // The table is opened without cards, so the first profession and nationality can only come
    // from the lists built into the dialogs.
    f.open({});
    auto dialog = makeDialog(which, f);
    dialog->show();
    QTEST(dialog->windowTitle(), "caption");
    QTEST(dialog->label()->text(), "label");
    QCOMPARE(dialog->box()->maxVisibleItems(), 5);
    QVERIFY(dialog->box()->isEditable());
    QCOMPARE(dialog->box()->currentText(), QString()); // empty at the first opening
    // An empty box gives an empty string here, which is what the three history dialogs expect, as
    // nothing has been stored yet.
    QCOMPARE(dialog->box()->count() > 0 ? dialog->box()->itemText(0) : QString(), firstEntry);
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    dialog->annulerButton()->click();
}

void TestPickLists::validerFilters_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("picked"); // from the list, else typed
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("profession with an apostrophe")
        << "profession"
        << "Agent d' assurance" << true << expr(CardField::PROFADRESS, "Agent d' assurance")
        << QStringList{"AUBERT", "BRUN"};
    // The list entry ends with two blanks, which must be gone from the expression: "Architecte  "
    // has to find the card stored as "Architecte".
    QTest::newRow("profession with trailing blanks")
        << "profession"
        << "Architecte  " << true << "PROFADRESS ='Architecte'" << QStringList{"DAVID"};
    // The apostrophe is doubled inside the quotes, which gives three in a row at the end. AUBERT,
    // BRUN and COLIN all have professions that begin this way, but the filter compares the whole
    // value and finds none.
    QTest::newRow("part of a profession")
        << "profession"
        << "Agent d'" << false << "PROFADRESS ='Agent d'''" << QStringList{};
    // An empty value is a filter like any other, not a way to remove it. All four cards have a
    // profession, so nothing is left visible.
    QTest::newRow("empty profession") << "profession"
                                      << "" << false << "PROFADRESS =''" << QStringList{};
    QTest::newRow("nationality") << "nationalité"
                                 << "Française" << true << "NATIADRESS ='Française'"
                                 << QStringList{"AUBERT", "COLIN"};
    QTest::newRow("postal code typed")
        << "code"
        << "86200" << false << "CODEADRESS ='86200'" << QStringList{"AUBERT", "COLIN"};
    // BRUN's doctor is MARTINEZ and must not come with MARTIN.
    QTest::newRow("doctor, whole name")
        << "médecin"
        << "MARTIN" << false << "MEDECIN ='MARTIN'" << QStringList{"AUBERT"};
    QTest::newRow("city") << "ville"
                          << "Saint JEAN de SAUVES" << false << "VILLADRESS ='Saint JEAN de SAUVES'"
                          << QStringList{"BRUN"};
    QTest::newRow("empty city") << "ville"
                                << "" << false << "VILLADRESS =''" << QStringList{"DAVID"};
}

void TestPickLists::validerFilters() {
    QFETCH(QString, which);
    QFETCH(QString, value);
    QFETCH(bool, picked);
    Fixture f;
    f.open(practice);
    // Starts from a category filter to show that the dialog replaces it and does not add to it.
    // BRUN is not a patient, yet several rows expect him.
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    auto dialog = makeDialog(which, f);
    testing::runModal(*dialog, [&] {
        if (picked) {
            // Looks the entry up with its blanks, so a row marked as picked also fails when the
            // built-in list no longer holds exactly that text.
            const int i = dialog->box()->findText(value, Qt::MatchExactly);
            QVERIFY(i >= 0);
            dialog->box()->setCurrentIndex(i);
        } else {
            testing::typeText(dialog->box(), value);
        }
        // The box must still hold the blanks at this point: they are dropped when the filter is
        // built, not when the entry is chosen.
        QCOMPARE(dialog->box()->currentText(), value);
        dialog->validerButton()->click();
    });
    QVERIFY(!dialog->isVisible());
    QTEST(f.table.filter(), "expression");
    QVERIFY(f.table.filtered());
    QTEST(f.visible(CardField::NOMADRESS), "names");
    QVERIFY(f.errors().isEmpty());
}

// These two dialogs have no history to load, so the text stays from one opening to the next, after
// "Annuler" as after "Valider". The history dialogs empty their box instead, as history() checks.
void TestPickLists::professionAndNationalityKeepTheirText() {
    Fixture f;
    f.open(practice);
    for (const char* which : {"profession", "nationalité"}) {
        auto dialog = makeDialog(QString::fromUtf8(which), f);
        dialog->show();
        testing::typeText(dialog->box(), QStringLiteral("Agent d'"));
        dialog->annulerButton()->click();
        dialog->show();
        QCOMPARE(dialog->box()->currentText(), QStringLiteral("Agent d'"));
        dialog->validerButton()->click();
        dialog->show();
        QCOMPARE(dialog->box()->currentText(), QStringLiteral("Agent d'"));
        dialog->annulerButton()->click();
    }
}

// After "Valider" the file holds the new value as H0, followed by the former ones in sorted order
// without the new one.
void TestPickLists::history_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("before"); // as left in the file, H0 first; empty: no key
    QTest::addColumn<QStringList>("listed"); // what the box lists when the dialog opens
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after"); // H0, H1... in the file after "Valider"

    QTest::newRow("first use, no key")
        << "code" << QStringList{} << QStringList{} << "86200" << QStringList{"86200"};
    // 86200 was H1. It moves to H0 and is not kept twice, while 86110 and 86330 follow in sorted
    // order.
    QTest::newRow("value already present") << "code" << QStringList{"86330", "86200", "86110"}
                                           << QStringList{"86110", "86200", "86330"} << "86200"
                                           << QStringList{"86200", "86110", "86330"};
    QStringList fifteen, sorted;
    // Fifteen codes stored from 86115 down to 86101, so that the order in the file is the reverse
    // of the order listed.
    for (int i = 15; i >= 1; --i)
        fifteen << QString::number(86100 + i);
    sorted = fifteen;
    std::sort(sorted.begin(), sorted.end());
    // The list holds fifteen values at most. 86000 goes first, 86101 to 86114 follow, and 86115 is
    // dropped: the last in sorted order, although it was H0 in the file.
    QTest::newRow("sixteenth value drops the last in order")
        << "code" << fifteen << sorted << "86000" << (QStringList{"86000"} + sorted.mid(0, 14));
    // An empty text is not added to the history, but the list is still written back, now sorted:
    // 86330, 86110 becomes 86110, 86330.
    QTest::newRow("empty text rewrites the list")
        << "code" << QStringList{"86330", "86110"} << QStringList{"86110", "86330"} << ""
        << QStringList{"86110", "86330"};
    // Only 86330 is read, as H1 is empty. Saving then writes H0 and H1, and fills the gap that had
    // hidden H2.
    QTest::newRow("reading stops at an empty value")
        << "code" << QStringList{"86330", "", "86110"} << QStringList{"86330"} << "86420"
        << QStringList{"86420", "86330", "86110"}; // H2 is not the list's: left as it was
    QTest::newRow("doctor") << "médecin" << QStringList{"PETIT", "DURAND"}
                            << QStringList{"DURAND", "PETIT"} << "MARTIN"
                            << QStringList{"MARTIN", "DURAND", "PETIT"};
    // Sorted by plain character codes, "angers" would come after "TOURS"; the expected order puts
    // it first.
    QTest::newRow("city, sorted whatever the case")
        << "ville" << QStringList{"TOURS", "angers", "Saint VARENT"}
        << QStringList{"angers", "Saint VARENT", "TOURS"} << "TOURS"
        << QStringList{"TOURS", "angers", "Saint VARENT"};
    // "LOUDUN " and "LOUDUN" are two different values, so both stay in the history.
    QTest::newRow("blanks count in the comparison")
        << "ville" << QStringList{"LOUDUN"} << QStringList{"LOUDUN"} << "LOUDUN "
        << QStringList{"LOUDUN ", "LOUDUN"};
    QTest::newRow("apostrophe") << "ville" << QStringList{} << QStringList{} << "L'ILE D'YEU"
                                << QStringList{"L'ILE D'YEU"};
}

void TestPickLists::history() {
    QFETCH(QString, which);
    QFETCH(QStringList, before);
    QFETCH(QString, text);
    Fixture f;
    f.open(practice);
    const QString key = keyOf(which);
    // The file must be written before the dialog is shown, because the list is loaded at the
    // opening.
    storeHistory(f.iniPath(), key, before);

    auto dialog = makeDialog(which, f);
    // The cast holds only because the rows name just the dialogs with a history, whose box is a
    // HistoryComboBox.
    auto* box = static_cast<HistoryComboBox*>(dialog->box());
    testing::runModal(*dialog, [&] {
        QTEST(entries(box), "listed");
        QCOMPARE(box->currentText(), QString()); // emptied by the loading
        testing::typeText(box, text);
        dialog->validerButton()->click();
    });
    QVERIFY(!dialog->isVisible());
    QStringList others;
    QTEST(storedHistory(f.iniPath(), key, &others), "after");
    // Nothing else may be left under the key: no number past the end of the list, no other name
    // and no subgroup.
    QCOMPARE(others, QStringList{});
    // The filter starts with the field name up to the first blank: "CODEADRESS ='86200'" gives
    // "CODEADRESS". This ties each dialog to its own field.
    QCOMPARE(f.table.filter().section(QLatin1Char(' '), 0, 0),
             QString::fromLatin1(fieldName(dialog->field())));
    QVERIFY(f.errors().isEmpty());
}

// The group for postal codes does not start with "Software", unlike the two others. The paths are
// spelled out here instead of taken from keyPath, so a change to a constant, which would lose the
// users' stored lists, makes the test fail.
void TestPickLists::historyKeys_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("group"); // in the settings file
    QTest::newRow("code") << "code"
                          << "Vorandel/Filtres/Codes";
    QTest::newRow("médecin") << "médecin"
                             << "Software/Vorandel/Filtres/Médecins";
    QTest::newRow("ville") << "ville"
                           << "Software/Vorandel/Filtres/Villes";
}

void TestPickLists::historyKeys() {
    QFETCH(QString, which);
    QFETCH(QString, group);
    Fixture f;
    f.open(practice);
    auto dialog = makeDialog(which, f);
    dialog->show();
    // Digits, because the same text goes into all three boxes and the postal code box refuses
    // letters.
    testing::typeText(dialog->box(), QStringLiteral("86420"));
    dialog->validerButton()->click();

    QSettings s(f.iniPath(), QSettings::IniFormat);
    // Compares the whole file, so a value written under a second key would be noticed.
    QCOMPARE(s.allKeys(), QStringList{group + QStringLiteral("/H0")});
    QCOMPARE(s.value(group + QStringLiteral("/H0")).toString(), QStringLiteral("86420"));
}

void TestPickLists::leavingTheBoxAndComingBackReloads() {
    Fixture f;
    f.open(practice);
    const QString key = QString::fromUtf8(TVilleBisForm::keyPath);
    storeHistory(f.iniPath(), key, {"TOURS"});
    TVilleBisForm dialog(f.table, f.seams);
    dialog.show();
    dialog.activateWindow();
    // Focus events reach the widgets only while the window is active, and the reload checked below
    // depends on them.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(entries(dialog.box()), QStringList{"TOURS"});

    dialog.box()->setFocus(Qt::TabFocusReason);
    testing::typeText(dialog.box(), QStringLiteral("LOU"));
    dialog.validerButton()->setFocus(Qt::TabFocusReason);
    // Leaving the box changes nothing; the reload comes with the return to it.
    QCOMPARE(dialog.box()->currentText(), QStringLiteral("LOU"));
    storeHistory(f.iniPath(), key, {"TOURS", "ANGERS"}); // meanwhile, in the file
    dialog.box()->setFocus(Qt::BacktabFocusReason);

    // Coming back reads the file again and drops the unfinished "LOU", as at an opening.
    QCOMPARE(dialog.box()->currentText(), QString());
    QCOMPARE(entries(dialog.box()), (QStringList{"ANGERS", "TOURS"}));
    dialog.annulerButton()->click();
}

// The refused keys are mixed with the accepted ones, to show that each is judged alone:
// "8a6B2c0é0" leaves 8, 6, 2, 0, 0. In the last row 862 loses two digits and then takes a 1, which
// gives 81.
void TestPickLists::postalCodeTakesFiveDigits_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters refused") << "8a6B2c0é0"
                                     << "86200";
    QTest::newRow("sixth digit refused") << "862004"
                                         << "86200";
    QTest::newRow("separators and blanks refused") << "86 1,1.0"
                                                   << "86110";
    QTest::newRow("backspace") << "862\b\b1"
                               << "81";
}

void TestPickLists::postalCodeTakesFiveDigits() {
    QFETCH(QString, keys);
    Fixture f;
    f.open({});
    TCodeBisForm dialog(f.table, f.seams);
    dialog.show();
    // One key at a time, so that a refused character does not hold back those after it.
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(dialog.box(), Qt::Key_Backspace);
        else
            testing::typeText(dialog.box(), QString(c));
    }
    QTEST(dialog.box()->currentText(), "expected");
    // The handler is asked directly: a tab gives true and a backspace false. The backspace row
    // shows that a key answered with false still reaches the box.
    QVERIFY(dialog.HistoryComboBox1KeyPress(QStringLiteral("\t")));
    QVERIFY(!dialog.HistoryComboBox1KeyPress(QStringLiteral("\b")));
    dialog.annulerButton()->click();
}

void TestPickLists::annulerChangesNothing_data() {
    QTest::addColumn<QString>("which");
    for (const char* which : {"profession", "nationalité", "code", "médecin", "ville"})
        QTest::newRow(which) << QString::fromUtf8(which);
}

void TestPickLists::annulerChangesNothing() {
    QFETCH(QString, which);
    Fixture f;
    f.open(practice);
    const QString patients = expr(CardField::TYPEADRESS, QStringLiteral("Patients"));
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    // Moves off the first row, so that a return to the top of the table would show in the last
    // check.
    f.table.moveToRow(1);
    // All three histories are filled whichever dialog is tested, so a write to another dialog's
    // key would be seen as well.
    for (const char* key : {TCodeBisForm::keyPath, TMedecinForm::keyPath, TVilleBisForm::keyPath})
        storeHistory(f.iniPath(), QString::fromUtf8(key), {"86110", "LOUDUN"});
    // Reads the raw bytes, not the settings, so that even the same values written in another order
    // count as a change.
    auto readIni = [&] {
        QFile file(f.iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray ini = readIni();

    auto dialog = makeDialog(which, f);
    testing::runModal(*dialog, [&] {
        // Five digits, a text that all five boxes accept.
        testing::typeText(dialog->box(), QStringLiteral("86200"));
        dialog->annulerButton()->click();
    });
    dialog->show();
    QVERIFY(dialog->close()); // the close box
    QCOMPARE(readIni(), ini);
    QCOMPARE(f.table.filter(), patients);
    QCOMPARE(f.table.currentRow(), 1);
}

void TestPickLists::historyErrorsLeaveTheDialogOpen() {
    Fixture f;
    f.open(practice);
    const QString patients = expr(CardField::TYPEADRESS, QStringLiteral("Patients"));
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    FailingHistoryStore failing;
    // The fixture's own services, except for the history store, so errors and prompts are still
    // collected by the fixture.
    platform::Seams seams{f.prompts, failing, f.clipboard, f.folders, f.urls, f.seams.data};
    TMedecinForm dialog(f.table, seams);

    // Loading fails when the dialog opens: shown once the window is up, the dialog stays.
    failing.failReading = true;
    dialog.show();
    // The error comes through the event loop after show() has returned, so the check has to wait
    // for it.
    QTRY_COMPARE(f.errors().size(), 1);
    QVERIFY(f.errors().first().startsWith(QStringLiteral("Impossible de lire")));
    QVERIFY(dialog.isVisible());

    // Saving fails on "Valider": the filter is not touched.
    failing.failReading = false;
    testing::typeText(dialog.box(), QStringLiteral("MARTIN"));
    // Called directly, the slot lets the exception out to the test. The history is saved before
    // the filter is applied, which is why the filter below is unchanged.
    QVERIFY_THROWS_EXCEPTION(Error, dialog.Button1Click());
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.table.filter(), patients);

    // The same through a click: the event loop's handler shows it.
    QTest::mouseClick(dialog.validerButton(), Qt::LeftButton);
    // One error from the loading and one from this click; the direct call above showed none, since
    // the test caught the exception itself.
    QCOMPARE(f.errors().size(), 2);
    // The store throws this message without a full stop; it is added when the error is shown.
    QCOMPARE(f.errors().last(), QStringLiteral("Impossible d'écrire l'historique des filtres."));
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.table.filter(), patients);
    dialog.Button2Click();
}

void TestPickLists::tableErrorLeavesTheDialogOpen() {
    Fixture f;
    f.open(practice);
    TProfessionForm dialog(f.table, f.seams);
    dialog.show();
    testing::typeText(dialog.box(), QStringLiteral("Avocat"));
    // Closed only after the dialog is up and filled in, so that the failure comes from applying
    // the filter and not from the opening.
    f.table.close();
    QTest::mouseClick(dialog.validerButton(), Qt::LeftButton);
    QCOMPARE(f.errors(),
             QStringList{"Impossible d'effectuer cette opération sur un ensemble de données "
                         "fermé."});
    // The dialog closes only once the filter has been applied, so the user keeps the text typed.
    // "Annuler" must still work on a closed table.
    QVERIFY(dialog.isVisible());
    dialog.Button2Click();
    QVERIFY(!dialog.isVisible());
}

// An empty names list stands for a cancelled dialog, so no row here can expect a validated filter
// that finds no card.
void TestPickLists::keyboardFromTheBox_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("names"); // empty when the dialog is cancelled
    QTest::newRow("profession, Enter")
        << "profession"
        << "Architecte" << int(Qt::Key_Return) << QStringList{"DAVID"};
    QTest::newRow("nationalité, Enter") << "nationalité"
                                        << "Belge" << int(Qt::Key_Return) << QStringList{"BRUN"};
    QTest::newRow("code, Enter") << "code"
                                 << "86200" << int(Qt::Key_Return)
                                 << QStringList{"AUBERT", "COLIN"};
    // Qt gives the keypad its own code, Key_Enter, apart from Key_Return, so both need a row.
    QTest::newRow("code, keypad Enter") << "code"
                                        << "86110" << int(Qt::Key_Enter) << QStringList{"BRUN"};
    QTest::newRow("médecin, Enter") << "médecin"
                                    << "MARTIN" << int(Qt::Key_Return) << QStringList{"AUBERT"};
    QTest::newRow("ville, Enter") << "ville"
                                  << "LOUDUN" << int(Qt::Key_Return)
                                  << QStringList{"AUBERT", "COLIN"};
    QTest::newRow("code, Escape") << "code"
                                  << "86200" << int(Qt::Key_Escape) << QStringList();
    QTest::newRow("ville, Escape") << "ville"
                                   << "LOUDUN" << int(Qt::Key_Escape) << QStringList();
}

// Opened from the menu, the dialog takes what the user types at once, and a key validates or
// cancels it; at every opening, wherever the focus was left the time before.
void TestPickLists::keyboardFromTheBox() {
    QFETCH(QString, which);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QStringList, names);
    Fixture f;
    f.open(practice);
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    const QString patients = f.table.filter();
    auto dialog = makeDialog(which, f);

    // The second round opens the same dialog object after its focus was left on "Annuler", which
    // shows that each opening puts the focus back in the box.
    for (int opening = 1; opening <= 2; ++opening) {
        QWidget* focused = nullptr;
        const int result = testing::runModal(*dialog, [&] {
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog.get()))
                return;
            // The focused widget is noted and checked after the dialog has closed. The keys are
            // sent to it and not to the box by name, as they would be for a user.
            focused = QApplication::focusWidget();
            if (focused != dialog->box())
                return;
            testing::typeText(focused, typed);
            QTest::keyClick(focused, Qt::Key(key));
        });
        QCOMPARE(focused, dialog->box());
        if (names.isEmpty()) {
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(f.table.filter(), patients);
        } else {
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(f.table.filter(), expr(dialog->field(), typed));
            QCOMPARE(f.visible(CardField::NOMADRESS), names);
        }
        QVERIFY(f.errors().isEmpty());
        // The next opening comes after the focus was left on a button.
        dialog->show();
        dialog->annulerButton()->setFocus();
        dialog->hide();
        // Puts the category filter back, because the second opening compares with it again when
        // the dialog is cancelled.
        f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    }
    // Two validations of the same text leave a single entry, and two cancelled openings leave
    // none.
    if (which == QLatin1String("code") || which == QStringLiteral("médecin") ||
        which == QLatin1String("ville"))
        QCOMPARE(storedHistory(f.iniPath(), keyOf(which)),
                 names.isEmpty() ? QStringList() : QStringList{typed});
}

// Return in the box validates, but on a focused button it must press that button: on "Annuler" it
// cancels even though a code has been typed.
void TestPickLists::enterOnAFocusedButtonPressesIt() {
    Fixture f;
    f.open(practice);
    f.table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    const QString patients = f.table.filter();
    TCodeBisForm dialog(f.table, f.seams);
    const int cancelled = testing::runModal(dialog, [&] {
        testing::typeText(dialog.box(), QStringLiteral("86200"));
        dialog.annulerButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.annulerButton(), Qt::Key_Return);
    });
    QCOMPARE(cancelled, int(QDialog::Rejected));
    QCOMPARE(f.table.filter(), patients);
    // The same dialog again: the cancelled 86200 must be gone from the box, or the five-digit
    // limit would keep 86110 out.
    const int validated = testing::runModal(dialog, [&] {
        testing::typeText(dialog.box(), QStringLiteral("86110"));
        dialog.validerButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.validerButton(), Qt::Key_Return);
    });
    QCOMPARE(validated, int(QDialog::Accepted));
    QCOMPARE(f.table.filter(), expr(CardField::CODEADRESS, QStringLiteral("86110")));
}

VORANDEL_TEST_MAIN(TestPickLists)
#include "test_pick_lists.moc"
