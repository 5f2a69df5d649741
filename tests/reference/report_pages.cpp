/*
 * Turns the words and positions read from a report's PDF back into table rows, and samples the
 * colours of its rendered pages. detailLines handles one page: it keeps the words of the detail
 * area, groups them into lines by height, then into cells by column. printedRows runs it over the
 * document and compares each line's position with the design, collecting faults instead of
 * stopping. The image helpers work apart from this, on pages drawn by pdftoppm.
 */
#include "report_pages.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace testing {

QList<DetailLine> detailLines(const PdfPage& page, bool firstPage,
                              const vorandel::reference::ReferenceReportDesign& design,
                              QStringList* stray) {
    QList<PdfWord> words;
    // The area starts at 65.3 mm on the first page and at 52.6 mm on the others, and ends at 260.5
    // mm; 0.3 mm of rounding is allowed at the top.
    for (const PdfLine& line : page.lines)
        for (const PdfWord& w : line.words)
            if (w.box.top() > detailAreaTop(firstPage) - 0.3 && w.box.top() < footerTopMm)
                words << w;
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.box.top() < b.box.top(); });
    QList<DetailLine> lines;
    QList<QList<PdfWord>> lineWords;
    for (const PdfWord& w : words) {
        // Words of one band stand within a millimetre of each other; bands are 6.6 mm apart.
        if (lines.isEmpty() || w.box.top() - lines.last().top > 1.0) {
            // The words come sorted by top, so the first word of a line is its highest and the
            // others are measured from it. Tops of 65.5, 65.9 and 72.1 give two lines: 0.4 stays
            // in the first, 6.6 opens the second.
            lines << DetailLine{w.box.top(), {}};
            lineWords << QList<PdfWord>();
        }
        lineWords.last() << w;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QList<PdfWord>& ws = lineWords[i];
        std::stable_sort(ws.begin(), ws.end(), [](const PdfWord& a, const PdfWord& b) {
            return a.box.left() < b.box.left();
        });
        QList<QStringList> cells(design.columns.size());
        for (const PdfWord& w : ws) {
            bool placed = false;
            // Only the word's left edge counts, so a long word may run past its column. The first
            // match wins: where two columns touch, a word starting 0.2 mm before the second still
            // goes to the first.
            for (qsizetype c = 0; c < design.columns.size() && !placed; ++c) {
                const double left = marginMm + design.columns[c].leftMm;
                if (w.box.left() > left - 0.3 && w.box.left() < left + design.columns[c].widthMm) {
                    cells[c] << w.text;
                    placed = true;
                }
            }
            if (!placed && stray)
                *stray << w.text;
        }
        // A column without words gives an empty string, so cell indexes keep matching the design's
        // columns.
        for (const QStringList& cell : cells)
            lines[i].cells << cell.join(QLatin1Char(' '));
    }
    return lines;
}

Printed printedRows(const PdfDocument& doc,
                    const vorandel::reference::ReferenceReportDesign& design) {
    Printed out;
    if (!doc.error.isEmpty())
        out.faults << doc.error;
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        QStringList stray;
        const QList<DetailLine> lines = detailLines(doc.pages[p], p == 0, design, &stray);
        if (!stray.isEmpty())
            out.faults << QStringLiteral("page %1: outside the columns: %2")
                              .arg(p + 1)
                              .arg(stray.join(QLatin1Char(' ')));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Line i is expected i bands below the top of the area. A band without words yields no
            // line, so the lines after it are counted one too low and reported as misplaced.
            const double top =
                detailAreaTop(p == 0) + double(i) * design.detailHeightMm + design.detailTopMm;
            // The limit of 20 holds back position messages only; stray words are still added.
            if (qAbs(lines[i].top - top) >= 0.3 && out.faults.size() < 20)
                out.faults << QStringLiteral("page %1 line %2 at %3 mm, not %4")
                                  .arg(p + 1)
                                  .arg(i)
                                  .arg(lines[i].top)
                                  .arg(top);
            out.rows << lines[i].cells;
        }
        out.perPage << int(lines.size());
    }
    return out;
}

QList<QImage> pageImages(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-png"), pdf, dir.filePath("page")});
    // waitForFinished is also false when the program could not start, and after two minutes.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QList<QImage> pages;
    // pdftoppm pads page numbers with zeros to one width, so sorting by name gives page order.
    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        pages << QImage(dir.filePath(file));
    return pages;
}

QColor colourAt(const QImage& page, int dpi, double xMm, double yMm) {
    // Millimetres become pixels at 25.4 mm to the inch: at 100 dpi, 50.8 mm is pixel 200.
    return page.pixelColor(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4));
}

bool isDarkBlue(const QColor& c) {
    // Accepts red up to 27, green up to 45 and blue from 131 to 177.
    return qAbs(c.red() - 4) < 24 && qAbs(c.green() - 22) < 24 && qAbs(c.blue() - 154) < 24;
}

} // namespace testing
