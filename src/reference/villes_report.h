#pragma once

// TQuickReportVilles: the cities table on paper, one detail band per record in the table's
// order, the postal code beside each city. Created once at start-up with the printer seam; its
// rows are read from the table as the pages are built, one record at a time.

#include "output/report/report.h"
#include "reference/reference_report.h"

namespace vorandel::output {
class GridDataSet;
}
namespace vorandel::platform {
class Printer;
}

namespace vorandel::reference {

class TQuickReportVilles {
public:
    explicit TQuickReportVilles(platform::Printer& printer);

    static ReferenceReportDesign design();
    report::Report& report() { return report_; }

    // Straight to the printer, no dialog; nothing when no printer is installed. A table that
    // lacks VILLE or CODEPOSTAL (in any letter case) leaves that column empty; a table without
    // records gives one page with its headers and footers.
    void Print(const output::GridDataSet& table);

private:
    platform::Printer& printer_;
    report::Report report_;
};

} // namespace vorandel::reference
