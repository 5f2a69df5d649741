#pragma once

// The reference reports as the band report engine produces them: the one place where the
// templates meet the engine and the printer seam (straight printing and the preview window).

#include "output/report/report.h"
#include "reference/reference_report.h"

#include <QString>

#include <map>
#include <memory>

namespace vorandel::platform {
class Printer;
}

namespace vorandel::reference {

// Sends report to the printer, or shows it in the preview window, whose print produces it a
// second time. engine is the report's design on the engine (engineReport); every pass takes its
// detail bands from report.QuickRepNeedData until it answers no more data, which leaves the
// window at its first row again for the next pass.
void runReferenceReport(ReferenceReport& report, report::Report& engine,
                        ReportDestination destination, platform::Printer& printer);

class EngineReportRunner : public ReportRunner {
public:
    explicit EngineReportRunner(platform::Printer& printer);
    ~EngineReportRunner() override;

    // The printer seam itself prints nothing and shows nothing when no printer is installed.
    bool hasPrinter() const override { return true; }
    void print(ReferenceReport& report) override;
    void preview(ReferenceReport& report) override;

    // The engine's copy of the report's design, built at its first run and kept for the run, so
    // that a printer picked in its preview stays this report's printer.
    report::Report& engineFor(const ReferenceReport& report);

private:
    platform::Printer& printer_;
    std::map<QString, std::unique_ptr<report::Report>> engines_; // by report class
};

} // namespace vorandel::reference
