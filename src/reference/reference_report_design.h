#pragma once

// The reference reports' design on the band report engine: page header, title (first page),
// column header, detail and page footer as reference_report_layout.h places them, with a
// report's own title, column titles and detail band.

#include "output/report/report.h"
#include "reference/reference_report.h"

namespace vorandel::reference {

enum class DetailItems {
    Labels, // each column's detail label, named by ReportColumn::label, set by the row feed
    Fields, // data-bound: each column shows the row's field named by ReportColumn::label
};

// A new engine report of design: built once and kept, since it carries the printer picked in
// its preview. The detail labels start out empty.
report::Report engineReport(const ReferenceReportDesign& design,
                            DetailItems details = DetailItems::Labels);

} // namespace vorandel::reference
