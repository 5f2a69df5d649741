// "Imprimer" and the row feed of the reference reports: the question, the destination, and
// NextReportRow over whole passes, each window with its own ReportRow and its own grid.

#include "card_fixture.h"
#include "reference_test_support.h"

#include "reference/string_grid.h"

#include <QPushButton>
#include <QTest>

using namespace vorandel::reference;
using testing::Fixture;
using testing::Pass;
using testing::RecordingRunner;

namespace {

// The blanks at the end belong to the prompt and are compared exactly.
const QString printQuestion =
    QStringLiteral("Imprimer le contenu de la table ?                   ");

// The grid rows 1 to the last, as the detail bands should print them.
Pass gridRows(const StringGrid& grid) {
    // Grid row 0 holds the column titles. A table of 199 entries has a RowCount of 200, and the
    // loop takes rows 1 to 199.
    Pass rows;
    for (int r = 1; r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << grid.Cells(c, r);
        rows << cells;
    }
    return rows;
}

} // namespace

// The rule behind these tests: ReportRow is the next grid row to print. It is 1 at rest, goes up
// by one with each row handed out, and returns to 1 on the call that finds no row left.
class ReportRowsTest : public QObject {
    Q_OBJECT
private slots:
    void printGivesEveryEntryOnce_data();
    void printGivesEveryEntryOnce();
    void regionsPreviewThenPrintGiveTheSameRows();
    void callAfterLastRowTouchesNoLabel();
    void telephoneLabelsTakeTheirColumns();
    void noAnswerPrintsNothing();
    void noPrinterPrintsNothing();
    void eachWindowFeedsOnlyItsOwnReport();
    void passCutShortStartsOverAtImprimer();
};

// The destination is the word the recording runner notes for a call. Only the régions go to the
// preview.
void ReportRowsTest::printGivesEveryEntryOnce_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("details");
    QTest::addColumn<QString>("destination");
    QTest::newRow("départements") << "departements" << 104 << "print";
    QTest::newRow("régions") << "regions" << 22 << "preview";
    QTest::newRow("pays") << "pays" << 199 << "print";
    QTest::newRow("téléphone") << "telephones" << 24 << "print";
    QTest::newRow("scolaires") << "scolaires" << 14 << "print";
    QTest::newRow("fuseaux") << "fuseaux" << 21 << "print";
}

void ReportRowsTest::printGivesEveryEntryOnce() {
    QFETCH(QString, window);
    QFETCH(int, details);
    QFETCH(QString, destination);
    Fixture f;
    RecordingRunner runner;
    auto w = testing::makeWindow(window, f.seams);
    auto report = testing::makeReport(*w, runner);
    // The second round shows that a complete pass leaves the window ready to print the whole table
    // again.
    for (int round = 0; round < 2; ++round) {
        f.prompts.answer(true);
        QTest::mouseClick(w->Button3, Qt::LeftButton);
        QCOMPARE(w->ReportRow, 1); // at rest again after the pass
    }
    QCOMPARE(f.prompts.texts(), (QStringList{printQuestion, printQuestion}));
    QCOMPARE(runner.calls, (QStringList{destination, destination}));
    QVERIFY(!runner.passes.isEmpty());
    // The number of passes differs: a régions click records two, the preview and its print, so
    // four here, and every one of them must be complete.
    for (const Pass& pass : runner.passes) {
        QCOMPARE(pass.size(), details);
        QCOMPARE(pass, gridRows(*w->StringGrid1)); // in grid order, no header row
    }
    QVERIFY(f.errors().isEmpty());
}

void ReportRowsTest::regionsPreviewThenPrintGiveTheSameRows() {
    Fixture f;
    RecordingRunner runner;
    TRegionForm w(f.seams);
    TQuickReportRegions report(w, runner);
    f.prompts.answer(true);
    w.Button3Click();
    QCOMPARE(runner.calls, QStringList{"preview"});
    // One call but two passes. The print made from the preview draws its rows afresh, which works
    // only if the first pass put ReportRow back to 1.
    QCOMPARE(runner.passes.size(), 2); // the preview, then its own print
    QCOMPARE(runner.passes[0], runner.passes[1]);
    QCOMPARE(runner.passes[1].first(), (QStringList{"ALSACE", "67 , 68"}));
    QCOMPARE(runner.passes[1].last().first(), QString::fromUtf8("RHÔNE ALPES"));
}

void ReportRowsTest::callAfterLastRowTouchesNoLabel() {
    Fixture f;
    RecordingRunner runner;
    TScolaireForm w(f.seams);
    TQuickReportScolaire report(w, runner);
    // Scolaires has 14 entries in grid rows 1 to 14, so this places the feed just before the final
    // one.
    w.ReportRow = 14; // the last entry
    bool more = false;
    report.QuickRepNeedData(nullptr, more);
    QVERIFY(more);
    // 15 is past the end. The row has been handed out, but the reset waits for the next call,
    // which is the one that answers false.
    QCOMPARE(w.ReportRow, 15);
    // Only the middle column has an entry in this row; the empty cells must still be written to
    // their labels, or a town of an earlier row would stay there.
    const QStringList last{QString(), QStringLiteral("TOURS"), QString()};
    QCOMPARE(report.detailCaptions(), last);
    report.QuickRepNeedData(nullptr, more);
    QVERIFY(!more);
    // The call that ends the pass leaves the labels as the last row set them.
    QCOMPARE(report.detailCaptions(), last);
    QCOMPARE(w.ReportRow, 1);
    // The next pass starts with the first entry, never the header row.
    report.QuickRepNeedData(nullptr, more);
    QVERIFY(more);
    QCOMPARE(report.detailCaptions(), (QStringList{"CAEN", "AIX", "BORDEAUX"}));
}

void ReportRowsTest::telephoneLabelsTakeTheirColumns() {
    Fixture f;
    RecordingRunner runner;
    TTelephoneForm w(f.seams);
    TQuickReportTelephone report(w, runner);
    // A single call on the window fills the labels of the report attached to it, with no print
    // pass. The labels are then checked by name, because two swapped columns would still give the
    // right number of cells.
    QVERIFY(w.NextReportRow());
    QCOMPARE(report.label("QRLabel2")->Caption, QStringLiteral("ESSONE"));
    QCOMPARE(report.label("QRLabel5")->Caption, QStringLiteral("CALVADOS"));
    QCOMPARE(report.label("QRLabel10")->Caption, QStringLiteral("AISNE"));
    QCOMPARE(report.label("QRLabel11")->Caption, QStringLiteral("AIN"));
    QCOMPARE(report.label("QRLabel7")->Caption, QStringLiteral("ARIEGE"));
    QCOMPARE(report.design().detailPointSize, 8.0);
}

void ReportRowsTest::noAnswerPrintsNothing() {
    Fixture f;
    RecordingRunner runner;
    for (const QString& name : testing::windowNames) {
        auto w = testing::makeWindow(name, f.seams);
        auto report = testing::makeReport(*w, runner);
        f.prompts.answer(false);
        QTest::mouseClick(w->Button3, Qt::LeftButton);
        QCOMPARE(w->ReportRow, 1);
    }
    QVERIFY(runner.calls.isEmpty());
    // Six windows with one question each; no pending answer means that each No was really used.
    QCOMPARE(f.prompts.texts().size(), 6);
    QCOMPARE(f.prompts.pendingAnswers(), 0);
}

void ReportRowsTest::noPrinterPrintsNothing() {
    Fixture f;
    RecordingRunner runner;
    runner.printer = false;
    TPaysForm w(f.seams);
    TQuickReportPays report(w, runner);
    f.prompts.answer(true);
    w.Button3Click();
    // Without a printer the question is still asked once and Yes is accepted, but no call reaches
    // the runner and no error is expected from the click.
    QCOMPARE(f.prompts.texts(), QStringList{printQuestion});
    QVERIFY(runner.calls.isEmpty());
    QCOMPARE(w.ReportRow, 1);
}

void ReportRowsTest::eachWindowFeedsOnlyItsOwnReport() {
    Fixture f;
    RecordingRunner runner;
    TDepartementForm departements(f.seams);
    TFuseauForm fuseaux(f.seams);
    TQuickReportDepartements departementsReport(departements, runner);
    TQuickReportFuseaux fuseauxReport(fuseaux, runner);
    // A départements pass stopped half-way leaves the time zones where they were.
    for (int i = 0; i < 50; ++i)
        QVERIFY(departementsReport.nextRow());
    // Fifty rows taken from row 1 leave the feed on row 51.
    QCOMPARE(departements.ReportRow, 51);
    QCOMPARE(fuseaux.ReportRow, 1);
    // No row has been fed to this report yet, so its labels are still empty; a row sent to the
    // wrong report would show here.
    QCOMPARE(fuseauxReport.detailCaptions(), (QStringList{"", "", ""}));
    const Pass pass = RecordingRunner::drain(fuseauxReport);
    QCOMPARE(pass.size(), 21);
    // The complete time zones pass, with its reset at the end, must not move the stopped
    // départements pass.
    QCOMPARE(departements.ReportRow, 51);
    // The label still shows the last row fed, the fiftieth entry, whose code is 49 and not its row
    // number.
    QCOMPARE(departementsReport.detailCaptions().first(), QStringLiteral("49"));
}

// A pass the engine broke off (a printer error) leaves ReportRow inside the table; the next
// "Imprimer" starts from the first entry again.
void ReportRowsTest::passCutShortStartsOverAtImprimer() {
    Fixture f;
    RecordingRunner runner;
    TPaysForm w(f.seams);
    TQuickReportPays report(w, runner);
    for (int i = 0; i < 7; ++i)
        report.nextRow();
    // Seven rows were taken, so a click that only went on from here would print 192 countries. The
    // checks below expect all 199, beginning with the first.
    QCOMPARE(w.ReportRow, 8);
    f.prompts.answer(true);
    w.Button3Click();
    QCOMPARE(runner.passes.size(), 1);
    QCOMPARE(runner.passes[0].size(), 199);
    QCOMPARE(runner.passes[0].first().first(), QStringLiteral("Afghanistan"));
}

VORANDEL_TEST_MAIN(ReportRowsTest)
#include "test_report_rows.moc"
