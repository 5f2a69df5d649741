/*
 * Drives the real main window over a small card table on disk and checks what a user would meet:
 * lists, labels, message boxes and written files. A Harness writes the table, builds the window on
 * the fixture's table and seams, then creates and shows it. Tests act through menu captions, tabs,
 * tool buttons or direct handler calls. Answers to questions must be queued in the scripted
 * prompts before the action that asks them; the texts shown are read back afterwards. A new
 * harness for each window keeps one test's changes away from the next.
 */
#include "app/app_windows.h"
#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"
#include "dbase/table.h"
#include "platform/application.h"
#include "platform/scripted_prompts.h"
#include "platform/window_placement.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include <unistd.h>

using namespace vorandel;
using platform::ScriptedPrompts;
using testing::Card;

namespace {

// Kept without a final full stop; the message box at start shows it with one, so
// startsWithoutTable appends it.
const QString closedText =
    QString::fromUtf8("Impossible d'effectuer cette opération sur un ensemble de données fermé");

// Fifteen cards, out of name order on purpose so that the sorted lists prove the index is used. By
// category: eight Patients, three Médecins, one each in Infirmières, Pharmaciens and Délégués, and
// ZOLA, whose category differs from "Patients" only by case. Row numbers and counts throughout the
// tests rest on this set, so a card added here shifts them.
QList<Card> practice() {
    QList<Card> cards = {
        testing::card("MOREAU", "Paul", "Patients", "Monsieur", "Marié(e)", "Régime 100 %"),
        testing::card("ARNAUD", "Jean", "Patients", "Monsieur", "Célibataire", ""),
        testing::card("PETIT", "Julie", "Patients", "Madame", "Marié(e)",
                      "Mutuelle Complémentaire"),
        testing::card("DUBOIS", "Pierre", "Patients", "Monsieur", "Veuf(ve)", ""),
        testing::card("GARNIER", "Luc", "Patients", "Monsieur", "Célibataire", ""),
        testing::card("LEROY", "Anne", "Patients", "Mademoiselle", "", ""),
        testing::card("BLANC", "Marie", "Patients", "Madame", "Divorcé(e)", ""),
        testing::card("ROUX", "Marc", "Patients", "Monsieur", "", ""),
        testing::card("MERCIER", "Hélène", "Médecins", "Madame", "", ""),
        testing::card("CARON", "Louis", "Médecins", "Monsieur", "Célibataire", ""),
        testing::card("FAURE", "Alain", "Médecins", "Monsieur", "", ""),
        testing::card("NOEL", "Claire", "Infirmières", "Madame", "", ""),
        testing::card("HENRY", "Denis", "Pharmaciens", "Monsieur", "", ""),
        testing::card("LUCAS", "Eric", "Délégués", "Monsieur", "", ""),
        testing::card("ZOLA", "Rémi", "patients", "Monsieur", "", ""), // on no tab: case differs
    };
    return cards;
}

// A dialog that records being shown instead of blocking.
class StubDialog : public QDialog {
public:
    // Counts calls of exec() only. No event loop is started and the dialog never becomes visible,
    // so a menu command that opens it returns at once as if accepted.
    int shown = 0;
    int exec() override {
        ++shown;
        return QDialog::Accepted;
    }
};

// The main window on the shared fixture's data folder and seams.
class Harness : public testing::Fixture {
public:
    // The table has to be on disk before FormCreate(), which reports an error when the file is
    // missing. With withTable false nothing is written, path stays empty, and the start then runs
    // through its error route.
    explicit Harness(const QList<Card>& cards, bool withTable = true) {
        if (withTable)
            path = testing::makeCardTable(dir.path(), cards);
        window = std::make_unique<TForm3>(table, seams);
        // The window gets the address of the set, so dialogs filled in after this call, even after
        // construction as in annexesShowTheReferenceWindows, are still found.
        window->setWindows(&windows);
        windows.cityPick = &cityPick;
        windows.professionPick = &professionPick;
        window->FormCreate();
        window->show();
    }

    // The cast is unchecked: it holds only while the process's application object really is a
    // platform::Application.
    static platform::Application* app() {
        return static_cast<platform::Application*>(QCoreApplication::instance());
    }
    // Reads the filtered list by row number, in the table's own order, without calling any of the
    // moves that change the current card.
    QStringList names() const {
        QStringList out;
        for (int row = 0; row < table.count(); ++row)
            out << table.valueAt(row, CardField::NOMADRESS);
        return out;
    }
    // The empty list is handled first, so that no field is read when there is no current card; a
    // comparison with a real name then simply fails.
    QString current() const {
        return table.isEmpty() ? QString() : table.fieldValue(CardField::NOMADRESS);
    }
    // Goes through the tab widget's change signal, as a click would. Asking for the tab that is
    // already current emits nothing, so the category routine does not run; selectCategory() is the
    // way to run it regardless.
    void clickTab(int tab) { window->pageControl()->setCurrentIndex(tab); }
    // The caption must match the action's exactly, leading and trailing spaces included.
    void trigger(const char* caption) {
        QAction* a = window->action(QString::fromUtf8(caption));
        // A failed check leaves this helper only: the failure is recorded, but the calling test
        // goes on to its next line.
        QVERIFY2(a, caption);
        a->trigger();
    }

    QString path;
    AppWindows windows;
    StubDialog cityPick;
    StubDialog professionPick;
    // Declared last so that it is destroyed first, while the dialogs and the window set it points
    // to still exist. The table and seams belong to the base class and outlive it too.
    std::unique_ptr<TForm3> window;
};

} // namespace

// Qt Test runs the private slots in the order declared, and calls a slot named with _data just
// before its test to supply the rows. Tests needing a window make their own, so they can be
// reordered or run singly.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnFirstPatient();
    void startsWithoutTable();
    void readOnlyMemoFileIsSaidAtStart();
    void tabs_data();
    void tabs();
    void doctorsTabKeepsPosition();
    void navigationStopsAtTheEnds();
    void forwardFiveWithThreeLeft();
    void fixedSelectionReplacesTheOneBefore();
    void resetListsEveryCategory();
    void pickListsOnlyOnPatients();
    void annexesShowTheReferenceWindows();
    void deleteAsksThenMarks();
    void deleteOnEmptyList();
    void gridDeleteKey();
    void backup_data();
    void backup();
    void backupCancelled();
    void emptyOnDiversEmptiesEveryTab();
    void refreshSeesAnotherWriter();
    void count_data();
    void count();
    void quitAnsweredNo();
    void closePostsPendingEdit();
    void functionKeys();
    void keyOfTwoItemsRunsTheFirst();
    void help();
    void exportCommandsAreWired();
    void opensCentredOnTheScreen();
    void centredOn_data();
    void centredOn();
    void toolButtonsAre22By22();
    void boxesCarryTheCaptionOfTheirKind();
};

// The list is in name order, so ARNAUD comes up first although MOREAU is the first card written.
// No box may appear during a normal start.
void MainWindowTest::startsOnFirstPatient() {
    Harness h(practice());
    QCOMPARE(h.window->activeTab(), 0);
    QCOMPARE(h.current(), QString("ARNAUD"));
    QCOMPARE(h.window->Edit13(), QString("ARNAUD Jean"));
    QCOMPARE(h.window->EditListe(), QString("patients"));
    QCOMPARE(h.window->EditDocteur(), QString());
    QCOMPARE(h.window->statusMessage(), QString());
    QCOMPARE(h.window->windowTitle(), QString("VORANDEL ( Version 2.0 )"));
    QVERIFY(h.prompts.texts().isEmpty());
}

void MainWindowTest::readOnlyMemoFileIsSaidAtStart() {
    // Root can write to a file whatever its permission bits say, so the read-only state could not
    // be produced.
    if (geteuid() == 0)
        QSKIP("permissions do not hold for root");
    QTemporaryDir dir;
    testing::makeCardTable(dir.path(), practice());
    QVERIFY(QFile::setPermissions(dir.filePath("vorandel.dbt"), QFile::ReadOwner));
    // A bare fixture is used because the harness would write its own writable table and start the
    // window at once. QFile::copy carries the permissions along, so the memo file is read-only in
    // the fixture's folder as well.
    testing::Fixture f;
    for (const char* ext : {"dbf", "dbt", "mdx"})
        QVERIFY(QFile::copy(dir.filePath(QString("vorandel.") + ext),
                            f.dir.filePath(QString("vorandel.") + ext)));
    TForm3 window(f.table, f.seams);
    // The window is never shown here, so the single notice must come from creation itself.
    window.FormCreate();
    const QStringList notes = f.prompts.texts(ScriptedPrompts::Kind::Inform);
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains("vorandel.dbt") && notes.first().contains("lecture seule"),
             qPrintable(notes.first()));
    QVERIFY(f.errors().isEmpty());
    QCOMPARE(f.table.count(), 8); // browsing goes on
}

void MainWindowTest::startsWithoutTable() {
    Harness h({}, false);
    // The engine's error at creation, then the closed-table error of the show routine.
    const QStringList errors = h.prompts.texts(ScriptedPrompts::Kind::Error);
    // The order matters: the first error names the missing file, the second comes from showing the
    // window on a closed table. Neither may stop the window from appearing.
    QCOMPARE(errors.size(), 2);
    QVERIFY(errors.at(0).contains("vorandel.dbf"));
    QCOMPARE(errors.at(1), closedText + ".");
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.window->Edit13(), QString(" "));
    // Called directly, the handler lets its exception out to the caller. Only when the event loop
    // delivers the click is the error turned into a box, as boxesCarryTheCaptionOfTheirKind
    // checks.
    QVERIFY_THROWS_EXCEPTION(Error, h.window->Dernier1Click());
}

// One row for each of the twelve tabs. Names are listed in index order, and ZOLA is missing from
// Patients because the category comparison respects case. Tabs without cards are included to check
// the empty display.
void MainWindowTest::tabs_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Patients") << 0 << "patients"
                              << "" << QStringList{"ARNAUD", "BLANC",  "DUBOIS", "GARNIER",
                                                   "LEROY",  "MOREAU", "PETIT",  "ROUX"};
    QTest::newRow("Médecins") << 1 << QString::fromUtf8("médecins") << "Docteur"
                              << QStringList{"CARON", "FAURE", "MERCIER"};
    QTest::newRow("Infirmières") << 2 << QString::fromUtf8("infirmières") << ""
                                 << QStringList{"NOEL"};
    QTest::newRow("Pharmaciens") << 3 << "pharmaciens"
                                 << "" << QStringList{"HENRY"};
    QTest::newRow("Biologistes") << 4 << "biologistes"
                                 << "" << QStringList{};
    QTest::newRow("Dentistes") << 5 << "dentistes"
                               << "" << QStringList{};
    QTest::newRow("Masseurs") << 6 << "masseurs"
                              << "" << QStringList{};
    QTest::newRow("Accoucheurs") << 7 << "accoucheurs"
                                 << "" << QStringList{};
    QTest::newRow("Professionnels") << 8 << "professionnels"
                                    << "" << QStringList{};
    QTest::newRow("Ambulanciers") << 9 << "ambulanciers"
                                  << "" << QStringList{};
    QTest::newRow("Délégués") << 10 << QString::fromUtf8("délégués") << "" << QStringList{"LUCAS"};
    QTest::newRow("Divers") << 11 << "divers"
                            << "" << QStringList{};
}

void MainWindowTest::tabs() {
    QFETCH(int, tab);
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(QStringList, names);
    Harness h(practice());
    // Leaves the first card, so that finding the first one again after the change of tab is not
    // just the starting position.
    h.table.last();
    // The tab under test must not be the current one, or clickTab() would emit no signal. Row 0
    // therefore comes from tab 1, and the others come from tab 0.
    h.window->selectCategory(tab == 0 ? 1 : 0); // come from another tab
    h.clickTab(tab);
    QCOMPARE(h.names(), names);
    QCOMPARE(h.window->EditListe(), label);
    QCOMPARE(h.window->EditDocteur(), title);
    // The whole filter is compared, not just its result: the category test stands alone, for
    // instance TYPEADRESS ='Patients' on tab 0.
    QCOMPARE(h.table.filter(), QString("TYPEADRESS ='%1'").arg(h.window->activeCategory()));
    if (names.isEmpty())
        QCOMPARE(h.window->Edit13(), QString(" "));
    else if (tab != 1)
        QCOMPARE(h.current(), names.first());
    // The tab's grid shows the list, its current row on the current card.
    QTableView* grid = h.window->grid(tab);
    QCOMPARE(grid->model()->rowCount(), names.size());
    QCOMPARE(grid->currentIndex().row(), h.table.currentRow());
}

// Entering tab 1 keeps the place in the alphabet: from GARNIER, the doctors CARON and FAURE are
// passed over and MERCIER is next. When no doctor follows, the nearest one before is taken.
void MainWindowTest::doctorsTabKeepsPosition() {
    Harness h(practice());
    h.table.moveToRow(3); // GARNIER
    QCOMPARE(h.current(), QString("GARNIER"));
    h.clickTab(1);
    QCOMPARE(h.current(), QString("MERCIER")); // the next doctor after GARNIER
    // Moves to CARON. The patients' tab then shows ARNAUD and not DUBOIS, the next patient after
    // CARON, so only the way into the doctors' tab keeps the position.
    h.window->Premier1Click();
    h.clickTab(0);
    QCOMPARE(h.current(), QString("ARNAUD"));
    h.window->Dernier1Click(); // ROUX: no doctor after it, the nearest before
    h.clickTab(1);
    QCOMPARE(h.current(), QString("MERCIER"));
    QCOMPARE(h.window->Edit13(), QString::fromUtf8("MERCIER Hélène"));
}

// Moving past either end leaves the card where it is, without an error and without wrapping round.
// The eight patients occupy rows 0 to 7, hence the last grid row of 7.
void MainWindowTest::navigationStopsAtTheEnds() {
    Harness h(practice());
    h.window->Prcdent1Click();
    QCOMPARE(h.current(), QString("ARNAUD"));
    h.window->Reculer1Click();
    QCOMPARE(h.current(), QString("ARNAUD"));
    h.window->Suivant1Click();
    QCOMPARE(h.window->Edit13(), QString("BLANC Marie"));
    h.window->Dernier1Click();
    QCOMPARE(h.current(), QString("ROUX"));
    h.window->Suivant1Click();
    QCOMPARE(h.current(), QString("ROUX"));
    QCOMPARE(h.window->grid(0)->currentIndex().row(), 7);
    h.window->Premier1Click();
    QCOMPARE(h.current(), QString("ARNAUD"));
}

void MainWindowTest::forwardFiveWithThreeLeft() {
    Harness h(practice());
    // Row 4 plus five would be row 9, but the list ends at row 7, so the move stops on ROUX. Going
    // back five from row 7 gives row 2, DUBOIS, which shows that the backward step is counted from
    // the card reached.
    h.table.moveToRow(4); // LEROY: three cards after it
    h.window->Avancer1Click();
    QCOMPARE(h.current(), QString("ROUX"));
    h.window->Reculer1Click();
    QCOMPARE(h.current(), QString("DUBOIS"));
}

// A fixed selection drops the category filter as well as any earlier selection: started on the
// doctors' tab, " Madame" also lists patients and a nurse. The tab and its title stay as they
// were, so they no longer describe the list until the filter is removed.
void MainWindowTest::fixedSelectionReplacesTheOneBefore() {
    Harness h(practice());
    h.clickTab(1);
    h.trigger(" Madame");
    QCOMPARE(h.names(), (QStringList{"BLANC", "MERCIER", "NOEL", "PETIT"}));
    QCOMPARE(h.window->EditDocteur(), QString("Docteur"));
    QCOMPARE(h.window->activeTab(), 1);
    h.trigger(" Monsieur           ");
    h.trigger(" Célibataire             ");
    // Only the last choice is in the filter. Had it been joined to " Monsieur" or to the category,
    // the text would hold more than one condition.
    QCOMPARE(h.table.filter(), QString::fromUtf8("SITUATION ='Célibataire'"));
    QCOMPARE(h.names(), (QStringList{"ARNAUD", "CARON", "GARNIER"}));
    h.trigger(" Régime 100 % ");
    QCOMPARE(h.names(), QStringList{"MOREAU"});
    h.trigger(" Absence de couverture");
    QCOMPARE(h.names(), QStringList{});
    // Removing the filter returns to the active tab's category, here the three doctors, and not to
    // the whole table.
    h.trigger(" Supprimer le filtre             ");
    QCOMPARE(h.names(), (QStringList{"CARON", "FAURE", "MERCIER"}));
}

void MainWindowTest::resetListsEveryCategory() {
    Harness h(practice());
    h.window->selectCategory(3);
    // Puts a count in the status line so that the test can see the reset leave it alone.
    h.window->Compterlatable1Click();
    const QString status = h.window->statusMessage();
    h.trigger(" Réinitialiser la table                       ");
    // Fifteen names, where the tabs together list only fourteen: ZOLA is reachable only with the
    // filter off.
    QCOMPARE(h.names().size(), practice().size()); // the card on no tab too
    QCOMPARE(h.current(), QString("ARNAUD"));
    QCOMPARE(h.window->EditListe(), QString("pharmaciens"));
    QCOMPARE(h.window->statusMessage(), status);
    h.clickTab(3); // the active tab: no change
    QCOMPARE(h.names().size(), practice().size());
    // Unlike the menu command with the similar caption, this button runs the category routine
    // again, which brings the list back to the active tab alone.
    h.window->toolButton(12)->trigger(); // " Réinitialiser "
    QCOMPARE(h.names(), QStringList{"HENRY"});
}

void MainWindowTest::pickListsOnlyOnPatients() {
    Harness h(practice());
    h.trigger(" Ville");
    QCOMPARE(h.cityPick.shown, 1);
    h.clickTab(2);
    // Taken after the change of tab, so that the comparison at the end shows the refused commands
    // touched nothing, the filter included.
    const QString filter = h.table.filter();
    h.trigger(" Ville");
    h.trigger(" Profession   ");
    h.trigger(" Médecin "); // not built into this harness: nothing either way
    QCOMPARE(h.cityPick.shown, 1);
    QCOMPARE(h.professionPick.shown, 0);
    QCOMPARE(h.table.filter(), filter);
}

void MainWindowTest::annexesShowTheReferenceWindows() {
    Harness h(practice());
    StubDialog shown[6];
    // Pointers to members let one loop fill the set. Entry i here, shown[i] and captions[i] must
    // stay in the same order, since the index alone pairs them.
    QDialog* AppWindows::*const members[6] = {&AppWindows::departements, &AppWindows::regions,
                                              &AppWindows::pays,         &AppWindows::telephones,
                                              &AppWindows::scolaires,    &AppWindows::fuseaux};
    for (int i = 0; i < 6; ++i)
        h.windows.*members[i] = &shown[i];
    const char* const captions[6] = {
        " Départements    ",   " Régions",         " Pays", " Zones téléphoniques     ",
        " Zones scolaires   ", " Fuseaux horaires"};
    for (int i = 0; i < 6; ++i) {
        h.trigger(captions[i]);
        // Checks all six after each command, so a caption wired to the wrong window is caught.
        // After " Pays" (i = 2), dialogs 0 to 2 have been shown once and 3 to 5 not at all.
        for (int j = 0; j < 6; ++j)
            QCOMPARE(shown[j].shown, j <= i ? 1 : 0);
    }
    h.clickTab(3); // on any tab
    h.trigger(" Pays");
    QCOMPARE(shown[2].shown, 2);
}

void MainWindowTest::deleteAsksThenMarks() {
    Harness h(practice());
    // Deleting only marks the record: it leaves every list, even the unfiltered one, while the
    // number of records in the file stays the same. Compare emptyOnDiversEmptiesEveryTab, where
    // the count drops to zero.
    const auto physical = h.table.physicalRecordCount();
    h.prompts.answer(false);
    h.trigger(" Supprimer");
    QCOMPARE(h.names().size(), 8);
    h.prompts.answer(true);
    h.trigger(" Supprimer");
    QCOMPARE(h.prompts.texts().last(),
             QString("Voulez-vous supprimer cet enregistrement ?") + QString(9, ' '));
    QVERIFY(!h.names().contains("ARNAUD"));
    QCOMPARE(h.table.physicalRecordCount(), physical);
    h.trigger(" Réinitialiser la table                       ");
    QVERIFY(!h.names().contains("ARNAUD"));
}

void MainWindowTest::deleteOnEmptyList() {
    Harness h(practice());
    h.window->selectCategory(11);
    h.prompts.answer(true);
    // Written out in place of QVERIFY_THROWS_EXCEPTION because the text of the error is compared
    // too, not just its type.
    try {
        h.window->Supprimer1Click();
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QString::fromUtf8(
                     "Impossible d'effectuer cette opération sur un ensemble de données vide"));
    }
}

// Deletion from the grid has its own, shorter question, and on an empty list it does nothing,
// whereas Supprimer1Click raises an error there.
void MainWindowTest::gridDeleteKey() {
    Harness h(practice());
    QTableView* grid = h.window->grid(0);
    grid->setFocus();
    h.prompts.answer(false);
    h.window->deleteFromGrid();
    QCOMPARE(h.prompts.texts().last(), QString("Supprimer l'enregistrement ?"));
    QCOMPARE(h.names().size(), 8);
    h.prompts.answer(true);
    h.window->deleteFromGrid();
    QCOMPARE(h.names().size(), 7);
    h.window->selectCategory(11);
    // Forgets the earlier questions, so that an empty record afterwards means none was asked on
    // the empty list.
    h.prompts.clear();
    h.window->deleteFromGrid(); // nothing shown: no question asked
    QVERIFY(h.prompts.texts().isEmpty());
}

void MainWindowTest::backup_data() {
    QTest::addColumn<bool>("trailingSeparator");
    QTest::newRow("plain folder") << false;
    QTest::newRow("folder ending with a separator") << true;
}

void MainWindowTest::backup() {
    QFETCH(bool, trailingSeparator);
    Harness h(practice());
    QTemporaryDir target;
    // A file already in the target folder must be replaced, not kept or reported. QFile::copy by
    // itself refuses to overwrite.
    QFile old(target.filePath("Vorandel.dbf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old copy");
    old.close();
    const QString chosen = target.path() + (trailingSeparator ? "/" : "");
    h.folders.answer = chosen;
    h.trigger(" Sauvegarder le fichier             ");
    QCOMPARE(h.folders.lastTitle, QString("Choisissez le dossier de sauvegarde"));
    // The copies take a capital V while the sources have a small one. Contents are compared byte
    // for byte, with the table still open in the window.
    for (const char* ext : {"dbf", "dbt", "mdx"}) {
        QFile copy(target.filePath(QString("Vorandel.") + ext));
        QFile source(h.dir.filePath(QString("vorandel.") + ext));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), source.readAll());
    }
    // The folder appears in the message exactly as chosen, so a trailing separator is kept there:
    // "/x/" is followed directly by the ten spaces.
    QCOMPARE(h.prompts.texts(ScriptedPrompts::Kind::Inform),
             QStringList{QString::fromUtf8("Le fichier Vorandel a été copié sur ") + chosen +
                         QString(10, ' ')});
    // Exactly the three copies: the old file was replaced and nothing else was left in the folder.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 3);
}

void MainWindowTest::backupCancelled() {
    Harness h(practice());
    // An answer without a value stands for the user cancelling the folder choice; the command then
    // ends with no message at all.
    h.folders.answer.reset();
    h.trigger(" Sauvegarder le fichier             ");
    QVERIFY(h.prompts.texts().isEmpty());
}

void MainWindowTest::emptyOnDiversEmptiesEveryTab() {
    Harness h(practice());
    // Divers lists no card, which is the point: the command works on the whole file, not on the
    // list in view.
    h.window->selectCategory(11);
    h.prompts.answer(false);
    h.trigger(" Vider le fichier");
    // Removes the filter to prove that after a "no" all fifteen cards are still there.
    h.trigger(" Réinitialiser la table                       ");
    QCOMPARE(h.names().size(), practice().size());
    h.window->selectCategory(11);
    h.prompts.answer(true);
    h.trigger(" Vider le fichier");
    QCOMPARE(h.prompts.texts().last(),
             QString("Effacer le contenu du fichier Vorandel ?") + QString(9, ' '));
    QCOMPARE(h.window->Edit13(), QString(" "));
    QCOMPARE(h.window->EditListe(), QString("divers"));
    for (int tab = 0; tab < 12; ++tab) {
        h.clickTab(tab);
        QCOMPARE(h.names(), QStringList{});
    }
    // The records are really gone from the file, not just marked as deleted.
    QCOMPARE(h.table.physicalRecordCount(), 0u);
}

void MainWindowTest::refreshSeesAnotherWriter() {
    Harness h(practice());
    // Writes to the file by its path, behind the back of the table the window has open. The new
    // card sorts before ARNAUD and must turn up in the list after the refresh.
    testing::appendCard(h.path, testing::card("AAMAR", "Nadia"));
    h.prompts.answer(false);
    h.trigger(" Rafraîchir la table ");
    QCOMPARE(h.prompts.texts().last(),
             QString::fromUtf8("Rafraîchir le contenu de la table ?") + QString(17, ' '));
    h.prompts.answer(true);
    h.trigger(" Rafraîchir la table ");
    QVERIFY(h.names().contains("AAMAR"));
}

void MainWindowTest::count_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("message");
    // The word stays in the plural whatever the number, so one card gives "1 enregistrements".
    QTest::newRow("empty list") << 11 << "0 enregistrements";
    QTest::newRow("one card") << 2 << "1 enregistrements";
    QTest::newRow("eight cards") << 0 << "8 enregistrements";
}

void MainWindowTest::count() {
    QFETCH(int, tab);
    QFETCH(QString, message);
    Harness h(practice());
    h.window->selectCategory(tab);
    // Moves away from the first card, because counting must bring the list back to row 0. The
    // empty row also shows that moving and counting on an empty but open list raise no error.
    h.window->Dernier1Click();
    h.trigger(" Compter la table");
    QCOMPARE(h.window->statusMessage(), message);
    if (!h.table.isEmpty())
        QCOMPARE(h.table.currentRow(), 0);
    h.window->Suivant1Click(); // the count stays until the category routine runs
    QCOMPARE(h.window->statusMessage(), message);
    h.window->selectCategory(tab);
    QCOMPARE(h.window->statusMessage(), QString());
}

void MainWindowTest::quitAnsweredNo() {
    Harness h(practice());
    // Moves off the first card, so that a refused exit which had reloaded the table would show as
    // a jump back to ARNAUD.
    h.window->Suivant1Click();
    h.prompts.answer(false);
    h.trigger(" Quitter");
    QCOMPARE(h.prompts.texts().last(),
             QString("Voulez-vous vraiment quitter le programme ?") + QString(9, ' '));
    QVERIFY(h.window->isVisible());
    QVERIFY(h.table.isOpen());
    QCOMPARE(h.current(), QString("BLANC"));
}

// Closing the window with a card half edited must save it without a question. The result is read
// from the files by a separate table object, so it cannot come from the window's memory.
void MainWindowTest::closePostsPendingEdit() {
    QString path;
    QTemporaryDir keep;
    {
        Harness h(practice());
        h.table.edit();
        h.table.setFieldValue(CardField::PRENADRESS, "Jean-Marc");
        QVERIFY(h.window->close());
        QVERIFY(!h.table.isOpen());
        QVERIFY(h.prompts.texts().isEmpty());
        // The fixture's folder goes away with the harness at the end of this block, so the files
        // are copied out first. The table is already closed here, which means that everything has
        // been written.
        for (const char* ext : {"dbf", "dbt", "mdx"})
            QVERIFY(QFile::copy(h.dir.filePath(QString("vorandel.") + ext),
                                keep.filePath(QString("vorandel.") + ext)));
    }
    dbase::Table t;
    t.open(keep.filePath("vorandel.dbf").toStdString(), vorandel::cardIndexTag);
    // Filtering on the name leaves ARNAUD as the record that value() reads, whatever its place in
    // the index.
    t.setFilter("NOMADRESS ='ARNAUD'");
    t.setFiltered(true);
    QCOMPARE(QString::fromStdString(t.value("PRENADRESS")), QString("Jean-Marc"));
}

void MainWindowTest::functionKeys() {
    Harness h(practice());
    h.window->activateWindow();
    // Shortcuts are delivered only in an active window; without this wait the key presses could be
    // lost.
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    h.window->Dernier1Click();
    QTest::keyClick(h.window->grid(0), Qt::Key_F1);
    QCOMPARE(h.current(), QString("ARNAUD"));
    QTest::keyClick(h.window->grid(0), Qt::Key_F3);
    QCOMPARE(h.current(), QString("BLANC"));
    // Ctrl+Suppr asks in the grid; Ctrl+C reaches the copy command, not the grid's own copy.
    h.prompts.answer(false);
    QTest::keyClick(h.window->grid(0), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(h.prompts.texts().last(), QString("Supprimer l'enregistrement ?"));
    h.prompts.answer(false);
    QTest::keyClick(h.window->grid(0), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(h.prompts.texts().last().startsWith("Copier la table"));
    // Both queued answers have been used, so each key asked exactly one question.
    QCOMPARE(h.prompts.pendingAnswers(), 0);
    // Alt+F4 must pick the fourth tab (index 3) and not close the window, hence the check that it
    // is still visible.
    QTest::keyClick(h.window->grid(0), Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(h.window->activeTab(), 3);
    QCOMPARE(h.names(), QStringList{"HENRY"});
    QVERIFY(h.window->isVisible());
}

// Qt treats a key held by two enabled actions as ambiguous and triggers neither. So one action
// owns the shortcut, and the other only shows it as text after a tab character.
void MainWindowTest::keyOfTwoItemsRunsTheFirst() {
    Harness h(practice());
    // " Compter la table" shows the backup's key; the key itself runs the backup.
    QAction* count = h.window->action(" Compter la table");
    QAction* backup = h.window->action(" Sauvegarder le fichier             ");
    QVERIFY(count->shortcut().isEmpty());
    QVERIFY(count->text().endsWith("\tCtrl+D"));
    QCOMPARE(backup->shortcut(), QKeySequence("Ctrl+D"));
    // The pop-up's items show the keys the menu bar carries.
    const QList<QAction*> popup = h.window->popupMenu()->actions();
    QVERIFY(popup.first()->text().startsWith(" Premier \t"));
    QVERIFY(popup.first()->shortcut().isEmpty());
    QCOMPARE(h.window->action(" Premier")->shortcut(), QKeySequence(Qt::Key_F1));
}

void MainWindowTest::help() {
    Harness h(practice());
    // The fixture starts without a help page, and the command must raise an error instead of
    // opening an address that leads nowhere.
    QVERIFY_THROWS_EXCEPTION(Error, h.window->Index1Click());
    QFile page(h.seams.data.helpFile());
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    h.window->Index1Click();
    QCOMPARE(h.urls.opened.size(), 1);
    // The fragment picks the place within the page; the page itself must be opened as a local
    // file.
    QCOMPARE(h.urls.opened.first().fragment(), QString("1"));
    QVERIFY(h.urls.opened.first().isLocalFile());
}

void MainWindowTest::exportCommandsAreWired() {
    Harness h(practice());
    h.window->selectCategory(1);
    h.trigger(" Format DOC");
    // The file is named after the active tab's category and lands in the data folder.
    QFile doc(h.dir.filePath(QString::fromUtf8("Médecins.doc")));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    QCOMPARE(doc.readAll().count("\r\n"), 4); // the header line and three doctors
    QCOMPARE(h.prompts.texts(ScriptedPrompts::Kind::Inform).size(), 1);
    h.prompts.answer(true);
    h.window->toolButton(7)->trigger(); // " Copier "
    QVERIFY(h.clipboard.text().contains("MERCIER"));
}

// The frame is measured, title bar and borders included. Centres may differ by one pixel because
// an odd difference in size cannot be split evenly.
void MainWindowTest::opensCentredOnTheScreen() {
    Harness h(practice());
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QRect area = h.window->screen()->availableGeometry();
    const QRect frame = h.window->frameGeometry();
    QVERIFY2(area.contains(frame), "the window fits on the test screen");
    // A window placed at the corner of the area would mean that it was not centred but merely kept
    // on the screen.
    QVERIFY(frame.topLeft() != area.topLeft());
    QVERIFY(std::abs(frame.center().x() - area.center().x()) <= 1);
    QVERIFY(std::abs(frame.center().y() - area.center().y()) <= 1);
    // A second showing leaves the window where the user put it.
    h.window->hide();
    h.window->move(frame.topLeft() + QPoint(-3, -2));
    h.window->show();
    QCOMPARE(h.window->pos(), frame.topLeft() + QPoint(-3, -2));
}

// Each coordinate is the area's origin plus half the space left over: below the panel, y = 30 +
// (738 - 570) / 2 = 114. Where the window is larger than the area, that half would be negative and
// the origin is used instead, separately for each axis, as the last row shows with x = 10 and y =
// 215.
void MainWindowTest::centredOn_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 1024) << QSize(792, 570) << QPoint(244, 227);
    QTest::newRow("area below a panel")
        << QRect(0, 30, 1024, 738) << QSize(792, 570) << QPoint(116, 114);
    QTest::newRow("second screen")
        << QRect(1280, 0, 1920, 1080) << QSize(792, 570) << QPoint(1844, 255);
    QTest::newRow("screen too small: caption kept on it")
        << QRect(0, 0, 640, 480) << QSize(792, 570) << QPoint(0, 0);
    QTest::newRow("too narrow only")
        << QRect(10, 0, 700, 1000) << QSize(792, 570) << QPoint(10, 215);
}

void MainWindowTest::centredOn() {
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QTEST(vorandel::platform::centredOn(area, size), "topLeft");
}

void MainWindowTest::toolButtonsAre22By22() {
    Harness h(practice());
    auto* bar = h.window->findChild<QToolBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(0, 0, 792, 25));
    // One less than the first possible position, so a button at 0 passes. QRect::right() is the
    // last pixel inside, so a neighbour starting at right + 1 does not overlap.
    int right = -1;
    for (int number = 1; number <= 17; ++number) {
        QAction* action = h.window->toolButton(number);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        QVERIFY(button);
        QVERIFY2(button->isVisible(), qPrintable(action->toolTip())); // none in an overflow menu
        const QRect g = button->geometry();
        QCOMPARE(g.size(), QSize(22, 22));
        // The bar is 25 high and its last row is 24, so a button of 22 may start no lower than 3.
        QVERIFY(g.top() >= 0 && g.bottom() < 25);
        QVERIFY(g.left() > right); // left to right, side by side
        right = g.right();
        QVERIFY(!action->icon().isNull());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QVERIFY(button->autoRaise()); // flat
    }
}

void MainWindowTest::boxesCarryTheCaptionOfTheirKind() {
    Harness h(practice());
    const QString title = QStringLiteral("VORANDEL ( Version 2.0 )");
    h.trigger(" Format TXT         "); // a result
    h.prompts.answer(false);
    h.trigger(" Copier la table"); // a question
    h.prompts.answer(false);
    h.window->deleteFromGrid(); // OK or cancel
    // Closed on purpose, to make the next command fail.
    h.table.close();
    // " Réinitialiser " on the closed table: an error, shown by the event loop's handler.
    QTimer::singleShot(0, h.window->toolButton(12), &QAction::trigger);
    QTRY_COMPARE(h.prompts.shown().size(), 4);

    QCOMPARE(h.prompts.shown().at(0).kind, ScriptedPrompts::Kind::Inform);
    QCOMPARE(h.prompts.shown().at(0).caption, QString("Information"));
    QCOMPARE(h.prompts.shown().at(1).kind, ScriptedPrompts::Kind::Confirm);
    QCOMPARE(h.prompts.shown().at(1).caption, QString("Confirmation"));
    QCOMPARE(h.prompts.shown().at(2).kind, ScriptedPrompts::Kind::OkCancel);
    QCOMPARE(h.prompts.shown().at(2).caption, QString("Confirmation"));
    // An error carries the program's title, unlike the other kinds, whose captions name the kind
    // of box.
    QCOMPARE(h.prompts.shown().at(3).kind, ScriptedPrompts::Kind::Error);
    QCOMPARE(h.prompts.shown().at(3).caption, title);
}

VORANDEL_TEST_MAIN(MainWindowTest)

#include "test_main_window.moc"
