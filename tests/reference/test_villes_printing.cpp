// TQuickReportVilles on paper: every record of the delivered cities table once, in file order,
// under headers repeated on each of its pages, read from the table while the pages are built;
// a table without records or without a field; No, no printer or no table printing nothing.

#include "card_fixture.h"
#include "cities_fixture.h"
#include "report_fixture.h"
#include "report_pages.h"

#include "cities/cities_table_file.h"
#include "platform/scripted_printer.h"
#include "reference/cities/villes_form.h"
#include "reference/villes_report.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vorandel::reference;
using testing::DetailLine;
using testing::Fixture;
using testing::near;
using testing::PdfDocument;
using testing::Printed;
using testing::printedRows;
using Kind = vorandel::platform::ScriptedPrinter::Kind;

namespace {

// QStringLiteral needs a literal, so the build must define the macro as a quoted path.
const QString deliveredTable = QStringLiteral(VORANDEL_CITIES_DB);
const QString question = QStringLiteral("Imprimer tout le contenu de la table ?           ");

// Everything a print needs except the form. Members are built in the order declared: the printer
// needs the folder in f, and the report needs the printer, so they must not be reordered.
struct Printing {
    // The PDFs go to the fixture's folder unless the environment variable names another one, where
    // they can be looked at after the run.
    Printing() : printer(qEnvironmentVariable("VORANDEL_REPORT_PDF_DIR", f.dir.path())) {}
    Fixture f;
    vorandel::platform::ScriptedPrinter printer;
    TQuickReportVilles report{printer};
};

// The headers every page repeats, the title on the first only.
void checkHeaders(const PdfDocument& doc) {
    // A failed check returns from this helper only; the test is marked as failed but its caller
    // carries on.
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const testing::PdfPage& page = doc.pages[p];
        // The title pushes the headers down on the first page: they start at 48.9 mm there and at
        // 36.2 mm on the others.
        const double headerTop = 10 + 26.2 + (p == 0 ? 12.7 : 0);
        const QRectF title = page.find(QStringLiteral("Codes postaux"));
        if (p == 0) {
            QVERIFY(near(title.center().x(), 105.0));
            QVERIFY(near(title.top(), 10 + 26.2 + 2.1));
        } else {
            // On later pages the words may turn up only more than 16.4 mm below the top of the
            // headers, which is 52.6 mm down the page. Any higher, they count as a repeated title.
            QVERIFY2(title.isNull() || title.top() > headerTop + 16.4,
                     qPrintable(QString::number(p)));
        }
        const QRectF ville = page.find(QStringLiteral("Ville"));
        const QRectF code = page.find(QStringLiteral("Code postal"));
        QVERIFY2(near(ville.left(), 19.0) && near(ville.top(), headerTop + 6.3),
                 qPrintable(QString::number(p)));
        QVERIFY2(near(code.left(), 94.7) && near(code.top(), headerTop + 6.3),
                 qPrintable(QString::number(p)));
    }
}

} // namespace

class VillesPrintingTest : public QObject {
    Q_OBJECT
private slots:
    void everyCityOnceInFileOrder();
    void tableWithoutRecordsPrintsItsPage();
    void missingFieldLeavesItsColumnEmpty();
    void noAnswerOrNoPrinterPrintsNothing();
    void noTablePrintsNothing();
};

void VillesPrintingTest::everyCityOnceInFileOrder() {
    Printing t;
    DeferredCitiesTable cities({deliveredTable});
    TVilleForm form(t.f.seams, cities);
    form.setReport(&t.report);
    form.openTable(); // as its first show does
    const ParadoxTable& table = *form.table();
    QCOMPARE(table.recordCount(), 35684);
    const long long readsBefore = table.recordReads();
    // The window keeps painting while the pages are built: queued events get through.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    t.f.prompts.answer(true);
    form.Button3->click();
    timer.stop();
    QVERIFY(ticks > 0);
    QCOMPARE(t.f.prompts.texts(), QStringList{question});
    // Each record read once, as its band came due.
    QCOMPARE(table.recordReads() - readsBefore, 35684);

    QCOMPARE(t.printer.jobs().size(), 1);
    QCOMPARE(t.printer.jobs()[0].kind, Kind::Print);
    QCOMPARE(t.printer.jobs()[0].name, QString::fromUtf8(" Aperçu avant impression"));
    const PdfDocument doc = testing::readPdf(t.printer.jobs()[0].pdf);
    const Printed printed = printedRows(doc, TQuickReportVilles::design());
    QVERIFY2(printed.faults.isEmpty(), qPrintable(printed.faults.join(QLatin1Char('\n'))));
    QCOMPARE(printed.rows.size(), 35684);
    // 29 bands under the title, 31 on every other full page.
    QCOMPARE(doc.pages.size(), 1152);
    QCOMPARE(printed.perPage.first(), 29);
    for (qsizetype p = 1; p + 1 < printed.perPage.size(); ++p)
        QCOMPARE(printed.perPage[p], 31);
    checkHeaders(doc);

    const int ville = table.fieldIndex(QStringLiteral("VILLE"));
    const int code = table.fieldIndex(QStringLiteral("CODEPOSTAL"));
    // A name wider than its 69.6 mm keeps the words that fit (only the 45 letters of
    // "Saint-Remy-en-Bouzemont-Saint-Genest-et-Isson" are that wide); its code prints whole.
    QStringList differ;
    int cut = 0;
    for (int r = 0; r < 35684; ++r) {
        const QString name = table.text(r, ville).simplified();
        const QStringList& got = printed.rows[r];
        const bool same = got == QStringList{name, table.text(r, code)};
        const bool shortened = !same && got[1] == table.text(r, code) && !got[0].isEmpty() &&
                               name.startsWith(got[0]) && name.size() > 40;
        cut += shortened;
        if (!same && !shortened)
            differ << QString::number(r) + QLatin1Char(' ') + name + QStringLiteral(" -> ") +
                          got.join(QLatin1Char('|'));
    }
    QVERIFY2(differ.isEmpty(), qPrintable(QString::number(differ.size()) + QLatin1Char('\n') +
                                          differ.mid(0, 30).join(QLatin1Char('\n'))));
    QCOMPARE(cut, 1);
    QCOMPARE(printed.rows.first(), (QStringList{"Aast", "64460"}));
}

void VillesPrintingTest::tableWithoutRecordsPrintsItsPage() {
    Printing t;
    const QString path = t.f.dir.filePath(QStringLiteral("vide.db"));
    testing::writeParadox(path, {"VILLE", "CODEPOSTAL"}, {});
    DeferredCitiesTable cities({path});
    TVilleForm form(t.f.seams, cities);
    form.setReport(&t.report);
    t.f.prompts.answer(true);
    form.Button3Click();
    QCOMPARE(t.printer.jobs().size(), 1);
    const PdfDocument doc = testing::readPdf(t.printer.jobs()[0].pdf);
    QCOMPARE(doc.pages.size(), 1);
    checkHeaders(doc);
    const Printed printed = printedRows(doc, TQuickReportVilles::design());
    QVERIFY2(printed.faults.isEmpty(), qPrintable(printed.faults.join(QLatin1Char('\n'))));
    QVERIFY(printed.rows.isEmpty());
    QCOMPARE(testing::imagesPerPage(t.printer.jobs()[0].pdf).value(0).size(), 2);
}

// Field names in any letter case; no CODEPOSTAL: the cities alone.
void VillesPrintingTest::missingFieldLeavesItsColumnEmpty() {
    Printing t;
    const QString path = t.f.dir.filePath(QStringLiteral("sans_code.db"));
    testing::writeParadox(path, {"insee", "ville"},
                          {{"80001", "Abbeville"}, {"02566", "Œuilly"}, {"2A004", "Ajaccio"}});
    DeferredCitiesTable cities({path});
    TVilleForm form(t.f.seams, cities);
    form.setReport(&t.report);
    t.f.prompts.answer(true);
    form.Button3Click();
    QCOMPARE(t.printer.jobs().size(), 1);
    const Printed printed =
        printedRows(testing::readPdf(t.printer.jobs()[0].pdf), TQuickReportVilles::design());
    QVERIFY2(printed.faults.isEmpty(), qPrintable(printed.faults.join(QLatin1Char('\n'))));
    QCOMPARE(printed.rows,
             (QList<QStringList>{{"Abbeville", ""}, {"Œuilly", ""}, {"Ajaccio", ""}}));
}

void VillesPrintingTest::noAnswerOrNoPrinterPrintsNothing() {
    Printing t;
    DeferredCitiesTable cities({deliveredTable});
    TVilleForm form(t.f.seams, cities);
    form.setReport(&t.report);
    form.openTable();
    const long long readsBefore = form.table()->recordReads();
    t.f.prompts.answer(false);
    form.Button3->click();
    t.printer.setInstalled(false);
    t.f.prompts.answer(true);
    form.Button3->click();
    QVERIFY(t.printer.jobs().isEmpty());
    QCOMPARE(t.f.prompts.texts(), (QStringList{question, question}));
    QCOMPARE(form.table()->recordReads(), readsBefore);
    QVERIFY(t.f.errors().isEmpty());
}

// A table that could not be opened was said at the window's first show; "Imprimer" then asks
// and prints no page of nothing.
void VillesPrintingTest::noTablePrintsNothing() {
    Printing t;
    DeferredCitiesTable cities({t.f.dir.filePath(QStringLiteral("vorandel.db"))});
    TVilleForm form(t.f.seams, cities);
    form.setReport(&t.report);
    QVERIFY(testing::errorOf([&] { form.openTable(); }) == QStringLiteral("Cannot open file"));
    t.f.prompts.answer(true);
    form.Button3Click();
    QVERIFY(t.printer.jobs().isEmpty());
    QCOMPARE(t.f.prompts.texts(), QStringList{question});
}

VORANDEL_TEST_MAIN(VillesPrintingTest)
#include "test_villes_printing.moc"
