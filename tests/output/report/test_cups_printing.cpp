// End to end through the system's printing: a private cupsd with one default queue whose
// backend keeps each job's PDF as CUPS hands it over. The main window's " Imprimer " on the
// Patients tab and the list report's tool button print there; with no queue left, the same
// commands print nothing and show nothing.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "card_fixture.h"
#include "output/reports/card_reports.h"
#include "pdf_text.h"
#include "platform/application.h"
#include "platform/printer.h"
#include "private_cupsd.h"
#include "test_main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace testing;

namespace {

constexpr int printButton = 6;   // " Imprimer "
constexpr int previewButton = 5; // " Visualiser "

// Points to a local of main, which outlives the test run.
PrivateCupsd* cups = nullptr;
// Left empty when the private server started. Otherwise it holds the reason shown for skipping.
QString cupsProblem;

// Millimetres, compared strictly: 42.0 passes for 41.8, but 42.2 does not.
bool near(double a, double b) {
    return qAbs(a - b) < 0.3;
}

struct Window {
    Window() : printer(nullptr), reports(f.table, f.prompts, printer) {
        QList<Card> cards;
        // Names are padded so that their text order matches their number order; first names are
        // not, hence "NOM01 Prenom1" on the card.
        for (int i = 1; i <= 35; ++i)
            cards << card(QStringLiteral("NOM%1").arg(i, 2, 10, QLatin1Char('0')),
                          QStringLiteral("Prenom%1").arg(i));
        f.open(cards);
        windows.reports = &reports;
        window = std::make_unique<vorandel::TForm3>(f.table, f.seams);
        // The printer is constructed before the main window exists, so it is attached to it only
        // here.
        printer.setParent(window.get());
        window->setWindows(&windows);
        window->FormCreate();
        window->show();
    }
    void button(int number) { window->toolButton(number)->trigger(); }
    // Counts top-level windows other than the main one, so a preview or message box left open
    // shows up as a non-zero result.
    int visibleWindows() const {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() && w != window.get();
        return n;
    }

    // Declaration order matters. The reports are built from the table and the printer, so those
    // come first, and the window, declared last, is destroyed before everything it uses.
    Fixture f;
    vorandel::platform::SystemPrinter printer;
    vorandel::output::CardReports reports;
    vorandel::AppWindows windows;
    std::unique_ptr<vorandel::TForm3> window;
};

} // namespace

// The two tests share one server and depend on their order: the first adds the queue and the
// second removes it. Qt Test runs the slots as declared.
class CupsPrintingTest : public QObject {
    Q_OBJECT
private slots:
    // Skipping here, before the first test, skips the whole class.
    void initTestCase() {
        if (!cupsProblem.isEmpty())
            QSKIP(qPrintable(cupsProblem));
    }
    void printsOnTheDefaultQueue();
    void noQueuePrintsNothing();
};

void CupsPrintingTest::printsOnTheDefaultQueue() {
    QVERIFY(cups->addDefaultQueue(QStringLiteral("Vorandel")));
    Window w;
    w.button(printButton); // the card report of NOM01
    // Checked before the second button is pressed, so that the card's job comes first; below,
    // jobs[0] is read as the card and jobs[1] as the list.
    QCOMPARE(cups->keptJobs(1).size(), 1);
    w.button(previewButton); // the list report, straight to the printer
    const QStringList jobs = cups->keptJobs(2);
    QCOMPARE(jobs.size(), 2);
    QVERIFY(w.f.prompts.shown().isEmpty());
    QCOMPARE(w.visibleWindows(), 0);

    // The print-job name of the two reports.
    for (const QString& job : jobs) {
        // Each kept PDF has a companion with the same base name and the extension .title. The name
        // is copied first because replace alters the string it is called on.
        QFile title(QString(job).replace(QLatin1String(".pdf"), QLatin1String(".title")));
        QVERIFY(title.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(title.readAll()), QString::fromUtf8(" Aperçu avant impression"));
    }

    const PdfDocument card = readPdf(jobs[0]);
    QVERIFY2(card.error.isEmpty(), qPrintable(card.error));
    QCOMPARE(card.pages.size(), 1);
    const PdfPage& c = card.pages[0];
    QVERIFY(near(c.find(QStringLiteral("NOM01 Prenom1")).center().x(), 105));
    QVERIFY(near(c.find(QStringLiteral("NOM01 Prenom1")).top(), 41.8));
    QVERIFY(near(c.find(QStringLiteral("Date")).right(), 56.8));
    QVERIFY(near(c.find(QStringLiteral("Date")).top(), 61.3));
    QVERIFY(near(c.find(QStringLiteral("Patients")).left(), 60.8));
    QVERIFY(near(c.find(QStringLiteral("LOUDUN")).top(), 133.8));

    // 35 cards: 29 on the first page, 6 on the second.
    const PdfDocument list = readPdf(jobs[1]);
    QCOMPARE(list.pages.size(), 2);
    QCOMPARE(list.pages[0].count(QStringLiteral("Liste des patients")), 1);
    QCOMPARE(list.pages[1].count(QStringLiteral("Liste des patients")), 0);
    QVERIFY(near(list.pages[0].find(QStringLiteral("NOM01")).left(), 19.0));
    // 55.3 is the page header, title and column header together, 26.2 + 12.7 + 16.4. The second
    // page has no title, which leaves 42.6.
    QVERIFY(near(list.pages[0].find(QStringLiteral("NOM01")).top(), 10 + 55.3 + 1.1));
    QVERIFY(near(list.pages[1].find(QStringLiteral("NOM30")).top(), 10 + 42.6 + 1.1));
    // Occurrence 5 is the sixth, which belongs to NOM35, the last row of the page.
    QVERIFY(near(list.pages[1].find(QStringLiteral("LOUDUN"), 5).right(), 190.7));
    QCOMPARE(w.f.table.fieldValue(CardField::NOMADRESS), QStringLiteral("NOM35"));
}

void CupsPrintingTest::noQueuePrintsNothing() {
    QVERIFY(cups->removeQueue(QStringLiteral("Vorandel")));
    // Jobs kept from the previous test are still counted, so the check is for no increase rather
    // than for zero.
    const int before = int(cups->keptJobs(0).size());
    Window w;
    w.button(printButton);
    w.button(previewButton);
    // Printing passes through another process, so a stray job gets a second and a half to arrive
    // before the recount.
    QTest::qWait(1500);
    QCOMPARE(int(cups->keptJobs(0).size()), before);
    QVERIFY(w.f.prompts.shown().isEmpty());
    QCOMPARE(w.visibleWindows(), 0);
}

// A hand-written main, because the server must be started before the tests run and stay alive
// until they finish. A startup problem is only recorded here, and initTestCase turns it into a
// skip.
int main(int argc, char** argv) {
    testing::pinTestEnvironment();
    PrivateCupsd scheduler;
    cups = &scheduler;
    cupsProblem = scheduler.startAsTheServer(QStringLiteral(VORANDEL_TEST_DATA) +
                                             QStringLiteral("/cups/keep-backend"));
    return testing::runPinnedTests<CupsPrintingTest>(argc, argv);
}

#include "test_cups_printing.moc"
