// The six built-in reference reports on paper: every entry once, in grid order, at its place
// under the headers that each page repeats; the régions preview and its print; No and no
// printer printing nothing.

#include "card_fixture.h"
#include "reference_test_support.h"
#include "report_fixture.h"
#include "report_pages.h"

#include "platform/scripted_printer.h"
#include "reference/report_engine_connection.h"
#include "reference/string_grid.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace vorandel::reference;
using testing::DetailLine;
using testing::Fixture;
using testing::near;
using testing::PdfDocument;
using testing::Printed;
using testing::printedRows;
using Kind = vorandel::platform::ScriptedPrinter::Kind;

namespace {

const QString previewTitle = QString::fromUtf8(" Aperçu avant impression");

// The grid's entry rows as the report should print them (blanks as the PDF reads them back).
QList<QStringList> gridRows(const StringGrid& grid) {
    QList<QStringList> rows;
    for (int r = 1; r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << grid.Cells(c, r).simplified();
        rows << cells;
    }
    return rows;
}

struct Printing {
    Printing() : printer(qEnvironmentVariable("VORANDEL_REPORT_PDF_DIR", f.dir.path())) {}
    Fixture f;
    vorandel::platform::ScriptedPrinter printer;
    EngineReportRunner runner{printer};
};

} // namespace

class ReferencePrintingTest : public QObject {
    Q_OBJECT
private slots:
    void everyEntryOnceUnderRepeatedHeaders_data();
    void everyEntryOnceUnderRepeatedHeaders();
    void telephoneDetailsInArial8();
    void regionsPreviewThenPrintGiveTheSameRows();
    void noAnswerOrNoPrinterPrintsNothing();
};

void ReferencePrintingTest::everyEntryOnceUnderRepeatedHeaders_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("details");
    QTest::addColumn<int>("pages");
    QTest::newRow("départements") << "departements" << 104 << 4;
    QTest::newRow("régions") << "regions" << 22 << 1;
    QTest::newRow("pays") << "pays" << 199 << 7;
    QTest::newRow("téléphone") << "telephones" << 24 << 1;
    QTest::newRow("scolaires") << "scolaires" << 14 << 1;
    QTest::newRow("fuseaux") << "fuseaux" << 21 << 1;
}

void ReferencePrintingTest::everyEntryOnceUnderRepeatedHeaders() {
    QFETCH(QString, window);
    QFETCH(int, details);
    QFETCH(int, pages);
    Printing t;
    auto w = testing::makeWindow(window, t.f.seams);
    auto report = testing::makeReport(*w, t.runner);
    const ReferenceReportDesign& design = report->design();
    t.f.prompts.answer(true);
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    QCOMPARE(w->ReportRow, 1);
    QVERIFY(t.f.errors().isEmpty());

    // The régions go to the preview, the others to the printer, as one job each.
    const Kind kind = window == QLatin1String("regions") ? Kind::Preview : Kind::Print;
    QCOMPARE(t.printer.jobs().size(), 1);
    QCOMPARE(t.printer.jobs()[0].kind, kind);
    QCOMPARE(t.printer.jobs()[0].name, previewTitle);
    const PdfDocument doc = testing::readPdf(t.printer.jobs()[0].pdf);
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QCOMPARE(doc.pages.size(), pages);

    const Printed printed = printedRows(doc, design);
    QVERIFY2(printed.faults.isEmpty(), qPrintable(printed.faults.join(QLatin1Char('\n'))));
    QCOMPARE(printed.rows.size(), details);
    QCOMPARE(printed.rows, gridRows(*w->StringGrid1));
    const QList<int>& perPage = printed.perPage;
    // Every page but the last full: 29 or 28 bands under the title, 31 or 30 on the others.
    for (int p = 0; p + 1 < pages; ++p) {
        const double room = testing::footerTopMm - testing::detailAreaTop(p == 0);
        QCOMPARE(perPage[p], int(room / design.detailHeightMm));
    }

    const QList<QStringList> images = testing::imagesPerPage(t.printer.jobs()[0].pdf);
    const QList<QImage> shots = testing::pageImages(t.printer.jobs()[0].pdf, 40);
    QCOMPARE(shots.size(), pages);
    QCOMPARE(images.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const testing::PdfPage& page = doc.pages[p];
        // The title on the first page only, centred between the rules.
        const QRectF title = page.find(design.reportTitle);
        if (p == 0) {
            QVERIFY(near(title.center().x(), 105.0));
            QVERIFY2(near(title.top(), 10 + 26.2 + 2.1), qPrintable(QString::number(title.top())));
        } else {
            QVERIFY(title.isNull());
        }
        // The column titles at their left edges, 6.3 mm into the column header.
        const double headerTop = 10 + 26.2 + (p == 0 ? 12.7 : 0);
        for (const ReportColumn& c : design.columns) {
            QRectF box = page.find(c.title);
            for (int n = 1; !box.isNull() && box.top() < headerTop; ++n)
                box = page.find(c.title, n); // "Codes" of the title "Codes des départements"
            QVERIFY2(near(box.left(), 10 + c.leftMm), qPrintable(c.title));
            QVERIFY2(near(box.top(), headerTop + 6.3), qPrintable(c.title));
        }
        // The logo and the word-mark, the blue blocks of the header and of the footer.
        QCOMPARE(images[p].size(), 2);
        QVERIFY(testing::isDarkBlue(testing::colourAt(shots[p], 40, 10 + 16.9 + 3.3, 10 + 5.0)));
        QVERIFY(testing::isDarkBlue(
            testing::colourAt(shots[p], 40, 10 + 168.0 + 3.3, testing::footerTopMm + 6.5)));
        QVERIFY(!testing::isDarkBlue(testing::colourAt(shots[p], 40, 105, 150)));
    }
    // The detail cells at their columns' left edges (a column whose first entry is empty
    // checked on the first row that has one).
    for (qsizetype c = 0; c < design.columns.size(); ++c) {
        const QString first = gridRows(*w->StringGrid1).first().at(c);
        if (first.isEmpty())
            continue;
        QVERIFY2(near(doc.pages[0].find(first).left(), 10 + design.columns[c].leftMm),
                 qPrintable(first));
    }
}

// The telephone report's detail labels are two points smaller than its column titles.
void ReferencePrintingTest::telephoneDetailsInArial8() {
    Printing t;
    TTelephoneForm w(t.f.seams);
    TQuickReportTelephone report(w, t.runner);
    t.f.prompts.answer(true);
    w.Button3Click();
    const PdfDocument doc = t.printer.jobs().isEmpty() ? PdfDocument{{}, QStringLiteral("no job")}
                                                       : testing::readPdf(t.printer.jobs()[0].pdf);
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    const QRectF title = doc.pages[0].find(QStringLiteral("Secteur 01"));
    const QRectF detail = doc.pages[0].find(QStringLiteral("ESSONE"));
    QVERIFY(!detail.isNull());
    const double ratio = detail.height() / title.height();
    QVERIFY2(qAbs(ratio - 0.8) < 0.05, qPrintable(QString::number(ratio)));
    // Same left edge as its title.
    QVERIFY(near(detail.left(), title.left()));
    QVERIFY(near(detail.top(), testing::detailAreaTop(true) + 0.5));
}

// The preview shows the rows from "ALSACE"; its print puts the same rows on paper, on the
// printer picked in its print dialog, which the régions report keeps for its next preview.
void ReferencePrintingTest::regionsPreviewThenPrintGiveTheSameRows() {
    Printing t;
    TRegionForm w(t.f.seams);
    TQuickReportRegions report(w, t.runner);
    TDepartementForm departements(t.f.seams);
    TQuickReportDepartements departementsReport(departements, t.runner);
    t.printer.printFromNextPreview(QStringLiteral("Bureau"));
    t.f.prompts.answer(true);
    w.Button3Click();
    QCOMPARE(w.ReportRow, 1);
    const auto jobs = t.printer.jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].kind, Kind::Preview);
    QCOMPARE(jobs[1].kind, Kind::Print);
    QCOMPARE(jobs[1].printer, QStringLiteral("Bureau"));
    const Printed preview = printedRows(testing::readPdf(jobs[0].pdf), report.design());
    const Printed paper = printedRows(testing::readPdf(jobs[1].pdf), report.design());
    QVERIFY2(preview.faults.isEmpty(), qPrintable(preview.faults.join(QLatin1Char('\n'))));
    QVERIFY2(paper.faults.isEmpty(), qPrintable(paper.faults.join(QLatin1Char('\n'))));
    const QList<QStringList>& shown = preview.rows;
    const QList<QStringList>& printed = paper.rows;
    QCOMPARE(shown.size(), 22);
    QCOMPARE(printed, shown);
    QCOMPARE(printed.first(), (QStringList{"ALSACE", "67 , 68"}));
    QCOMPARE(printed.last().first(), QString::fromUtf8("RHÔNE ALPES"));

    // A second "Imprimer" opens the preview on that printer; the départements keep theirs.
    t.printer.clear();
    t.f.prompts.answer(true);
    w.Button3Click();
    t.f.prompts.answer(true);
    departements.Button3Click();
    QCOMPARE(t.printer.jobs().size(), 2);
    QCOMPARE(t.printer.jobs()[0].printer, QStringLiteral("Bureau"));
    QCOMPARE(t.printer.jobs()[1].printer, QString::fromUtf8("Défaut"));
    QCOMPARE(printedRows(testing::readPdf(t.printer.jobs()[0].pdf), report.design()).rows, shown);
}

void ReferencePrintingTest::noAnswerOrNoPrinterPrintsNothing() {
    Printing t;
    for (const QString& name : testing::windowNames) {
        auto w = testing::makeWindow(name, t.f.seams);
        auto report = testing::makeReport(*w, t.runner);
        t.f.prompts.answer(false);
        w->Button3Click();
        QCOMPARE(w->ReportRow, 1);
    }
    QVERIFY(t.printer.jobs().isEmpty());

    t.printer.setInstalled(false);
    for (const QString& name : testing::windowNames) {
        if (name == QLatin1String("regions"))
            continue; // the preview shows without a printer
        auto w = testing::makeWindow(name, t.f.seams);
        auto report = testing::makeReport(*w, t.runner);
        t.f.prompts.answer(true);
        w->Button3Click();
        QCOMPARE(w->ReportRow, 1);
    }
    QVERIFY(t.printer.jobs().isEmpty());
    QCOMPARE(t.f.prompts.texts().size(), 11);
    QCOMPARE(t.f.prompts.pendingAnswers(), 0);
    QVERIFY(t.f.errors().isEmpty());
}

VORANDEL_TEST_MAIN(ReferencePrintingTest)
#include "test_reference_printing.moc"
