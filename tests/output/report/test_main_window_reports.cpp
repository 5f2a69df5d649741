// The main window's report commands, through its menus, pop-up menu and tool buttons.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "report_fixture.h"
#include "test_main.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace testing;
using vorandel::TForm3;
using Kind = vorandel::platform::ScriptedPrinter::Kind;

namespace {

// The tests build a Window over a handful of cards, trigger report commands by caption or tool
// button number, then look at what reached the scripted prompts and the scripted printer. Jobs
// that produce pages are read back as a PdfDocument, so the checks cover the text on paper as well
// as the kind of job. The constants are positions in the window's tabs and tool buttons and have
// to follow any reordering there.
constexpr int medecinsTab = 1;
constexpr int printButton = 6;   // " Imprimer "
constexpr int previewButton = 5; // " Visualiser "
constexpr int analyseButton = 9; // " Analyser "

// The reports and the set of windows are attached before FormCreate runs and the form is shown, so
// start-up code already finds them in place.
struct Window : ReportFixture {
    explicit Window(const QList<Card>& cards) {
        f.open(cards);
        windows.reports = &reports;
        window = std::make_unique<TForm3>(f.table, f.seams);
        window->setWindows(&windows);
        window->FormCreate();
        window->show();
    }
    // Finds the action by its whole caption, blanks included. A failed QVERIFY2 returns from this
    // helper only: the failure is recorded and the calling test carries on with its next line.
    void trigger(const char* caption) {
        QAction* a = window->action(QString::fromUtf8(caption));
        QVERIFY2(a, caption);
        a->trigger();
    }
    void button(int number) {
        QAction* a = window->toolButton(number);
        QVERIFY(a);
        a->trigger();
    }

    // Declared before window, hence destroyed after it: the form was given this object's address.
    vorandel::AppWindows windows;
    std::unique_ptr<TForm3> window;
};

// CARON is the one card that is not a patient, which lets a test tell the lists apart by a single
// name.
QList<Card> practice() {
    QList<Card> cards = patients(4);
    cards << Card{{CardField::NOMADRESS, "CARON"},
                  {CardField::PRENADRESS, "Louis"},
                  {CardField::TYPEADRESS, "Médecins"}};
    return cards;
}

} // namespace

class MainWindowReportsTest : public QObject {
    Q_OBJECT
private slots:
    void cardReportOnlyOnPatients_data();
    void cardReportOnlyOnPatients();
    void listCommandsPrintStraightAway_data();
    void listCommandsPrintStraightAway();
    void listPreviewAsksFirst_data();
    void listPreviewAsksFirst();
    void analyseAsksThenPrints();
    void printerSetup_data();
    void printerSetup();
};

// The menu column also settles the expected job: the menu item gives a preview although its
// caption says Imprimer, while the button prints.
void MainWindowReportsTest::cardReportOnlyOnPatients_data() {
    QTest::addColumn<bool>("menu"); // the menu's preview, or the tool button's print
    QTest::addColumn<int>("tab");
    QTest::newRow("button on Patients") << false << 0;
    QTest::newRow("button on Médecins") << false << medecinsTab;
    QTest::newRow("menu on Patients") << true << 0;
    QTest::newRow("menu on Médecins") << true << medecinsTab;
}

void MainWindowReportsTest::cardReportOnlyOnPatients() {
    QFETCH(bool, menu);
    QFETCH(int, tab);
    Window w(practice());
    w.window->pageControl()->setCurrentIndex(tab);
    // Leaves the first card, so a report that took the first card instead of the current one would
    // fail.
    w.f.table.next(); // NOM02 on Patients
    if (menu)
        w.trigger(" Imprimer la fiche en cours  ");
    else
        w.button(printButton);
    QVERIFY(w.f.prompts.shown().isEmpty());
    // Off the Patients tab both routes are silent: no question and no job.
    if (tab != 0) {
        QVERIFY(w.printer.jobs().isEmpty());
        return;
    }
    const PdfDocument doc = w.onlyJob(menu ? Kind::Preview : Kind::Print);
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(doc.pages[0].count("NOM02 Prenom02"), 1); // the title: the window's full name
    QCOMPARE(doc.pages[0].count("rue02"), 1);
    QCOMPARE(w.current(), QStringLiteral("NOM02"));
}

void MainWindowReportsTest::listCommandsPrintStraightAway_data() {
    QTest::addColumn<bool>("popup");
    QTest::newRow("tool button Visualiser") << false;
    QTest::newRow("pop-up Imprimer la liste") << true;
}

// Both routes run from the tab shown at start and send a real print job, even the button labelled
// Visualiser.
void MainWindowReportsTest::listCommandsPrintStraightAway() {
    QFETCH(bool, popup);
    Window w(practice());
    if (popup)
        w.trigger(" Imprimer la liste");
    else
        w.button(previewButton);
    QVERIFY(w.f.prompts.shown().isEmpty());
    const PdfDocument doc = w.onlyJob(Kind::Print);
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(doc.pages[0].count("Liste des patients"), 1);
    // NOM04, the last of the four patients, proves the list was walked to its end.
    QCOMPARE(doc.pages[0].count("NOM04"), 1);
    QCOMPARE(doc.pages[0].count("CARON"), 0);
    // The walk leaves the last card current, and the window shows it.
    QCOMPARE(w.current(), QStringLiteral("NOM04"));
    // Rows count from 0, so the fourth patient is row 3.
    QCOMPARE(w.window->grid(0)->currentIndex().row(), 3);
}

void MainWindowReportsTest::listPreviewAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void MainWindowReportsTest::listPreviewAsksFirst() {
    QFETCH(bool, yes);
    Window w(practice());
    w.window->pageControl()->setCurrentIndex(medecinsTab);
    // The answer is set before the trigger because the question is asked while the command runs.
    w.f.prompts.answer(yes);
    w.trigger(" Imprimer la liste des fiches   ");
    // Compared exactly, including the 13 blanks that end the question.
    QCOMPARE(w.f.prompts.texts(),
             QStringList{QString::fromUtf8("Voulez-vous imprimer la liste des médecins ?") +
                         QString(13, ' ')});
    if (!yes) {
        QVERIFY(w.printer.jobs().isEmpty());
        return;
    }
    const PdfDocument doc = w.onlyJob(Kind::Preview);
    QCOMPARE(w.printer.jobs()[0].name, QString::fromUtf8(" Aperçu avant impression"));
    QCOMPARE(doc.pages[0].count(QString::fromUtf8("Liste des médecins")), 1);
    QCOMPARE(doc.pages[0].count("CARON"), 1);
}

// Refuses through the button, then accepts through the menu, so both routes are seen to ask.
void MainWindowReportsTest::analyseAsksThenPrints() {
    Window w(practice());
    w.f.prompts.answer(false);
    w.button(analyseButton);
    QVERIFY(w.printer.jobs().isEmpty());
    w.f.prompts.answer(true);
    w.trigger(" Analyser le fichier        ");
    // One question for each trigger; the refused one left no job, so the single job below belongs
    // to the second.
    QCOMPARE(w.f.prompts.texts().size(), 2);
    const PdfDocument doc = w.onlyJob(Kind::Print);
    QCOMPARE(doc.pages[0].count("Structure de la table"), 1);
}

void MainWindowReportsTest::printerSetup_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("Fichier") << QStringLiteral(" Configurer l' impression             ");
    QTest::newRow("pop-up") << QStringLiteral(" Configurer l' impression                  ");
}

void MainWindowReportsTest::printerSetup() {
    QFETCH(QString, caption);
    Window w(practice());
    QAction* item = w.window->action(caption); // the two captions differ in their blanks
    QVERIFY(item);
    item->trigger();
    // Opening the setup is recorded as a job of its own kind, so a count of 1 also rules out any
    // printing.
    QCOMPARE(w.printer.jobs().size(), 1);
    QCOMPARE(w.printer.jobs()[0].kind, Kind::Setup);
    QVERIFY(w.f.prompts.shown().isEmpty());
}

VORANDEL_TEST_MAIN(MainWindowReportsTest)

#include "test_main_window_reports.moc"
