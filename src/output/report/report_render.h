#pragma once

// Lays a report's bands out on pages and paints them onto any paged device: a QPrinter (printing,
// preview) or a QPdfWriter. Text is measured with the device's own fonts.

#include "output/report/report.h"
#include "output/report/row_source.h"

class QPagedPaintDevice;

namespace vorandel::report {

// Paints every page of report, one detail band per row of rows, and returns the page count.
// The device is set to A4 portrait first if it is not already. The window keeps painting while
// the pages are built. Errors of the row source pass through; a device that cannot be painted
// on is reported as a vorandel::Error.
int render(const Report& report, RowSource& rows, QPagedPaintDevice& device);

} // namespace vorandel::report
