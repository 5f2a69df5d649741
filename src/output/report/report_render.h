#pragma once

// Lays a report's bands out on pages and paints them onto any paged device: a QPrinter (printing)
// or a QPdfWriter; or one page at a time onto any painter (the print preview). Text is measured
// with the device's own fonts.

#include "output/report/report.h"
#include "output/report/row_source.h"

#include <QSizeF>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace vorandel::report {

// Paints every page of report, one detail band per row of rows, and returns the page count.
// The device is set to A4 portrait first if it is not already. The window keeps painting while
// the pages are built. Errors of the row source pass through; a device that cannot be painted
// on is reported as a vorandel::Error.
int render(const Report& report, RowSource& rows, QPagedPaintDevice& device);

class PagePainter;

// A report laid out once into A4 portrait pages for a device (its resolution and fonts), each
// page painted when asked, in any order: what the layout keeps is the first row of each page,
// never a page's picture. A source that can seek is made once and read page by page; any other
// is counted by one pass, and painting a page is then a pass of a new source that paints only
// that page's rows and goes on to the end. The pages break where render() breaks them. Errors
// of the row sources pass through.
class PagedReport {
public:
    PagedReport(const Report& report, RowSourceFactory rows, const QPaintDevice& device);
    ~PagedReport();
    PagedReport(const PagedReport&) = delete;
    PagedReport& operator=(const PagedReport&) = delete;

    int pageCount() const { return int(starts_.size()); }
    // Paints page (0-based); the painter's coordinates are the device's pixels from the sheet's
    // top left corner.
    void paintPage(QPainter& painter, int page);
    static QSizeF sheetSizeMm() { return {pageWidthMm, pageHeightMm}; }

private:
    RowSourceFactory factory_;
    std::unique_ptr<RowSource> seekable_;
    std::unique_ptr<PagePainter> painter_;
    qint64 rows_ = 0;
    std::vector<qint64> starts_; // the first row of each page
};

} // namespace vorandel::report
