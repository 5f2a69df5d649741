// The report laid out once and painted page by page, as the preview does: the same pages as a
// printed pass, any page without the ones before it, and for a source that can seek, no walk.

#include "output/report/design_helpers.h"
#include "output/report/report_render.h"
#include "pdf_text.h"
#include "report_feed.h"
#include "test_main.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorandel::report;
using testing::Feed;
using testing::PdfDocument;
using testing::readPdf;

namespace {

// Band area 277 mm, footer from 247; details from 45 on the first page (20 rows), from 30 on the
// others (21 rows).
constexpr ItemDesign headerItems[] = {label(0, 2, 60, 5, "EN-TETE")};
constexpr ItemDesign titleItems[] = {label(0, 1, 100, 9, "TITRE")};
constexpr ItemDesign columnItems[] = {label(20, 3, 40, 4.5, "COLONNE", arial10Bold)};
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

// Rows that can seek: "valeurN" in CHAMP for row N (from 1); counts what it is asked.
class SeekRows : public RowSource {
public:
    explicit SeekRows(qint64 count) : count_(count) {}
    bool next() override {
        ++nexts;
        return ++row_ < count_;
    }
    QString value(const QString& field) const override {
        return field == QLatin1String("CHAMP") && row_ >= 0 && row_ < count_
                   ? QStringLiteral("valeur%1").arg(row_ + 1)
                   : QString();
    }
    qint64 rowCount() const override { return count_; }
    void seek(qint64 row) override {
        ++seeks;
        row_ = row - 1;
    }
    int nexts = 0, seeks = 0;

private:
    qint64 count_;
    qint64 row_ = -1;
};

struct Source {
    Report report{listDesign};
    Feed feed;
    bool seekable;
    SeekRows* lastMade = nullptr;
    Source(int rows, bool seek) : feed{report, rows}, seekable(seek) {}
    RowSourceFactory factory() {
        return [this]() -> std::unique_ptr<RowSource> {
            if (seekable) {
                auto rows = std::make_unique<SeekRows>(feed.rows);
                lastMade = rows.get();
                return rows;
            }
            return std::make_unique<NeedDataRows>(std::ref(feed));
        };
    }
};

} // namespace

class PagedReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int files_ = 0;

    QString newPdf() { return dir_.filePath(QStringLiteral("paged-%1.pdf").arg(++files_)); }

    PdfDocument renderedPdf(Source& s, int* pages) {
        const QString path = newPdf();
        {
            QPdfWriter writer(path);
            writer.setResolution(1200);
            const std::unique_ptr<RowSource> rows = s.factory()();
            *pages = render(s.report, *rows, writer);
        }
        return readPdf(path);
    }

    // The pages painted one by one onto a writer, as the test printer's preview does.
    PdfDocument pagedPdf(PagedReport& paged, QPdfWriter& writer, const QString& path) {
        {
            QPainter painter(&writer);
            const QPoint corner =
                writer.pageLayout().paintRectPixels(writer.resolution()).topLeft();
            for (int page = 0; page < paged.pageCount(); ++page) {
                if (page > 0)
                    writer.newPage();
                painter.save();
                painter.translate(-corner);
                paged.paintPage(painter, page);
                painter.restore();
            }
        }
        return readPdf(path);
    }

    static QImage pageImage(PagedReport& paged, int page) {
        QImage image(827, 1169, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(827.0 / (210 / 25.4 * 1200), 1169.0 / (297 / 25.4 * 1200));
        paged.paintPage(painter, page);
        return image;
    }

private slots:
    void pagesAreThePrintedOnes_data();
    void pagesAreThePrintedOnes();
    void pagesPaintInAnyOrder_data();
    void pagesPaintInAnyOrder();
    void seekingSourceIsNotWalked();
};

void PagedReportTest::pagesAreThePrintedOnes_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("seekable");
    QTest::addColumn<int>("pages");
    const struct {
        int rows, pages;
    } cases[] = {{0, 1}, {1, 1}, {20, 1}, {21, 2}, {41, 2}, {42, 3}, {62, 3}, {63, 4}};
    for (const auto& c : cases)
        for (bool seekable : {true, false})
            QTest::addRow("%d rows, %s", c.rows, seekable ? "seeking" : "need data")
                << c.rows << seekable << c.pages;
}

// Page for page, the same words at the same places as the printed pass.
void PagedReportTest::pagesAreThePrintedOnes() {
    QFETCH(int, rows);
    QFETCH(bool, seekable);
    QFETCH(int, pages);
    Source s(rows, seekable);
    int rendered = 0;
    const PdfDocument printed = renderedPdf(s, &rendered);
    QCOMPARE(rendered, pages);

    const QString path = newPdf();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    PagedReport paged(s.report, s.factory(), writer);
    QCOMPARE(paged.pageCount(), pages);
    const PdfDocument shown = pagedPdf(paged, writer, path);
    QVERIFY2(shown.error.isEmpty(), qPrintable(shown.error));
    QCOMPARE(shown.pages.size(), printed.pages.size());
    for (int p = 0; p < pages; ++p) {
        const auto& a = printed.pages[p];
        const auto& b = shown.pages[p];
        QCOMPARE(b.texts(), a.texts());
        for (int l = 0; l < a.lines.size(); ++l)
            for (int w = 0; w < a.lines[l].words.size(); ++w) {
                const QRectF x = a.lines[l].words[w].box, y = b.lines[l].words[w].box;
                QVERIFY2(qAbs(x.left() - y.left()) < 0.01 && qAbs(x.top() - y.top()) < 0.01,
                         qPrintable(a.lines[l].words[w].text));
            }
    }
    // The last row is on the last page, the first one on the first.
    const QString word = seekable ? QStringLiteral("valeur%1") : QStringLiteral("ligne%1");
    if (rows > 0) {
        QCOMPARE(shown.pages.first().count(word.arg(1)), 1);
        QCOMPARE(shown.pages.last().count(word.arg(rows)), 1);
    }
}

void PagedReportTest::pagesPaintInAnyOrder_data() {
    QTest::addColumn<bool>("seekable");
    QTest::newRow("seeking") << true;
    QTest::newRow("need data") << false;
}

// The third page painted first, then the first and the second: the same pictures as in order;
// a need-data source is run to its end for each page, ready for the next pass.
void PagedReportTest::pagesPaintInAnyOrder() {
    QFETCH(bool, seekable);
    Source s(50, seekable);
    QPdfWriter metrics(newPdf());
    metrics.setResolution(1200);
    PagedReport inOrder(s.report, s.factory(), metrics);
    QCOMPARE(inOrder.pageCount(), 3);
    QList<QImage> expected;
    for (int page = 0; page < 3; ++page)
        expected << pageImage(inOrder, page);

    PagedReport paged(s.report, s.factory(), metrics);
    for (int page : {2, 0, 1}) {
        s.feed.calls = 0;
        const QImage image = pageImage(paged, page);
        QVERIFY2(image == expected[page], qPrintable(QString::number(page)));
        if (!seekable) {
            QCOMPARE(s.feed.calls, 51);
            QCOMPARE(s.feed.next, 1);
        }
    }
    // Pages out of range paint nothing.
    QImage blank(827, 1169, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QCOMPARE(pageImage(paged, 3), blank);
    QCOMPARE(pageImage(paged, -1), blank);
}

// A million rows: laid out without a single row read, the last page painted from a seek and
// its own two rows.
void PagedReportTest::seekingSourceIsNotWalked() {
    Source s(1000000, true);
    QPdfWriter metrics(newPdf());
    metrics.setResolution(1200);
    PagedReport paged(s.report, s.factory(), metrics);
    SeekRows* rows = s.lastMade;
    QVERIFY(rows);
    QCOMPARE(rows->nexts, 0);
    // 20 on the first page, then 21 a page: 999 980 = 47 618 × 21 + 2.
    QCOMPARE(paged.pageCount(), 1 + 47618 + 1);

    const QString path = newPdf();
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        QPainter painter(&writer);
        painter.translate(-writer.pageLayout().paintRectPixels(1200).topLeft());
        paged.paintPage(painter, paged.pageCount() - 1);
    }
    QCOMPARE(rows->seeks, 1);
    QCOMPARE(rows->nexts, 2);
    QCOMPARE(s.lastMade, rows); // no second source
    const PdfDocument doc = readPdf(path);
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(doc.pages[0].texts(),
             (QStringList{"EN-TETE", "COLONNE", "valeur999999", "valeur1000000", "PIED"}));
}

VORANDEL_TEST_MAIN(PagedReportTest)

#include "test_paged_report.moc"
