/*
 * Turns a reference report into a print job and passes it to the printer for printing or preview.
 * The job gets a factory instead of finished rows, so a later pass can start a new row source. For
 * each row, QuickRepNeedData fills the report's labels and their captions are copied by name into
 * the engine's report.
 */
#include "reference/report_engine_connection.h"

#include "output/report/report_render.h"
#include "output/report/row_source.h"
#include "output/report_preview_pages.h"
#include "platform/printer.h"
#include "reference/reference_report_design.h"

#include <QPagedPaintDevice>

namespace vorandel::reference {

void runReferenceReport(ReferenceReport& report, report::Report& engine,
                        ReportDestination destination, platform::Printer& printer) {
    platform::PrintJob job;
    job.name = engine.title();
    // The job points at the engine's own printer name instead of a copy, so engine must outlive
    // the job and a choice written there stays with the report.
    job.printerName = &engine.printerName;
    // Each pass reads the rows afresh from the need-data handler.
    const report::RowSourceFactory rows = [&report, &engine] {
        // A pass without rows prints its one empty band empty, not the last pass's last row.
        for (const QRLabel& l : report.detailLabels)
            engine.setText(l.Name, QString());
        return std::make_unique<report::NeedDataRows>([&report, &engine] {
            bool more = false;
            report.QuickRepNeedData(nullptr, more);
            if (more)
                for (const QRLabel& l : report.detailLabels)
                    engine.setText(l.Name, l.Caption);
            return more;
        });
    };
    report::setReportJob(job, engine, rows);
    if (destination == ReportDestination::Preview)
        printer.preview(job);
    else
        printer.print(job);
}

EngineReportRunner::EngineReportRunner(platform::Printer& printer) : printer_(printer) {}

EngineReportRunner::~EngineReportRunner() = default;

report::Report& EngineReportRunner::engineFor(const ReferenceReport& report) {
    // The reference is to the map's own slot, which a first request creates empty and the next
    // lines fill. Reports with the same className share one engine report, built from the design
    // that came first.
    std::unique_ptr<report::Report>& engine = engines_[report.design().className];
    if (!engine)
        engine = std::make_unique<report::Report>(engineReport(report.design()));
    return *engine;
}

void EngineReportRunner::print(ReferenceReport& report) {
    runReferenceReport(report, engineFor(report), ReportDestination::Printer, printer_);
}

void EngineReportRunner::preview(ReferenceReport& report) {
    runReferenceReport(report, engineFor(report), ReportDestination::Preview, printer_);
}

} // namespace vorandel::reference
