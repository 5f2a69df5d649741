// The band engine on small designs of its own, rendered to PDF and read back.

#include "base/error.h"
#include "output/report/design_helpers.h"
#include "output/report/report_render.h"
#include "pdf_text.h"
#include "report_feed.h"
#include "test_main.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace vorandel::report;
using testing::Feed;
using testing::PdfDocument;
using testing::readPdf;

namespace {

// Lays out small report designs with render onto a QPdfWriter, reads the file back with readPdf,
// and compares page counts, texts and word positions in millimetres from the paper's corner. The
// shared list design has the five kinds of band, and rows reach it either from a list of strings
// or from a need-data feed. Expected positions are sums: the 10 mm paper margin, then the band's
// top, then the item's own offset, compared within 0.3 mm. Other tests build a one-band design of
// their own to look at a single box.
constexpr double tolerance = 0.3; // mm

constexpr ItemDesign headerItems[] = {label(0, 2, 60, 5, "EN-TETE")};
// Zero width and empty text: the title gets its text at run time through the name "Titre",
// AutoSize gives it a width and CenterOnBand its place. A test that never sets the text prints no
// title.
constexpr ItemDesign titleItems[] = {label(0, 1, 0, 9, "", Font{"Arial", 22, false}, Align::Center,
                                           AutoSize | CenterOnBand, titleGrey, "Titre")};
constexpr ItemDesign columnItems[] = {label(20, 3, 40, 4.5, "COLONNE", arial10Bold)};
// The two ways a row reaches the paper: "Ligne" is a named label whose text is set on the report,
// "CHAMP" is asked of the row source. A source that serves one leaves the other blank.
constexpr ItemDesign detailItems[] = {
    label(20, 1, 40, 4.5, "", arial10, Align::Left, 0, black, "Ligne"),
    field(100, 1, 50, 4.5, "CHAMP", arial10, Align::Right)};
constexpr ItemDesign footerItems[] = {label(0, 10, 60, 5, "PIED")};
constexpr BandDesign listBands[] = {
    {BandKind::PageHeader, 20, headerItems},   {BandKind::Title, 15, titleItems},
    {BandKind::ColumnHeader, 10, columnItems}, {BandKind::Detail, 10, detailItems},
    {BandKind::PageFooter, 30, footerItems},
};
constexpr ReportDesign listDesign{" Essai", listBands};

class Rows : public RowSource {
public:
    explicit Rows(QStringList values) : values_(std::move(values)) {}
    // Steps first, then tests, so the first call lands on index 0 and an empty list answers false
    // at once.
    bool next() override { return ++row_ < values_.size(); }
    // QStringList::value gives an empty string for an index out of range, so asking before the
    // first row or past the last is harmless.
    QString value(const QString& field) const override {
        return field == QLatin1String("CHAMP") ? values_.value(row_) : QString();
    }

private:
    QStringList values_;
    int row_ = -1;
};

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Numbers the files, so that a second render in the same test does not overwrite the first.
    int files_ = 0;

    // Renders to a fresh PDF (resolution and margins of the writer as given) and reads it back.
    PdfDocument renderPdf(const Report& report, RowSource& rows, int resolution = 1200,
                          double margin = 10, int* pages = nullptr) {
        const QString path = dir_.filePath(QStringLiteral("engine-%1.pdf").arg(++files_));
        {
            // The writer lives only in this block: it must be destroyed, and its file closed,
            // before readPdf opens the path.
            QPdfWriter writer(path);
            writer.setResolution(resolution);
            writer.setPageMargins(QMarginsF(margin, margin, margin, margin),
                                  QPageLayout::Millimeter);
            const int n = render(report, rows, writer);
            if (pages)
                *pages = n;
        }
        PdfDocument doc = readPdf(path);
        if (!doc.error.isEmpty())
            qWarning() << doc.error;
        return doc;
    }

private slots:
    void pagesRepeatHeadersAndFooters();
    void emptySourcePrintsOneEmptyDetail();
    void needDataIsAskedOnceMoreAfterTheLastRow();
    void positionsHoldOnAnyDeviceSetUp_data();
    void positionsHoldOnAnyDeviceSetUp();
    void textBoxes_data();
    void textBoxes();
    void hiddenItemsAndSingleBand();
    void deviceThatCannotBePaintedOn();
};

// Bands on paper: header at the top margin, title under it on the first page only, the column
// header, details until the next does not fit above the footer, the footer at the foot.
void ReportEngineTest::pagesRepeatHeadersAndFooters() {
    Report report(listDesign);
    report.setText(QStringLiteral("Titre"), QStringLiteral("Liste des essais"));
    // Band area 277 mm: footer from 247; first page details from 45 (20 + 15 + 10): 20 rows;
    // further pages from 30: 21 rows. 50 rows: 20 + 21 + 9.
    Feed feed{report, 50};
    // std::ref passes the feed itself and not a copy, so its row position and its call count stay
    // visible to the test.
    NeedDataRows rows(std::ref(feed));
    int pages = 0;
    const PdfDocument doc = renderPdf(report, rows, 1200, 10, &pages);
    QCOMPARE(pages, 3);
    QCOMPARE(doc.pages.size(), 3);
    const int perPage[] = {20, 21, 9};
    // Runs on across the pages: rows 1 to 20, 21 to 41, then 42 to 50. A row lost or repeated at a
    // page break shows up as a missing name or a wrong position.
    int row = 1;
    for (int p = 0; p < 3; ++p) {
        const auto& page = doc.pages[p];
        QCOMPARE(page.count(QStringLiteral("EN-TETE")), 1);
        QCOMPARE(page.count(QStringLiteral("COLONNE")), 1);
        QCOMPARE(page.count(QStringLiteral("PIED")), 1);
        QCOMPARE(page.count(QStringLiteral("Liste des essais")), p == 0 ? 1 : 0);
        QVERIFY(qAbs(page.find(QStringLiteral("EN-TETE")).top() - 12) < tolerance);
        // 267 mm: the margin, the footer band at 247, and the label 10 mm down in it. It holds on
        // the last page too, where nine rows leave a gap above the footer.
        QVERIFY(qAbs(page.find(QStringLiteral("PIED")).top() - (10 + 247 + 10)) < tolerance);
        // Without the 15 mm title band the details start higher, at 20 + 10 = 30.
        const double firstDetail = p == 0 ? 45 : 30;
        QVERIFY(qAbs(page.find(QStringLiteral("COLONNE")).top() - (10 + firstDetail - 10 + 3)) <
                tolerance);
        for (int i = 0; i < perPage[p]; ++i, ++row) {
            const QRectF box = page.find(QStringLiteral("ligne%1").arg(row));
            QVERIFY2(!box.isNull(), qPrintable(QStringLiteral("ligne%1").arg(row)));
            QVERIFY(qAbs(box.left() - 30) < tolerance);
            // Row 1 is expected at 10 + 45 + 0 + 1 = 56 mm, row 21, the first of page two, at 10 +
            // 30 + 0 + 1 = 41 mm.
            QVERIFY(qAbs(box.top() - (10 + firstDetail + 10 * i + 1)) < tolerance);
        }
    }
    // The title, sized to its text, centred on the band.
    const QRectF title = doc.pages[0].find(QStringLiteral("Liste des essais"));
    // 105 mm is the middle of the 210 mm sheet.
    QVERIFY(qAbs((title.left() + title.right()) / 2 - 105) < tolerance);
    QVERIFY(qAbs(title.top() - 31) < tolerance);
}

// The source answers false to its first next(), yet one page with headers and footer comes out.
// The exact list of texts also shows that nothing is printed for the row's two items.
void ReportEngineTest::emptySourcePrintsOneEmptyDetail() {
    Report report(listDesign);
    Rows rows({});
    int pages = 0;
    const PdfDocument doc = renderPdf(report, rows, 1200, 10, &pages);
    QCOMPARE(pages, 1);
    QCOMPARE(doc.pages.size(), 1);
    const QStringList texts = doc.pages[0].texts();
    QCOMPARE(texts, (QStringList{QStringLiteral("EN-TETE"), QStringLiteral("COLONNE"),
                                 QStringLiteral("PIED")}));
}

// The need-data contract: n rows give n bands and n + 1 calls, and the feed is ready for the
// next pass (a preview printed from its window produces the report again).
void ReportEngineTest::needDataIsAskedOnceMoreAfterTheLastRow() {
    Report report(listDesign);
    Feed feed{report, 3};
    for (int pass = 0; pass < 2; ++pass) {
        // The feed outlives the pass, so its count starts again here; the row position is left
        // alone, since its return to the start is what the second pass checks.
        feed.calls = 0;
        NeedDataRows rows(std::ref(feed));
        const PdfDocument doc = renderPdf(report, rows);
        QCOMPARE(feed.calls, 4);
        QCOMPARE(doc.pages.size(), 1);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(doc.pages[0].count(QStringLiteral("ligne%1").arg(i)), 1);
        // The extra call that ends the pass leaves the label as the last row set it.
        QCOMPARE(report.text(QStringLiteral("Ligne")), QStringLiteral("ligne3"));
    }
}

void ReportEngineTest::positionsHoldOnAnyDeviceSetUp_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<double>("margin");
    QTest::newRow("1200 dpi, margins 10") << 1200 << 10.0;
    QTest::newRow("300 dpi, no margins") << 300 << 0.0;
    QTest::newRow("600 dpi, margins 25") << 600 << 25.0;
}

// The bands start at 10 mm from the paper's edges whatever margins the device has.
void ReportEngineTest::positionsHoldOnAnyDeviceSetUp() {
    QFETCH(int, resolution);
    QFETCH(double, margin);
    Report report(listDesign);
    Rows rows({QStringLiteral("droite")});
    const PdfDocument doc = renderPdf(report, rows, resolution, margin);
    QCOMPARE(doc.pages.size(), 1);
    QVERIFY(qAbs(doc.pages[0].find(QStringLiteral("EN-TETE")).left() - 10) < tolerance);
    QVERIFY(qAbs(doc.pages[0].find(QStringLiteral("EN-TETE")).top() - 12) < tolerance);
    // Right-aligned field: its text ends at the box's right edge (10 + 100 + 50).
    const QRectF right = doc.pages[0].find(QStringLiteral("droite"));
    // The right edge is measured because the left one depends on the width of the text.
    QVERIFY2(qAbs(right.right() - 160) < tolerance, qPrintable(QString::number(right.right())));
    QVERIFY(qAbs(right.top() - (10 + 45 + 1)) < tolerance);
}

void ReportEngineTest::textBoxes_data() {
    QTest::addColumn<double>("width");
    // Alignment and flags travel as int and are cast back in the test.
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // the lines printed, in order
    QTest::addColumn<double>("edge"); // mm from the box's left: left / centre / right of line 1

    const QString words = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix");
    QTest::newRow("fits on one line") << 100.0 << 5.0 << int(Align::Left) << 0
                                      << QStringLiteral("un deux") << QStringList{"un deux"} << 0.0;
    QTest::newRow("right-aligned") << 100.0 << 5.0 << int(Align::Right) << 0
                                   << QStringLiteral("un deux") << QStringList{"un deux"} << 100.0;
    QTest::newRow("centred") << 100.0 << 5.0 << int(Align::Center) << 0 << QStringLiteral("un deux")
                             << QStringList{"un deux"} << 50.0;
    // About 20 mm per line at 10 pt: the box of 5 mm keeps the first line only.
    QTest::newRow("wraps, cut at the bottom edge")
        << 25.0 << 5.0 << int(Align::Left) << 0 << words << QStringList{"un deux trois"} << 0.0;
    // 9 mm has room for two lines; the words from "sept" on are cut.
    QTest::newRow("wraps inside a taller box")
        << 25.0 << 9.0 << int(Align::Left) << 0 << words
        << QStringList{"un deux trois", "quatre cinq six"} << 0.0;
    // AutoSize overrides the 25 mm width: all ten words stay on one line.
    QTest::newRow("sized to its text")
        << 25.0 << 5.0 << int(Align::Left) << int(AutoSize) << words << QStringList{words} << 0.0;
    // "\r\n" counts as one break, like "\n", so no blank line appears between "un" and "deux".
    QTest::newRow("line breaks of a memo")
        << 100.0 << 20.0 << int(Align::Left) << 0 << QStringLiteral("un\r\ndeux\ntrois")
        << QStringList{"un", "deux", "trois"} << 0.0;
}

void ReportEngineTest::textBoxes() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, align);
    QFETCH(int, flags);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(double, edge);
    // With the 10 mm margin the box's corner falls at 40, 30 on paper, which the checks below
    // start from.
    const ItemDesign items[] = {label(30, 20, width, height, "", arial10, Align(align),
                                      std::uint8_t(flags), black, "Texte")};
    const BandDesign bands[] = {{BandKind::Detail, 100, items}};
    Report report(ReportDesign{nullptr, bands});
    report.setText(QStringLiteral("Texte"), text);
    SingleBand rows;
    const PdfDocument doc = renderPdf(report, rows);
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(doc.pages[0].texts(), lines);
    const QRectF first = doc.pages[0].find(lines[0]);
    // Measures the point that the alignment fixes: a right-aligned line in the 100 mm box must end
    // at 40 + 100 = 140, a centred one have its middle at 90.
    const double x = Align(align) == Align::Left    ? first.left()
                     : Align(align) == Align::Right ? first.right()
                                                    : first.center().x();
    QVERIFY2(qAbs(x - (40 + edge)) < tolerance, qPrintable(QString::number(x)));
    QVERIFY(qAbs(first.top() - 30) < tolerance);
    for (const QString& line : lines) {
        const QRectF box = doc.pages[0].find(line);
        // A box sized to its text may outgrow the design's width, so the limits apply to the fixed
        // boxes only.
        if (!(flags & AutoSize)) {
            QVERIFY(box.right() <= 40 + width + tolerance);
            QVERIFY(box.bottom() <= 30 + height + tolerance);
        }
    }
}

void ReportEngineTest::hiddenItemsAndSingleBand() {
    const ItemDesign items[] = {field(0, 0, 80, 5, "A", arial10, Align::Left, 0, "champA"),
                                field(0, 10, 80, 5, "B", arial10, Align::Left, 0, "champB")};
    // Just under the 277 mm band area, so the band fills the page without starting a second one.
    const BandDesign bands[] = {{BandKind::Detail, 276.8, items}};
    Report report(ReportDesign{nullptr, bands});
    // Hidden by the item's name, "champB", not by its field, "B".
    report.setVisible(QStringLiteral("champB"), false);
    // Each value repeats its field's name, so the printed text tells which item it came from.
    SingleBand rows([](const QString& f) { return QStringLiteral("valeur ") + f; });
    int pages = 0;
    const PdfDocument doc = renderPdf(report, rows, 1200, 10, &pages);
    QCOMPARE(pages, 1);
    QCOMPARE(doc.pages[0].texts(), QStringList{QStringLiteral("valeur A")});
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, report.setText(QStringLiteral("inconnu"), {}));
}

// A device that refuses the painter (a PDF in a folder that does not exist, a printer that
// cannot take the job) ends the command with a French error; the row source is not walked.
void ReportEngineTest::deviceThatCannotBePaintedOn() {
    Report report(listDesign);
    Feed feed{report, 3};
    NeedDataRows rows(std::ref(feed));
    QPdfWriter writer(dir_.filePath(QStringLiteral("absent/liste.pdf")));
    QString error;
    // Calls render directly, as there is no PDF to read back. If nothing is thrown, error stays
    // empty and the comparison fails.
    try {
        render(report, rows, writer);
    } catch (const vorandel::Error& e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error, QStringLiteral("L'impression n'a pas pu commencer"));
    // Zero calls: the device is tried before the first row is asked for, so a failed start leaves
    // the feed at its beginning.
    QCOMPARE(feed.calls, 0);
}

VORANDEL_TEST_MAIN(ReportEngineTest)

#include "test_report_engine.moc"
