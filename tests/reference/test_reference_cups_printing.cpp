// End to end through the system's printing: a private cupsd with one default queue whose
// backend keeps each job's PDF. "Imprimer" of the départements and of the cities prints there
// as the program does it (the report engine on the system printer seam); with no queue left,
// nothing is printed and nothing is shown.

#include "card_fixture.h"
#include "cities_fixture.h"
#include "private_cupsd.h"
#include "reference_test_support.h"
#include "report_pages.h"

#include "cities/cities_table_file.h"
#include "platform/printer.h"
#include "reference/cities/villes_form.h"
#include "reference/report_engine_connection.h"
#include "reference/string_grid.h"
#include "reference/villes_report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>

using namespace vorandel::reference;
using testing::Fixture;

namespace {

// Points at the scheduler that lives in main(), which sets it before the tests run; the test slots
// use it without a null check.
testing::PrivateCupsd* cups = nullptr;
// Empty when the scheduler started; otherwise the reason, which becomes the skip message.
QString cupsProblem;

int visibleWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible();
    return n;
}

// Member order matters here: the runner and the cities report are built on the printer, the
// départements report on its window and the runner, and the cities window on the table. Each is
// declared after what it uses, so it is also destroyed before it.
struct Windows {
    Windows() : runner(printer), villesReport(printer), departements(f.seams) {
        testing::writeParadox(f.dir.filePath(QStringLiteral("villes.db")), {"VILLE", "CODEPOSTAL"},
                              cities());
        citiesTable = std::make_unique<DeferredCitiesTable>(
            QStringList{f.dir.filePath(QStringLiteral("villes.db"))});
        villes = std::make_unique<TVilleForm>(f.seams, *citiesTable);
        villes->setReport(&villesReport);
    }
    // Serves both as the content of the table and as the rows expected back from the PDF. The
    // number is padded to two digits, so row 7 is "Ville7", "86007" and row 40 is "Ville40",
    // "86040".
    static QList<QStringList> cities() {
        QList<QStringList> rows;
        for (int i = 1; i <= 40; ++i)
            rows << QStringList{QStringLiteral("Ville%1").arg(i),
                                QStringLiteral("860%1").arg(i, 2, 10, QLatin1Char('0'))};
        return rows;
    }

    Fixture f;
    vorandel::platform::SystemPrinter printer;
    EngineReportRunner runner;
    TQuickReportVilles villesReport;
    TDepartementForm departements;
    TQuickReportDepartements departementsReport{departements, runner};
    std::unique_ptr<DeferredCitiesTable> citiesTable;
    std::unique_ptr<TVilleForm> villes;
};

} // namespace

class ReferenceCupsPrintingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A skip in initTestCase skips the whole class, so a machine where the scheduler cannot
        // start reports no failure.
        if (!cupsProblem.isEmpty())
            QSKIP(qPrintable(cupsProblem));
    }
    void printsOnTheDefaultQueue();
    void noQueuePrintsNothing();
};

void ReferenceCupsPrintingTest::printsOnTheDefaultQueue() {
    // Qt Test runs the slots in declaration order, and the next test removes this queue.
    QVERIFY(cups->addDefaultQueue(QStringLiteral("Vorandel")));
    Windows w;
    w.f.prompts.answer(true);
    w.departements.Button3Click();
    // Checked before the second click, so that the départements job is already kept when the
    // cities are printed; the indexes into jobs below count on that order.
    QCOMPARE(cups->keptJobs(1).size(), 1);
    w.f.prompts.answer(true);
    w.villes->Button3Click();
    const QStringList jobs = cups->keptJobs(2);
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(visibleWindows(), 0); // no dialog, no preview
    QCOMPARE(w.f.prompts.texts().size(), 2);
    for (const QString& job : jobs) {
        // The title stands beside the PDF under the same base name, with .title in place of .pdf.
        QFile title(QString(job).replace(QLatin1String(".pdf"), QLatin1String(".title")));
        QVERIFY(title.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(title.readAll()), QString::fromUtf8(" Aperçu avant impression"));
    }

    const testing::PdfDocument departements = testing::readPdf(jobs[0]);
    QCOMPARE(departements.pages.size(), 4);
    const testing::Printed d = testing::printedRows(departements, w.departementsReport.design());
    QVERIFY2(d.faults.isEmpty(), qPrintable(d.faults.join(QLatin1Char('\n'))));
    QCOMPARE(d.rows.size(), 104);
    QCOMPARE(d.rows.first(), (QStringList{"01", "AIN"}));
    QCOMPARE(d.rows.last(), (QStringList{"98800", "NOUVELLE CALEDONIE"}));
    QCOMPARE(w.departements.ReportRow, 1);

    const testing::PdfDocument villes = testing::readPdf(jobs[1]);
    QCOMPARE(villes.pages.size(), 2);
    const testing::Printed v = testing::printedRows(villes, TQuickReportVilles::design());
    QVERIFY2(v.faults.isEmpty(), qPrintable(v.faults.join(QLatin1Char('\n'))));
    QCOMPARE(v.rows, Windows::cities());
    // The first page has 195.2 mm for rows, from 65.3 mm down to the footer at 260.5 mm; 29 rows
    // go there and the other 11 of the 40 follow.
    QCOMPARE(v.perPage, (QList<int>{29, 11}));
}

void ReferenceCupsPrintingTest::noQueuePrintsNothing() {
    QVERIFY(cups->removeQueue(QStringLiteral("Vorandel")));
    // Jobs of the previous test are still kept, so the count is compared with this one and not
    // with zero.
    const int before = int(cups->keptJobs(0).size());
    Windows w;
    w.f.prompts.answer(true);
    w.departements.Button3Click();
    w.f.prompts.answer(true);
    w.villes->Button3Click();
    // A job would reach the backend in another process, after the click has returned; without the
    // wait the count could match too early.
    QTest::qWait(1500);
    QCOMPARE(int(cups->keptJobs(0).size()), before);
    QCOMPARE(w.f.prompts.texts().size(), 2); // the two questions, nothing after them
    QCOMPARE(visibleWindows(), 0);
    QCOMPARE(w.departements.ReportRow, 1);
    QVERIFY(w.f.errors().isEmpty());
}

int main(int argc, char** argv) {
    testing::pinTestEnvironment();
    testing::PrivateCupsd scheduler;
    cups = &scheduler;
    cupsProblem = scheduler.startAsTheServer(QStringLiteral(VORANDEL_CUPS_BACKEND));
    return testing::runPinnedTests<ReferenceCupsPrintingTest>(argc, argv);
}

#include "test_reference_cups_printing.moc"
