// Where the system information report meets the band report engine and the printer seam.

#include "reference/system_report.h"

#include "output/report/design_helpers.h"
#include "output/report/report.h"
#include "output/report/report_render.h"
#include "output/report/row_source.h"
#include "output/report_preview_pages.h"
#include "platform/printer.h"

#include <QByteArray>
#include <QPagedPaintDevice>

#include <deque>
#include <vector>

namespace vorandel::reference {

namespace {

QRgb rgbOf(const layout::Rgb& c) {
    return qRgb(c.r, c.g, c.b);
}

// Right is tested before centre, and whatever carries neither flag, justified text included, comes
// out as Left. The vertical flags are dropped: an item's default of AlignLeft with AlignVCenter
// gives Left.
report::Align alignOf(Qt::Alignment a) {
    if (a & Qt::AlignRight)
        return report::Align::Right;
    if (a & Qt::AlignHCenter)
        return report::Align::Center;
    return report::Align::Left;
}

// The page as one detail band holding every item of the form, with the texts of the moment.
report::Report systemPage(const TQuickReportSysteme& form) {
    std::deque<QByteArray> texts; // the design's strings live until the report has copied them
    // A deque keeps its elements in place when it grows at the end, so the pointers handed out for
    // earlier items stay valid while later texts are added.
    const auto keep = [&texts](const QString& s) {
        return texts.emplace_back(s.toUtf8()).constData();
    };
    std::vector<report::ItemDesign> items;
    for (const SystemReportItem& i : form.items()) {
        report::ItemDesign d{report::ItemKind::Label, i.box.left, i.box.top, i.box.width,
                             i.box.height};
        d.name = keep(i.name);
        d.colour = rgbOf(i.colour);
        switch (i.kind) {
        case SystemReportItem::Kind::Gradient:
            d.kind = report::ItemKind::Gradient;
            d.colour2 = rgbOf(i.endColour);
            break;
        // A rule is simply a filled rectangle as thin as its box, so it shares the block's kind
        // and takes its grey from the item's colour.
        case SystemReportItem::Kind::Block:
        case SystemReportItem::Kind::Rule:
            d.kind = report::ItemKind::Rect;
            break;
        case SystemReportItem::Kind::Frame:
            d.kind = report::ItemKind::Frame;
            break;
        case SystemReportItem::Kind::Picture:
            d.kind = report::ItemKind::Picture;
            // Only the name "logo" selects the logo; a picture of another name prints as the
            // word-mark.
            d.text =
                i.name == QLatin1String("logo") ? report::logoPicture : report::wordMarkPicture;
            break;
        case SystemReportItem::Kind::Text:
            d.kind = report::ItemKind::Label;
            d.text = keep(i.text);
            d.font = report::Font{layout::fontFamily, i.pointSize, i.bold};
            d.align = alignOf(i.alignment);
            break;
        }
        items.push_back(d);
    }
    const report::BandDesign bands[] = {
        {report::BandKind::Detail, SystemReportPage::detailHeightMm, items}};
    return report::Report(report::ReportDesign{nullptr, bands});
}

} // namespace

void runSystemReport(TQuickReportSysteme& report, ReportDestination destination,
                     platform::Printer& printer, QString& printerName) {
    platform::PrintJob job;
    // The job holds the caller's string by address, not a copy. EngineSystemReportRunner passes
    // its own member, which is how a picked printer is still known at the next preview.
    job.printerName = &printerName;
    // The page is built inside the callback, so it carries the label texts of the moment of
    // rendering. The report is captured by reference and must outlive the job. Since the printed
    // callback empties the values, it may run only after the rendering is finished.
    job.render = [&report](QPagedPaintDevice& device) {
        const report::Report page = systemPage(report);
        report::SingleBand once;
        report::render(page, once, device);
    };
    // The preview receives a factory instead of one row source, so it can start again from a fresh
    // SingleBand whenever it needs to.
    job.pages = [&report](const QPaintDevice& device) {
        return std::make_unique<report::ReportPreviewPages>(
            systemPage(report), [] { return std::make_unique<report::SingleBand>(); }, device);
    };
    // Once on paper, the values are emptied.
    job.printed = [&report] { report.QuickRepAfterPrint(); };
    if (destination == ReportDestination::Preview)
        printer.preview(job);
    else
        printer.print(job);
}

} // namespace vorandel::reference
