/*
 * Turns the card-file commands into print jobs and hands them to the printer for printing or
 * preview. A job borrows its report, that report's printer name and the card table, so the
 * CardReports object must outlive it. Title texts are set while the job is built, before any page
 * is laid out. Lists have two row sources: printing walks the table and moves the current card,
 * while the preview reads by row number.
 */
#include "output/reports/card_reports.h"

#include "output/report/report_render.h"
#include "output/report_preview_pages.h"
#include "output/reports/card_table_rows.h"
#include "output/reports/report_designs.h"
#include "platform/printer.h"
#include "platform/prompts.h"

#include <QPagedPaintDevice>

namespace vorandel::output {

namespace {

const QString title = QStringLiteral("QRLabel1");

// The job gets a pointer to the report's own printerName, not a copy, so the report must stay at
// its address while the job is in use.
platform::PrintJob jobFor(report::Report& report) {
    platform::PrintJob job;
    job.name = report.title();
    job.printerName = &report.printerName;
    return job;
}

} // namespace

CardReports::CardReports(CardTable& table, platform::Prompts& prompts, platform::Printer& printer)
    : table_(table), prompts_(prompts), printer_(printer), fiche_(ficheDesign), liste_(listeDesign),
      listeBis_(listeBisDesign), fichier_(fichierDesign) {}

// The title is fixed here, but the fields are read from the card that is current when a pass runs.
// Each pass gets a new CurrentCard, since one yields a single row.
platform::PrintJob CardReports::cardJob(const QString& fullName) {
    fiche_.setText(title, fullName);
    platform::PrintJob job = jobFor(fiche_);
    report::setReportJob(job, fiche_, [this] { return std::make_unique<CurrentCard>(table_); });
    return job;
}

// Sets render and pages separately instead of using setReportJob, because printing and preview
// need different row sources here.
platform::PrintJob CardReports::listJob(report::Report& report, const QString& listLabel) {
    report.setText(title, QStringLiteral("Liste des ") + listLabel);
    platform::PrintJob job = jobFor(report);
    job.render = [this, &report](QPagedPaintDevice& device) {
        CardTableWalk walk(table_);
        report::render(report, walk, device);
    };
    job.pages = [this, &report](const QPaintDevice& device) {
        // The pages are read by row; the current card ends on the last one, as after a walk.
        table_.last();
        return std::make_unique<report::ReportPreviewPages>(
            report, [this] { return std::make_unique<CardListRows>(table_); }, device);
    };
    return job;
}

void CardReports::printCard(const QString& fullName) {
    printer_.print(cardJob(fullName));
}

void CardReports::previewCard(const QString& fullName) {
    printer_.preview(cardJob(fullName));
}

void CardReports::printList(const QString& listLabel) {
    printer_.print(listJob(liste_, listLabel));
}

void CardReports::previewList(const QString& listLabel) {
    printer_.preview(listJob(liste_, listLabel));
}

void CardReports::askPreviewList(const QString& listLabel) {
    if (!prompts_.confirm(QStringLiteral("Voulez-vous imprimer la liste des ") + listLabel +
                          QStringLiteral(" ?             ")))
        return;
    previewList(listLabel);
}

// The change stays in the kept report, so call this before previewDetailedList whenever the choice
// differs from the last run.
void CardReports::setLaboratoriesRow(bool shown) {
    listeBis_.setText(QStringLiteral("QRLabel11"),
                      shown ? QStringLiteral("Laboratoires") : QString());
    listeBis_.setVisible(QStringLiteral("QRDBText10"), shown);
}

void CardReports::previewDetailedList(const QString& listLabel) {
    printer_.preview(listJob(listeBis_, listLabel));
}

void CardReports::askPrintFileStructure() {
    if (!prompts_.confirm(QStringLiteral("Imprimer la structure du fichier Vorandel ?       ")))
        return;
    // The page shows no card data, so a SingleBand replaces the card table as row source. Just
    // render is set, which suits a job that goes to print() and not to preview().
    platform::PrintJob job = jobFor(fichier_);
    job.render = [this](QPagedPaintDevice& device) {
        report::SingleBand page;
        report::render(fichier_, page, device);
    };
    printer_.print(job);
}

void CardReports::printerSetup() {
    printer_.setup();
}

} // namespace vorandel::output
