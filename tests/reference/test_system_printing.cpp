// The system information report on paper: through the engine and the printer seam, read back
// from its PDF.

#include "card_fixture.h"
#include "pdf_text.h"
#include "platform/scripted_printer.h"
#include "scripted_system_facts.h"

#include "reference/system_report.h"
#include "reference/system_rows.h"
#include "reference/system_window.h"

#include <QTest>

using namespace vorandel::reference;
using testing::Fixture;
using testing::ScriptedSystemFacts;
using vorandel::platform::ScriptedPrinter;

namespace {

bool near(double a, double b) {
    return std::abs(a - b) <= 0.3;
}

} // namespace

// Each test builds the window on scripted facts, drives it by direct calls, and then checks both
// the PDF and the values left in the report afterwards.
class SystemPrintingTest : public QObject {
    Q_OBJECT
private slots:
    void previewShowsTheValuesInPlace();
    void printedOnPaperEmptiesTheValues();
};

void SystemPrintingTest::previewShowsTheValuesInPlace() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    ScriptedPrinter printer(f.dir.path());
    EngineSystemReportRunner runner(printer);
    // Constructing the report also attaches it to the window, which is how Button1Click reaches
    // it. It is declared last, so it is destroyed before the window and the runner it was given.
    TQuickReportSysteme report(window, runner);
    window.FormActivate();
    // FormActivate fills ten boxes and leaves the four memory figures to the timer. The tick is
    // called by hand so that all the rows have text before printing.
    window.Timer1Timer();
    // The answer is queued before the click, because the question is asked and answered inside
    // Button1Click.
    f.prompts.answer(true);
    window.Button1Click();

    QCOMPARE(printer.jobs().size(), 1);
    QCOMPARE(printer.jobs().first().kind, ScriptedPrinter::Kind::Preview);
    const testing::PdfDocument pdf = testing::readPdf(printer.jobs().first().pdf);
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    QCOMPARE(pdf.pages.size(), 1);
    const testing::PdfPage& page = pdf.pages.first();
    // The first value, 103.2 mm into the band (10 mm margin), after its leading blank.
    const QRectF user = page.find(QStringLiteral("docteur"));
    QVERIFY2(!user.isNull(), qPrintable(page.texts().join('\n')));
    // The text must start between 113.2 and 114.7 mm: past the box's left edge because of the
    // blank, but by no more than 1.5 mm.
    QVERIFY2(user.left() > 10 + 103.2 && user.left() < 10 + 103.2 + 1.5,
             qPrintable(QString::number(user.left())));
    QVERIFY(near(page.find(QStringLiteral("Commentaires")).center().x(), 10 + 95.0));
    QVERIFY(!page.find(QStringLiteral("Nom de l' utilisateur")).isNull());
    // The preview alone is not paper: the values stay.
    QCOMPARE(report.values(), window.values());
}

void SystemPrintingTest::printedOnPaperEmptiesTheValues() {
    Fixture f;
    ScriptedSystemFacts facts;
    TSystemForm window(f.seams, facts);
    ScriptedPrinter printer(f.dir.path());
    EngineSystemReportRunner runner(printer);
    TQuickReportSysteme report(window, runner);
    window.FormActivate();
    // Armed before the click: the preview that Button1Click opens then also produces a Print job.
    printer.printFromNextPreview(QStringLiteral("Bureau"));
    f.prompts.answer(true);
    window.Button1Click();

    QCOMPARE(printer.jobs(ScriptedPrinter::Kind::Print).size(), 1);
    const testing::PdfDocument paper =
        testing::readPdf(printer.jobs(ScriptedPrinter::Kind::Print).first().pdf);
    // value(0) yields an empty page when the PDF has none, where an index would run off the list.
    // The paper must still carry the text, so the emptying comes after the page is made.
    QVERIFY(!paper.pages.value(0).find(QStringLiteral("docteur")).isNull());
    // The expected list holds systemRowCount empty strings, not zero entries: the rows stay and
    // only their texts go.
    QCOMPARE(report.values(), QStringList(QList<QString>(systemRowCount)));
    // The next preview opens on the printer picked.
    f.prompts.answer(true);
    window.Button1Click();
    QCOMPARE(printer.jobs().last().kind, ScriptedPrinter::Kind::Preview);
    QCOMPARE(printer.jobs().last().printer, QStringLiteral("Bureau"));
}

VORANDEL_TEST_MAIN(SystemPrintingTest)
#include "test_system_printing.moc"
