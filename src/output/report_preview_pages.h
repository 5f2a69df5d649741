#pragma once

// Between the report engine and the printer seam (which the engine does not see): a report's pages
// for the preview: laid out once by the engine, each page painted when the preview shows it.

#include "output/report/report_render.h"
#include "platform/printer.h"

#include <memory>
#include <optional>
#include <utility>

namespace vorandel::report {

class ReportPreviewPages : public platform::PreviewPages {
public:
    // report must outlive the pages: a need-data source sets its labels row after row.
    ReportPreviewPages(const Report& report, RowSourceFactory rows, const QPaintDevice& device)
        : pages_(report, std::move(rows), device) {}
    // A report made for this preview alone, kept with its pages.
    ReportPreviewPages(Report&& report, RowSourceFactory rows, const QPaintDevice& device)
        : owned_(std::move(report)), pages_(*owned_, std::move(rows), device) {}

    int pageCount() const override { return pages_.pageCount(); }
    QSizeF pageSizeMm() const override { return PagedReport::sheetSizeMm(); }
    void paint(QPainter& painter, int page) override { pages_.paintPage(painter, page); }

private:
    std::optional<Report> owned_;
    PagedReport pages_;
};

// A job's two ways of showing a report, both reading their rows from `rows`: printed in one
// pass, previewed page by page. report must outlive the job.
inline void setReportJob(platform::PrintJob& job, const Report& report, RowSourceFactory rows) {
    job.render = [&report, rows](QPagedPaintDevice& device) {
        const std::unique_ptr<RowSource> pass = rows();
        render(report, *pass, device);
    };
    job.pages = [&report, rows](const QPaintDevice& device) {
        return std::make_unique<ReportPreviewPages>(report, rows, device);
    };
}

} // namespace vorandel::report
