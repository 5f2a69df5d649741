#pragma once

// The reference reports as the band report engine produces them: the one place where the
// templates meet the engine, its printer and its preview window.

#include "reference/reference_report.h"

class QWidget;

namespace vorandel::reference {

// Builds the report's pages from its design (reference_report_layout.h and the report's
// columns), taking the detail rows from report.nextRow() until it answers nothing, and sends
// them to the current printer or shows them in the preview window, whose print produces the
// report a second time from the first row.
void runReferenceReport(ReferenceReport& report, ReportDestination destination, QWidget* parent);

class EngineReportRunner : public ReportRunner {
public:
    explicit EngineReportRunner(QWidget* parent = nullptr) : parent_(parent) {}
    bool hasPrinter() const override;
    void print(ReferenceReport& report) override {
        runReferenceReport(report, ReportDestination::Printer, parent_);
    }
    void preview(ReferenceReport& report) override {
        runReferenceReport(report, ReportDestination::Preview, parent_);
    }

private:
    QWidget* parent_;
};

} // namespace vorandel::reference
