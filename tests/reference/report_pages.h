#pragma once

// Reading a reference report back from its PDF: the detail lines of each page, cut into the
// design's columns by their left edges, and the colour of the page at a point.

#include "pdf_text.h"
#include "reference/reference_report.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

namespace testing {

inline constexpr double marginMm = 10.0;
inline constexpr double footerTopMm = 297.0 - 10.0 - 26.5; // the page footer's top edge
// The detail part's top edge: under the page header and the column header, and the title on
// the first page.
inline double detailAreaTop(bool firstPage) {
    return marginMm + 26.2 + (firstPage ? 12.7 : 0.0) + 16.4;
}

struct DetailLine {
    double top;        // mm, of the line's highest word
    QStringList cells; // one per column, its words joined by one blank
};

// The words between the column header and the page footer, grouped into lines by their tops
// and into cells by the column each word starts in; a word in no column fails the check
// through `stray`.
QList<DetailLine> detailLines(const PdfPage& page, bool firstPage,
                              const vorandel::reference::ReferenceReportDesign& design,
                              QStringList* stray = nullptr);

// Every detail line of a document, page after page: each page's lines checked to stand one band
// apart from the top of its detail part, every word inside a column; what is wrong goes to
// faults.
struct Printed {
    QList<QStringList> rows;
    QList<int> perPage;
    QStringList faults;
};
Printed printedRows(const PdfDocument& doc,
                    const vorandel::reference::ReferenceReportDesign& design);

// Every page of pdf as an image at dpi (pdftoppm); empty when it cannot be run.
QList<QImage> pageImages(const QString& pdf, int dpi);
// The colour at (x, y) mm on the page.
QColor colourAt(const QImage& page, int dpi, double xMm, double yMm);
bool isDarkBlue(const QColor& c);

} // namespace testing
