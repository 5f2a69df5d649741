/*
 * Puts a job on a printer directly or through the preview window. Both ways choose a printer, give
 * it the job's name and page layout, and leave the drawing to the job's callbacks. The job's
 * printed callback runs only after rendering has returned without an error.
 */
#include "platform/printer.h"

#include "platform/print_preview.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <exception>
#include <stdexcept>

namespace vorandel::platform {

namespace {

// The job's own printer, or the default one when it has none or it is gone; null when no
// printer is installed.
QPrinterInfo printerFor(const PrintJob& job) {
    if (job.printerName && !job.printerName->isEmpty()) {
        const QPrinterInfo named = QPrinterInfo::printerInfo(*job.printerName);
        if (!named.isNull())
            return named;
    }
    return QPrinterInfo::defaultPrinter();
}

void prepare(QPrinter& printer, const PrintJob& job) {
    printer.setDocName(job.name);
    printer.setCopyCount(1);
    printer.setPageLayout(job.page);
}

} // namespace

void SystemPrinter::print(const PrintJob& job) {
    const QPrinterInfo info = printerFor(job);
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    prepare(printer, job);
    job.render(printer);
    if (job.printed)
        job.printed();
}

void SystemPrinter::preview(const PrintJob& job) {
    if (!job.pages)
        throw std::logic_error("a preview job without its preview pages");
    const QPrinterInfo info = printerFor(job);
    QPrinter printer(QPrinter::HighResolution);
    // Unlike print, the preview goes on when no printer is found.
    if (!info.isNull())
        printer.setPrinterName(info.printerName());
    prepare(printer, job);

    PrintPreviewWindow window(printer, job, parent_);
    window.exec();
    // The window keeps the error while its event loop runs; it is thrown on to the caller only
    // here.
    if (window.failure())
        std::rethrow_exception(window.failure());
    if (window.printed()) {
        // Output to a PDF file is no choice of printer, so the job's printer name then stays as it
        // was.
        if (job.printerName && printer.outputFormat() == QPrinter::NativeFormat)
            *job.printerName = printer.printerName();
        if (job.printed)
            job.printed();
    }
}

void SystemPrinter::setup() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent_);
    dialog.exec();
}

} // namespace vorandel::platform
